// Desfazer in the history window, against simulated devices: the write
// chosen is undone only on the device that holds what it left, by undo's
// rules; every refusal says why and what to do, with nothing written; the
// block goes back with the windows' texts, the restart is asked as they ask
// it, and the undo is itself kept in the history, however it ends.

#include "DefaultBlock.h"
#include "DeviceKinds.h"
#include "PtyDevice.h"
#include "files/ExclusiveFile.h"
#include "platform/serial/SerialPort.h"
#include "support/CliRun.h"
#include "support/HistoryWindowDriver.h"
#include "support/TempFolder.h"
#include "support/ToolFixture.h"
#include "ui/FormProgresso.h"
#include "ui/historywindow/HistoryWindow.h"
#include "ui_FormProgresso.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <chrono>
#include <functional>
#include <memory>

namespace {

using Column = HistoryTableModel::Column;

// Kept on the heap so that a device's address stays the same when its owner is moved, which the
// refusal cases below rely on.
std::unique_ptr<sim::PtyDevice> Device(sim::DeviceSettings settings = {})
{
    return std::make_unique<sim::PtyDevice>(std::move(settings), DevLinkOrNothing());
}

// The id is inside the block while the model is a setting beside it, so two devices can share
// DeviceID 1234 and differ in model alone.
sim::DeviceSettings WithDeviceId(std::uint32_t id, const std::string& model = "KV38T-B")
{
    sim::DeviceSettings settings;
    settings.model = model;
    std::vector<std::uint8_t> block = sim::DefaultBlock(1);
    Configuracao values;
    values.Decodificar(block, 1);
    values.DeviceID = id;
    values.Codificar(block, 1);
    settings.block = block;
    return settings;
}

// Runs the command to its end and reports its error text if it fails. ASSERT_EQ leaves only this
// helper, so the caller goes on after a failure.
void Kv38t(const std::vector<std::string>& args)
{
    const CliResult run = RunKv38t(args);
    ASSERT_EQ(run.status, 0) << run.err;
}

}

class HistoryUndo : public HistoryWindowDriver {
protected:
    // Presses Desfazer on the row, picks the device's port and confirms;
    // the rest is the test's.
    void UndoRow(int row, sim::PtyDevice& device)
    {
        // The row is selected at once, while the port and the confirmation are only lined up for
        // the dialogs to come. The caller adds any further answers and then presses the button,
        // which returns once the dialogs are through.
        Select(row);
        AnswerPort(device.PortPath());
        Confirm();
    }
};

TEST_F(HistoryUndo, AWriteIsUndoneWithAndWithoutARestartAndTheUndoIsKept)
{
    for (const auto answer : { QMessageBox::Yes, QMessageBox::No }) {
        SCOPED_TRACE(answer == QMessageBox::Yes ? "restarted" : "not restarted");
        // Must exist before the command runs: kv38t keeps its write in this history, and the
        // window then opens on the same folder.
        const HistoryUnderTest own;
        const auto device = Device();
        // Taken before the command, to prove at the end that the whole block came back and not
        // just the two values changed.
        const std::vector<std::uint8_t> original = device->Device().SavedBlock();
        // Two values at once, from the defaults 5 and 38400. The confirmation must list both in
        // undo's direction, 9→5 and 9600→38400.
        Kv38t({ "-p", device->PortPath(), "set", "StationAddress=9", "Baudrate=9600" });
        // What the undo finds on the device, and so what it must keep as its own way back.
        const std::vector<std::uint8_t> written = device->Device().SavedBlock();
        window = std::make_unique<HistoryWindow>(own.Folder());
        window->show();
        WaitUntil([&] { return window->Readings() > 0; });

        UndoRow(0, *device);
        AnswerRestart(answer);
        Press(window->UndoButton());

        EXPECT_TRUE(confirmation.contains("Desfazer a gravação de ")) << confirmation.toStdString();
        EXPECT_TRUE(confirmation.contains("(kv38t set, " + QString::fromStdString(device->PortPath()) + ")"));
        EXPECT_TRUE(confirmation.contains("O que muda: Baudrate 9600→38400; StationAddress 9→5."))
            << confirmation.toStdString();
        EXPECT_EQ(device->Device().SavedBlock(), original);
        // One save by the command and one by the undo. The command asked for no restart, so the
        // count below is the undo's alone.
        EXPECT_EQ(device->Device().SaveCount(), 2);
        EXPECT_EQ(device->Device().RestartCount(), answer == QMessageBox::Yes ? 1 : 0);

        const std::vector<HistoryEntry> entries = own.Entries();
        ASSERT_EQ(entries.size(), 2u);
        // Entries runs oldest first, the reverse of the window's rows, so the undo is at the back
        // here and in row 0 there.
        const HistoryEntry& undo = entries.back();
        EXPECT_EQ(undo.program, "KV38T2xxHistorico desfazer");
        EXPECT_EQ(undo.port, device->PortPath());
        EXPECT_EQ(undo.ending, WriteEnding::Saved);
        EXPECT_EQ(undo.detail, answer == QMessageBox::Yes ? "reiniciado" : "sem reinício");
        // The undo keeps the block it replaced, not the one it wrote; that is what makes it
        // possible to undo the undo.
        EXPECT_EQ(own.KeptBlock(undo), written);
        EXPECT_TRUE(window->Status()->text().startsWith("Desfazer gravação em "))
            << window->Status()->text().toStdString();

        // The list follows: the undo on top, and a second undo would undo it.
        WaitUntil([&] { return RowCount() == 2; });
        EXPECT_EQ(Cell(0, Column::Program), "KV38T2xxHistorico desfazer");
        // Closed before the history and the device of this round are destroyed.
        window.reset();
    }
}

TEST_F(HistoryUndo, EachRefusalSaysWhyAndWhatToDoWithNothingWritten)
{
    // What a case leaves for the loop: it owns the devices, and target points at one of them. The
    // pointer stays good when the Setup is returned, since the vector holds pointers and the
    // devices do not move.
    struct Setup {
        std::vector<std::unique_ptr<sim::PtyDevice>> devices;
        // The device undone on, and the row chosen.
        sim::PtyDevice* target = nullptr;
        // Row 0, the newest write, unless the case needs an older one.
        int row = 0;
    };
    const struct {
        const char* what;
        // A function and not a ready value, because its commands have to run after the loop has
        // made the history they write to.
        std::function<Setup()> setUp;
        std::vector<std::string> says;
    } cases[] = {
        { "another device",
          [] {
              Setup s;
              s.devices.push_back(Device(WithDeviceId(1234)));
              s.devices.push_back(Device(WithDeviceId(555)));
              // The first device goes from 1234 to 777 and the undo is tried on the second, which
              // holds 555. The refusal names both ids and offers 555 as the filter that finds the
              // device's own writes.
              Kv38t({ "-p", s.devices[0]->PortPath(), "set", "DeviceID=777" });
              s.target = s.devices[1].get();
              return s;
          },
          { "O equipamento não é o que recebeu a gravação de ",
            "(DeviceID 555 no equipamento, 777 deixado pela "
            "gravação); nada foi gravado.",
            "digite 555 no filtro" } },
        { "changed since",
          [] {
              Setup s;
              s.devices.push_back(Device());
              Kv38t({ "-p", s.devices[0]->PortPath(), "set", "StationAddress=9" });
              // Kept out of the history on purpose: MaxMaster goes from 127 to 3 with no write to
              // explain it, so the newest row no longer matches the device.
              Kv38t({ "-p", s.devices[0]->PortPath(), "set", "MaxMaster=3", "--no-history" });
              s.target = s.devices[0].get();
              return s;
          },
          { "O equipamento mudou desde a gravação de ",
            "(MaxMaster 3 no equipamento, 127 deixado pela gravação); "
            "nada foi gravado.",
            "grave o arquivo dela com Restaurar de arquivo..." } },
        { "twins",
          [] {
              Setup s;
              // Static because the lambda's commands need the file after their own lines, and it
              // captures nothing; the folder is then shared by later calls.
              static TempFolder folder;
              const std::string model = (folder / "modelo.json").string();
              // A file left by an earlier call must not stand where the backup goes.
              std::filesystem::remove(model);
              s.devices.push_back(Device(WithDeviceId(40)));
              s.devices.push_back(Device(WithDeviceId(5)));
              s.devices.push_back(Device(WithDeviceId(60)));
              Kv38t({ "-p", s.devices[0]->PortPath(), "backup", model });
              // The same file and the same DeviceID=500 go to two devices that began as 5 and 60,
              // so both end with identical blocks. Nothing on the device can then tell which of
              // the two writes it received.
              Kv38t({ "-p", s.devices[1]->PortPath(), "restore", model, "DeviceID=500" });
              Kv38t({ "-p", s.devices[2]->PortPath(), "restore", model, "DeviceID=500" });
              s.target = s.devices[2].get();
              return s;
          },
          { "Mais de uma gravação deixou exatamente o bloco que este equipamento tem", "; nada foi gravado.",
            "Restaurar de arquivo" } },
        { "another model",
          [] {
              Setup s;
              s.devices.push_back(Device());
              // The id matches that of the first device, so the model is what sets them apart.
              s.devices.push_back(Device(WithDeviceId(1234, "KV38T-M")));
              Kv38t({ "-p", s.devices[0]->PortPath(), "set", "StationAddress=9" });
              s.target = s.devices[1].get();
              return s;
          },
          { "O equipamento não é do tipo que recebeu a gravação de ",
            "(modelo KV38T-M no equipamento, KV38T-B na "
            "gravação); nada foi gravado." } },
        { "a later write of the device",
          [] {
              Setup s;
              s.devices.push_back(Device());
              Kv38t({ "-p", s.devices[0]->PortPath(), "set", "StationAddress=9" });
              Kv38t({ "-p", s.devices[0]->PortPath(), "set", "StationAddress=10" });
              s.target = s.devices[0].get();
              // The older write, 5→9. The device holds what the newer one, 9→10, left, so going
              // back to 5 would skip over it; the refusal says to undo the newer one first.
              s.row = 1;
              return s;
          },
          { "O equipamento tem exatamente o que a gravação de ", "passaria por cima dela; nada foi gravado.",
            "Desfaça antes a gravação de " } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const HistoryUnderTest own;
        Setup setup = c.setUp();
        // Counted after the set-up, as the cases make between one and two kept writes of their
        // own.
        const std::size_t kept = own.Entries().size();
        const int saves = setup.target->Device().SaveCount();
        window = std::make_unique<HistoryWindow>(own.Folder());
        window->show();
        WaitUntil([&] { return window->Readings() > 0; });
        Select(setup.row);
        AnswerPort(setup.target->PortPath());
        AcceptRefusal();
        Press(window->UndoButton());
        for (const std::string& text : c.says)
            EXPECT_TRUE(refusal.contains(QString::fromStdString(text))) << text << "\n" << refusal.toStdString();
        // The last six exchanges are the same for every case and hold no W or S, the letters of a
        // written piece and a save in the faults below. The refusal thus comes after the device
        // was read and before anything was sent to change it.
        EXPECT_EQ(Exchanges(setup.target->Device()).substr(Exchanges(setup.target->Device()).size() - 6), "IRRRRR");
        EXPECT_EQ(setup.target->Device().SaveCount(), saves);
        EXPECT_EQ(own.Entries().size(), kept);
        EXPECT_EQ(window->Status()->text(), "Nada foi gravado.");
        window.reset();
    }
}

// A write that fails in the middle, or whose save's reply is lost, ends
// in red with the windows' texts, asks no restart, and is kept as it ended.
TEST_F(HistoryUndo, AFailedPieceAndALostSaveReplyAreShownAndKept)
{
    const struct {
        // Both cases stop the undo halfway, but with different certainty: an unanswered piece
        // means nothing was saved, while an unanswered save may have been carried out, so it ends
        // as MaybeSaved.
        const char* what;
        // Counted from the device's start: its first write took three pieces
        // and one save.
        sim::Fault fault;
        // Checked twice: as the text of the failure shown, and as the beginning of the detail kept
        // in the history.
        const char* status;
        WriteEnding ending;
    } cases[] = {
        { "the undo's second piece unanswered",
          { sim::FaultKind::NoAnswer, 'W', 5 },
          "Erro gravando configurações!",
          WriteEnding::Failed },
        { "the undo's save unanswered",
          { sim::FaultKind::NoAnswer, 'S', 2 },
          "Erro salvando as configurações!",
          WriteEnding::MaybeSaved },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const HistoryUnderTest own;
        const auto device = Device();
        Kv38t({ "-p", device->PortPath(), "set", "StationAddress=9" });
        // Added after the command has run, yet the count includes the command's exchanges, which
        // is why the numbers do not start at the undo.
        device->Device().AddFault(c.fault);
        window = std::make_unique<HistoryWindow>(own.Folder());
        window->show();
        WaitUntil([&] { return window->Readings() > 0; });
        UndoRow(0, *device);
        AcceptFailure();
        Press(window->UndoButton());
        EXPECT_EQ(failure, QString::fromUtf8(c.status));
        EXPECT_EQ(device->Device().RestartCount(), 0);
        // The restart question would be listed with this title; the undo's own confirmation has
        // another one and does not match.
        for (const std::string& seen : user.MessageBoxesSeen())
            EXPECT_FALSE(seen.starts_with("Confirmação:")) << seen;
        const std::vector<HistoryEntry> entries = own.Entries();
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries.back().program, "KV38T2xxHistorico desfazer");
        EXPECT_EQ(entries.back().ending, c.ending) << HistoryWord(entries.back().ending);
        EXPECT_TRUE(entries.back().detail.starts_with(c.status)) << entries.back().detail;
        window.reset();
    }
}

// Closing the window while the block goes: the write goes on to its end
// and is saved, nothing is asked after it, the undo is kept, and then the
// window closes.
TEST_F(HistoryUndo, ClosingTheWindowDuringAWriteLetsItEndAndKeepsItFirst)
{
    sim::DeviceSettings slow;
    // Slows every reply, so the write lasts long enough for the window to be closed in the middle
    // of it.
    slow.turnaround = std::chrono::milliseconds(20);
    const auto device = Device(slow);
    const std::vector<std::uint8_t> original = device->Device().SavedBlock();
    Kv38t({ "-p", device->PortPath(), "set", "StationAddress=9" });
    Open();
    UndoRow(0, *device);
    // A visible progress window alone could mean that no piece has gone yet; a value above 0 shows
    // that the block is on its way when the window is closed.
    user.When(
        "writing", [this] { return Progress().isVisible() && Progress().Controles()->Progresso->value() > 0; },
        [this] { window->close(); });
    // No answer to a restart question is lined up, as none may come.
    Press(window->UndoButton());
    WaitUntil([&] { return !window->isVisible(); });
    EXPECT_EQ(device->Device().SavedBlock(), original);
    EXPECT_EQ(device->Device().SaveCount(), 2);
    EXPECT_EQ(device->Device().RestartCount(), 0);
    for (const std::string& seen : user.MessageBoxesSeen())
        EXPECT_FALSE(seen.starts_with("Confirmação:")) << seen;
    const std::vector<HistoryEntry> entries = history.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries.back().ending, WriteEnding::Saved);
    // The same detail as when the user answers No: not asking is kept as a save without restart.
    EXPECT_EQ(entries.back().detail, "sem reinício");
}

// A port another program holds: the serial component's text, as the main
// window shows it, and nothing else happens.
TEST_F(HistoryUndo, APortInUseIsToldWithThePortsText)
{
    const auto device = Device();
    Kv38t({ "-p", device->PortPath(), "set", "StationAddress=9" });
    // Opened only after the command is done, because the command needs the port for itself.
    SerialPort otherProgram(device->PortPath());
    otherProgram.Open();
    Open();
    Select(0);
    AnswerPort(device->PortPath());
    AcceptRefusal();
    Press(window->UndoButton());
    // 16 is EBUSY on Linux, the error for a device already taken.
    EXPECT_EQ(refusal, "Unable to open com port (Error: 16)");
    // The one save is the command's, and the one entry below is its write: an undo that never
    // reached the device leaves no trace in the history.
    EXPECT_EQ(device->Device().SaveCount(), 1);
    EXPECT_EQ(history.Entries().size(), 1u);
}

// The index taken by another program while the block goes (a spreadsheet
// opened on Windows): the undo's line waits, and goes in once it is let go.
TEST_F(HistoryUndo, TheUndosLineWaitsForAnIndexAnotherProgramTook)
{
    const auto device = Device();
    Kv38t({ "-p", device->PortPath(), "set", "StationAddress=9" });
    Open();
    UndoRow(0, *device);
    // Declared outside the reactions because one takes the index and another lets it go.
    std::unique_ptr<ExclusiveFile> spreadsheet;
    // Taken only once the progress window is up. Held any sooner, the index would have kept the
    // undo from starting, since the button stays off while another program has it.
    user.When(
        "writing", [this] { return Progress().isVisible(); },
        [&] { spreadsheet = std::make_unique<ExclusiveFile>(history.Folder() / "historico.csv"); });
    AnswerRestart(QMessageBox::No);
    QString asked;
    user.When(
        "the index held",
        [] { return FrontMessageBox() != nullptr && FrontMessageBox()->windowTitle() == "Histórico de configurações"; },
        [&] {
            // Copied now, since the box is gone by the time the test checks its text.
            asked = FrontMessageBox()->text();
            // Let go before the key is pressed: the key sets off the new try, which would find the
            // index still held if the order were reversed.
            spreadsheet.reset();
            QTest::keyClick(FrontMessageBox(), Qt::Key_Return);
        });
    Press(window->UndoButton());
    EXPECT_TRUE(asked.contains("historico.csv está em uso pelo processo ")) << asked.toStdString();
    EXPECT_TRUE(asked.contains(", e a linha desta gravação ainda não foi escrita nele")) << asked.toStdString();
    EXPECT_TRUE(asked.contains("clique em Tentar de novo"));
    const std::vector<HistoryEntry> entries = history.Entries();
    // The line that had to wait went in once, with the ending the write really had.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries.back().program, "KV38T2xxHistorico desfazer");
    EXPECT_EQ(entries.back().ending, WriteEnding::Saved);
}
