/*
 * Drives the history window as a user would, through clicks, keys and the event loop. The
 * answering methods hand user a condition and an action to run once it holds; they are called
 * before Press, whose click returns only when the run it started is over. Texts seen on the way
 * are kept in members, since the boxes are gone by the time the test checks them. Open comes
 * first, as the methods that read the window do not check that it exists.
 */
#include "HistoryWindowDriver.h"

#include "ui/FormProgresso.h"
#include "ui/historywindow/HistoryWindow.h"
#include "ui/historywindow/PortQuestion.h"
#include "ui/widgets/PortPicker.h"
#include "ui_FormProgresso.h"

#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <chrono>

void HistoryWindowDriver::TearDown()
{
    // Null when the test never called Open.
    if (window) {
        window->close();
        window.reset();
    }
    ToolWindows::TearDown();
}

HistoryWindow& HistoryWindowDriver::Open()
{
    window = std::make_unique<HistoryWindow>(history.Folder());
    window->show();
    WaitUntil([this] { return window->Readings() > 0; });
    return *window;
}

bool HistoryWindowDriver::WaitUntil(const std::function<bool()>& condition, int limitMs)
{
    // The condition is tested before the clock, so one that already holds succeeds even with a
    // limit of 0.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            ADD_FAILURE() << "waited " << limitMs << " ms in vain";
            return false;
        }
        // Events are processed during the wait; without them the window could not make progress.
        QTest::qWait(5);
    }
    return true;
}

void HistoryWindowDriver::WaitForReading()
{
    // A reading already counted at this call does not end the wait.
    const int seen = window->Readings();
    WaitUntil([&] { return window->Readings() > seen; });
}

int HistoryWindowDriver::RowCount() const
{
    return window->Rows().rowCount();
}

QString HistoryWindowDriver::Cell(int row, int column) const
{
    return window->Rows().data(window->Rows().index(row, column)).toString();
}

std::vector<std::string> HistoryWindowDriver::Column(int column) const
{
    std::vector<std::string> cells;
    for (int row = 0; row < RowCount(); ++row)
        cells.push_back(Cell(row, column).toStdString());
    return cells;
}

void HistoryWindowDriver::Select(int row)
{
    window->Table()->setCurrentIndex(window->Rows().index(row, 0));
}

TfrmProgresso& HistoryWindowDriver::Progress() const
{
    // Dereferenced unchecked, so the dialog must already be a child of the window.
    return *window->findChild<TfrmProgresso*>();
}

void HistoryWindowDriver::AnswerPort(const std::string& port)
{
    // The port is copied into the action, which may run after this method has returned.
    user.When(
        "port question", [] { return qobject_cast<PortQuestion*>(QApplication::activeModalWidget()) != nullptr; },
        [port] {
            auto* question = qobject_cast<PortQuestion*>(QApplication::activeModalWidget());
            PortPicker* picker = question->Picker();
            const QString name = QString::fromStdString(port);
            // A pseudo-terminal outside /dev is not among the system's ports.
            if (picker->findText(name) < 0)
                picker->addItem(name);
            ChooseItem(picker, picker->findText(name));
            QTest::mouseClick(question->ActionButton(), Qt::LeftButton);
        });
}

void HistoryWindowDriver::Confirm()
{
    user.When(
        "confirmation",
        [] { return FrontMessageBox() != nullptr && FrontMessageBox()->icon() == QMessageBox::Question; },
        [this] {
            QMessageBox* box = FrontMessageBox();
            confirmation = box->text() + u'\n' + box->informativeText();
            // Return presses the default button, so this pins down which one that is.
            EXPECT_EQ(box->defaultButton(), box->buttons().front());
            QTest::keyClick(box, Qt::Key_Return);
        });
}

void HistoryWindowDriver::AnswerRestart(QMessageBox::StandardButton answer)
{
    user.When("restart question", RestartQuestionInFront, [answer] { Answer(answer); });
}

void HistoryWindowDriver::AcceptRefusal()
{
    user.When(
        "refusal",
        [] {
            return FrontMessageBox() != nullptr
                && (FrontMessageBox()->icon() == QMessageBox::Warning
                    || FrontMessageBox()->icon() == QMessageBox::Critical);
        },
        [this] {
            // Taken before the click, which closes the box.
            refusal = FrontMessageBox()->text();
            FrontMessageBox()->button(QMessageBox::Ok)->click();
        });
}

void HistoryWindowDriver::AcceptFailure()
{
    // An enabled OK on the visible dialog is the sign of failure waited for.
    user.When(
        "failure", [this] { return Progress().isVisible() && Progress().Controles()->btnOk->isEnabled(); },
        [this] {
            failure = Progress().Controles()->Status->text();
            QTest::mouseClick(Progress().Controles()->btnOk, Qt::LeftButton);
        });
}

void HistoryWindowDriver::Press(QPushButton* button)
{
    // Ends the method without a click if the button is disabled.
    ASSERT_TRUE(button->isEnabled()) << button->text().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}
