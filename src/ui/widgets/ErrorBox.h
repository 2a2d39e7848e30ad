#pragma once

#include <QString>

#include <functional>

class QWidget;

// The application's standard error box: an error icon, an OK button and the
// error's message.
void ShowErrorBox(QWidget* parent, const QString& message);

// The message as the box shows it: a period is appended when the last
// character comes after '.' in character order.
QString ErrorBoxText(const QString& message);

// Runs an event handler; an error that escapes it is shown in the error box
// (Qt's event loop must not be left by an exception); its message is UTF-8,
// as the serial component's are.
void RunGuarded(QWidget* parent, const std::function<void()>& handler);
