#pragma once

#include <QImage>

class QWidget;

// The window with the context menu of one of its fields open over it, as a
// right click in the field shows it; the menu is closed again.
QImage GrabWithContextMenu(QWidget* window, QWidget* field);
