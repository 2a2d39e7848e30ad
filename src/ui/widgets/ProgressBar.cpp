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
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    option.maximum = option.minimum + 1;
    option.progress = option.minimum;
    QStylePainter(this).drawControl(QStyle::CE_ProgressBar, option);
}
