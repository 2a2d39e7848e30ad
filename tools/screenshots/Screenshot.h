#pragma once

#include <QImage>
#include <QString>

class QWidget;

// Writes the image as FOLDER/NAME and says so; false when it could not.
bool SaveScreenshot(const QImage& image, const QString& folder, const QString& name);

// The window as it looks now, shown for the moment of the grab when hidden.
QImage GrabWindow(QWidget* window);
