/*
 * Polls with a timer from whatever event loop is running and plays the queued steps strictly in
 * order: only the front step's condition is tested. An application-wide event filter notes the
 * text of message boxes as they show. The QApplication must exist before this object and outlive
 * it.
 */
#include "UserScript.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>

namespace {

constexpr int PollMs = 5;

}

UserScript::UserScript(int limitMs)
    : limitMs_(limitMs)
{
    timer_.setInterval(PollMs);
    connect(&timer_, &QTimer::timeout, this, &UserScript::Poll);
    timer_.start();
    qApp->installEventFilter(this);
}

UserScript::~UserScript()
{
    qApp->removeEventFilter(this);
}

bool UserScript::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show)
        if (auto* box = qobject_cast<QMessageBox*>(watched))
            boxes_.push_back((box->windowTitle() + ": " + box->text()).toStdString());
    // False lets the event go on to its receiver; the filter only watches.
    return false;
}

void UserScript::When(std::string name, std::function<bool()> condition, std::function<void()> action)
{
    steps_.push_back({ std::move(name), std::move(condition), std::move(action) });
}

void UserScript::WhenModal(std::string name, QWidget* window, std::function<void()> action)
{
    When(
        std::move(name), [window] { return QApplication::activeModalWidget() == window && window->isVisible(); },
        std::move(action));
}

std::string UserScript::Missed() const
{
    std::string missed = missed_;
    for (const auto& s : steps_)
        missed += (missed.empty() ? "" : ", ") + s.name;
    return missed;
}

void UserScript::Poll()
{
    if (steps_.empty())
        return;
    if (steps_.front().condition()) {
        // Acting from a queued call, not from inside the timer: an action
        // that opens a modal loop must leave the timer free to fire in it.
        QMetaObject::invokeMethod(this, std::move(steps_.front().action), Qt::QueuedConnection);
        // Removed at once, so the next poll cannot queue the same step again. The time limit then
        // starts afresh for the next step.
        steps_.pop_front();
        waitedMs_ = 0;
        return;
    }
    waitedMs_ += PollMs;
    if (waitedMs_ < limitMs_)
        return;
    // The names are taken before the steps are cleared: the one waited for and those behind it.
    missed_ = Missed();
    steps_.clear();
    // Closing one dialog brings the one beneath it to the front, so nested dialogs go one after
    // another, ten at most.
    for (int i = 0; i < 10; ++i)
        if (auto* front = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            front->done(QDialog::Rejected);
}

QMessageBox* FrontMessageBox()
{
    return qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
}
