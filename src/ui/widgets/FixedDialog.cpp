/*
 * Fixes a window's size, border and place; call it before showing the window, because
 * setWindowFlags hides one that is visible.
 */
#include "FixedDialog.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void ApplyFixedDialogBorder(QWidget* window, Qt::WindowType type)
{
    // Freezes the current size, so the form must be laid out already.
    window->setFixedSize(window->size());
    window->setWindowFlags(type | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowCloseButtonHint);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}
