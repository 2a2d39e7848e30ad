#include "ContextMenuShot.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QTimer>

namespace {

// Both grabs where they stand on the screen, on a canvas that holds both:
// the menu may reach beyond the window.
QImage Compose(QWidget* window, QWidget* menu)
{
    const QRect windowRect(window->mapToGlobal(QPoint(0, 0)), window->size());
    const QRect menuRect = menu->geometry();
    const QRect all = windowRect.united(menuRect);
    QImage image(all.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.drawPixmap(windowRect.topLeft() - all.topLeft(), window->grab());
    painter.drawPixmap(menuRect.topLeft() - all.topLeft(), menu->grab());
    return image;
}

}

QImage GrabWithContextMenu(QWidget* window, QWidget* field)
{
    window->show();
    QImage image;
    // The menu runs its own event loop; this comes once it is open.
    QTimer::singleShot(0, field, [window, &image] {
        QWidget* menu = QApplication::activePopupWidget();
        if (!menu)
            return;
        image = Compose(window, menu);
        menu->close();
    });
    const QPoint at(field->width() / 2, field->height() / 2);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, field->mapToGlobal(at));
    QApplication::sendEvent(field, &event);
    window->hide();
    return image;
}
