#pragma once

#include <Qt>

class QWidget;

// A window with a fixed dialog border: the size its form gives it, a title
// bar without minimise and maximise boxes, centred on the desktop.
void ApplyFixedDialogBorder(QWidget* window, Qt::WindowType type = Qt::Dialog);
