#pragma once

#include <QObject>
#include <QTimer>

#include <deque>
#include <functional>
#include <string>
#include <vector>

// Plays a user in front of the tool's modal windows: each step waits until
// its condition holds (typically "this window is the modal one in front"),
// then acts. Runs from the event loops of the modal dialogs themselves. A
// step that does not come within the time limit is recorded as missed and
// every modal window is closed, so a broken flow fails instead of hanging.
class UserScript : public QObject {
public:
    explicit UserScript(int limitMs = 20000);
    ~UserScript() override;

    void When(std::string name, std::function<bool()> condition, std::function<void()> action);
    // The modal window in front is this one.
    void WhenModal(std::string name, QWidget* window, std::function<void()> action);

    // Steps not played, by name; empty when all ran.
    std::string Missed() const;
    // Every message box shown so far, as "title: text".
    const std::vector<std::string>& MessageBoxesSeen() const { return boxes_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Step {
        std::string name;
        std::function<bool()> condition;
        std::function<void()> action;
    };
    void Poll();

    std::deque<Step> steps_;
    QTimer timer_;
    int limitMs_;
    int waitedMs_ = 0;
    std::string missed_;
    std::vector<std::string> boxes_;
};

// The modal message box in front, if any.
class QMessageBox* FrontMessageBox();
