/*
 * Turns a widget into an image and an image into a file, printing the outcome of each save to
 * standard output.
 */
#include "Screenshot.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

#include <cstdio>

bool SaveScreenshot(const QImage& image, const QString& folder, const QString& name)
{
    const QString path = QDir(folder).filePath(name);
    const bool ok = image.save(path);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
    return ok;
}

QImage GrabWindow(QWidget* window)
{
    // Noted before show(), so a window that was already open stays open.
    const bool hidden = !window->isVisible();
    window->show();
    const QImage image = window->grab().toImage();
    if (hidden)
        window->hide();
    return image;
}
