#include "ProgressBar.h"

#include <QStyleOptionProgressBar>
#include <QStylePainter>

ProgressBar::ProgressBar(QWidget* parent)
    : QProgressBar(parent)
{
}

void ProgressBar::paintEvent(QPaintEvent* event)
{
    if (minimum() != maximum()) {
        QProgressBar::paintEvent(event);
        return;
    }
    // Drawn as one step with nothing done: the style draws an empty range as
    // its busy indicator.
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    option.maximum = option.minimum + 1;
    option.progress = option.minimum;
    QStylePainter(this).drawControl(QStyle::CE_ProgressBar, option);
}
