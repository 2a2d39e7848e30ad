#pragma once

#include "HistoryUnderTest.h"
#include "ToolWindows.h"

#include <QMessageBox>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class HistoryWindow;
class TfrmProgresso;

// The history window over a history of the test's own (KV38T_HISTORY names
// it, for kv38t and the windows the test runs too), with a user in front
// of it and of the tool's windows.
class HistoryWindowDriver : public ToolWindows {
protected:
    void TearDown() override;

    // Makes and shows the window, and waits for its first reading.
    HistoryWindow& Open();
    // Processes events until the condition holds; fails the test after the
    // time limit.
    bool WaitUntil(const std::function<bool()>& condition, int limitMs = 15000);
    // Waits for a reading of the history after the ones shown so far.
    void WaitForReading();

    int RowCount() const;
    QString Cell(int row, int column) const;
    // The rows' cells of one column, top to bottom.
    std::vector<std::string> Column(int column) const;
    void Select(int row);
    TfrmProgresso& Progress() const;

    // The steps a user plays in the run a button starts: the port question
    // (the port picked, the action's button pressed), the confirmation
    // (its question and what changes kept in confirmation), the restart
    // question answered.
    void AnswerPort(const std::string& port);
    void Confirm();
    void AnswerRestart(QMessageBox::StandardButton answer);
    // A warning or error box: its text kept in refusal, then closed.
    void AcceptRefusal();
    // The progress dialog's failure: its status kept in failure, then OK.
    void AcceptFailure();
    // Presses the button and returns once what it started is over.
    void Press(class QPushButton* button);

    HistoryUnderTest history;
    std::unique_ptr<HistoryWindow> window;
    // What the steps above saw.
    QString confirmation;
    QString refusal;
    QString failure;
};
