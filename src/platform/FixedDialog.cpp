/*
 * Locks the window at its current size and replaces its flags; call it before showing, since Qt
 * hides a visible window when its flags change.
 */
#include "FixedDialog.h"

#include <QWidget>

void ApplyFixedDialogBorder(QWidget* window)
{
    window->setFixedSize(window->size());
    window->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                           | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}
