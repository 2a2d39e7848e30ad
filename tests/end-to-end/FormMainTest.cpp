// The connect flow of the main window against a port where nobody answers,
// a port another program holds, and two simulated devices.

#include "ui/FormMain.h"
#include "platform/serial/SerialPort.h"
#include "support/PtyPair.h"
#include "support/ToolFixture.h"
#include "ui/FormConfigs.h"
#include "ui/FormConfigsModbus.h"
#include "ui/FormProgresso.h"
#include "ui_FormMain.h"
#include "ui_FormProgresso.h"

#include <QMessageBox>
#include <QTest>

#include <chrono>

using namespace std::chrono_literals;

namespace {

// Visibility is asked too, so that a button left enabled on a hidden dialog is not taken for a new
// failure.
bool ProgressFailed()
{
    return frmProgresso->isVisible() && frmProgresso->Controles()->btnOk->isEnabled();
}

QColor StatusColour()
{
    return frmProgresso->Controles()->Status->palette().color(QPalette::WindowText);
}

}

class FormMain : public ToolFixture {};

TEST_F(FormMain, WithoutADeviceTheIdentificationFailsInRedAndTheMainWindowIsIdleAgain)
{
    // The port opens normally but nothing at the other end replies, so it is the identification
    // that fails, not the opening.
    PtyPair nobody;
    StartWindows(nobody.SlavePath());
    // Taken before the first failure; the second attempt compares with it to show that the red is
    // cleared when the dialog opens again.
    const QColor normal = StatusColour();
    const auto start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::duration failedAfter {};
    for (int attempt = 1; attempt <= 2; ++attempt) {
        user.WhenModal("progress dialog shown", frmProgresso, [&] {
            EXPECT_FALSE(frmProgresso->Controles()->btnOk->isEnabled()) << attempt;
            EXPECT_EQ(StatusColour(), normal) << attempt;
        });
        user.When("failure shown", ProgressFailed, [&] {
            failedAfter = std::chrono::steady_clock::now() - start;
            EXPECT_EQ(frmProgresso->Controles()->Status->text(), "Erro identificando equipamento!");
            EXPECT_EQ(StatusColour(), QColor(Qt::red));
            QTest::mouseClick(frmProgresso->Controles()->btnOk, Qt::LeftButton);
        });
        Connect();
        EXPECT_FALSE(frmMain->ComPort.IsOpen());
        EXPECT_TRUE(frmMain->isEnabled());
        EXPECT_FALSE(frmConfigs->isVisible() || frmConfigsModbus->isVisible());
        // The clock starts once, before the loop, so only the first attempt gives the time of a
        // single failure. The bound stays a little under the 500 ms wait for a reply.
        if (attempt == 1) {
            EXPECT_GE(failedAfter, 490ms);
        }
    }
}

TEST_F(FormMain, APortHeldByAnotherProgramIsReportedInTheErrorBox)
{
    PtyPair line;
    SerialPort otherProgram(line.SlavePath());
    otherProgram.Open();
    StartWindows(line.SlavePath());
    user.When(
        "error box", [] { return FrontMessageBox() != nullptr; },
        [] {
            QMessageBox* box = FrontMessageBox();
            // Compared whole, error number included.
            EXPECT_EQ(box->text(), "Unable to open com port (Error: 16)");
            EXPECT_EQ(box->icon(), QMessageBox::Critical);
            EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
            box->button(QMessageBox::Ok)->click();
        });
    Connect();
    EXPECT_FALSE(frmMain->ComPort.IsOpen());
    EXPECT_FALSE(frmProgresso->isVisible());

    // Once the other program lets go, the same window connects.
    otherProgram.Close();
    // Nobody answers on this line, so a failed identification is the proof that the port did open
    // this time.
    user.When("failure shown", ProgressFailed,
              [] { QTest::mouseClick(frmProgresso->Controles()->btnOk, Qt::LeftButton); });
    Connect();
    // Still the one box from the first attempt: the second opened none.
    EXPECT_EQ(user.MessageBoxesSeen().size(), 1u);
}

TEST_F(FormMain, EachModelOpensItsOwnDialog)
{
    for (const std::string model : { "KV38T-B", "KV38T-M" }) {
        sim::DeviceSettings s;
        s.model = model;
        Start(Device(s));
        TfrmConfigsBase* expected = model == "KV38T-B" ? static_cast<TfrmConfigsBase*>(frmConfigs) : frmConfigsModbus;
        TfrmConfigsBase* other = model == "KV38T-B" ? static_cast<TfrmConfigsBase*>(frmConfigsModbus) : frmConfigs;
        user.WhenModal(model + " dialog", expected, [&] {
            EXPECT_FALSE(other->isVisible());
            // Either being disabled or not being the active window is enough; the main window must
            // not be both enabled and active behind the dialog.
            EXPECT_FALSE(frmMain->isEnabled() && frmMain->isActiveWindow());
            expected->reject();
        });
        Connect();
        TearDown();
    }
}

TEST_F(FormMain, AnotherPortPickedBetweenConnectionsIsUsedByTheNext)
{
    if (DevLinkOrNothing().empty())
        GTEST_SKIP() << "the port picker lists links in /dev, where this user may not write";
    auto first = Device({});
    auto second = Device({});
    // The path is read while the test holds the second device. Only the first is moved into
    // Start(), so the second stays alive here until the test ends.
    const std::string secondPath = second->PortPath();
    Start(std::move(first));
    user.WhenModal("first device's dialog", frmConfigs, [] { frmConfigs->reject(); });
    Connect();
    EXPECT_EQ(Sim().Requests('I').size(), 1u);

    PickPort(secondPath);
    EXPECT_EQ(frmMain->ComPort.PortName(), secondPath);
    user.WhenModal("second device's dialog", frmConfigs, [] { frmConfigs->reject(); });
    Connect();
    // Sim() is still the first device. Its count staying at 1 shows that the second connection did
    // not reach it.
    EXPECT_EQ(Sim().Requests('I').size(), 1u);
    EXPECT_EQ(second->Device().Requests('I').size(), 1u);
}

TEST_F(FormMain, ClosingTheProgressDialogDuringTheReadTearsTheConnectionDownSafely)
{
    sim::DeviceSettings s;
    // A long block and a 10 ms delay per answer stretch the read, so the close below lands in the
    // middle of it.
    s.block = std::vector<std::uint8_t>(2000, 7);
    s.turnaround = 10ms;
    Start(Device(s));
    // Waits for progress above zero, so that the dialog is closed after the read has begun and not
    // during the identification.
    user.When(
        "reading", [] { return frmProgresso->isVisible() && frmProgresso->Controles()->Progresso->value() > 0; },
        [] { frmProgresso->close(); });
    Connect();
    EXPECT_FALSE(frmMain->ComPort.IsOpen());
    EXPECT_FALSE(frmConfigs->isVisible());
    const auto reads = Sim().Requests('R').size();
    // Closing the dialog does not cut the read short: 2000 / 64 gives 31 full reads (1984 bytes),
    // and one more fetches the last 16, so 32 in all. The configuration dialog then stays closed.
    EXPECT_EQ(reads, 2000u / 64 + 1);
}
