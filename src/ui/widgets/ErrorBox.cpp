/*
 * Shows messages in a modal error box and turns exceptions that leave an event handler into one.
 */
#include "ErrorBox.h"

#include <QCoreApplication>
#include <QMessageBox>

#include <exception>

QString ErrorBoxText(const QString& message)
{
    // A final 'a' or '?' (63, above 46 for '.') gains a period; ')' (41) does not.
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

void ShowErrorBox(QWidget* parent, const QString& message)
{
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), ErrorBoxText(message), QMessageBox::Ok,
                    parent);
    box.exec();
}

void RunGuarded(QWidget* parent, const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& e) {
        ShowErrorBox(parent, QString::fromUtf8(e.what()));
    }
}
