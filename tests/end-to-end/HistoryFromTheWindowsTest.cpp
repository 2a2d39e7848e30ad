// What the history keeps of a "Gravar..." in the windows, against the
// simulated device: the block the device held, and a line with how the
// write ended; and the windows go on where the history cannot be written.

#include "DefaultBlock.h"
#include "config/Configuracoes.h"
#include "history/HistoryIndex.h"
#include "support/HistoryUnderTest.h"
#include "support/TempFolder.h"
#include "support/ToolFixture.h"
#include "ui/FormConfigs.h"
#include "ui/FormMain.h"
#include "ui/FormProgresso.h"
#include "ui_FormConfigs.h"
#include "ui_FormProgresso.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

bool ProgressFailed()
{
    return frmProgresso->isVisible() && frmProgresso->Controles()->btnOk->isEnabled();
}

// The warnings Qt is given while the object lives.
class Warnings {
public:
    Warnings()
        : before_(qInstallMessageHandler(&Take))
    {
        seen_ = &texts_;
    }
    ~Warnings()
    {
        qInstallMessageHandler(before_);
        seen_ = nullptr;
    }
    Warnings(const Warnings&) = delete;
    Warnings& operator=(const Warnings&) = delete;

    bool Has(const std::string& text) const { return std::find(texts_.begin(), texts_.end(), text) != texts_.end(); }

private:
    static void Take(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type == QtWarningMsg && seen_ != nullptr)
            seen_->push_back(text.toStdString());
    }

    static inline std::vector<std::string>* seen_ = nullptr;
    std::vector<std::string> texts_;
    QtMessageHandler before_;
};

}

class HistoryFromTheWindows : public ToolFixture {
protected:
    // Connects, presses "Gravar..." with the DeviceID changed, answers the
    // restart question as told, and closes whatever failure shows.
    void WriteDeviceId(const char* id, QMessageBox::StandardButton restart, const std::function<void()>& then = {})
    {
        user.WhenModal("configuration dialog", frmConfigs, [id] {
            TypeInto(frmConfigs->Controles()->editDeviceID, id);
            QTest::mouseClick(frmConfigs->Controles()->btnGravar, Qt::LeftButton);
        });
        user.When(
            "the write's end", [] { return ProgressFailed() || RestartQuestionInFront(); },
            [restart] {
                if (ProgressFailed())
                    QTest::mouseClick(frmProgresso->Controles()->btnOk, Qt::LeftButton);
                else
                    Answer(restart);
            });
        if (then)
            then();
        Connect();
    }
};

TEST_F(HistoryFromTheWindows, EachWriteKeepsTheBlockTheDeviceHeldAndALineWithHowItEnded)
{
    const struct {
        const char* what;
        std::optional<sim::Fault> fault;
        QMessageBox::StandardButton restart;
        WriteEnding ending;
        const char* detail;
        int saves;
    } cases[] = {
        { "saved and restarted", std::nullopt, QMessageBox::Yes, WriteEnding::Saved, "reiniciado", 1 },
        { "saved, no restart", std::nullopt, QMessageBox::No, WriteEnding::Saved, "sem reinício", 1 },
        { "restart not confirmed", sim::Fault { sim::FaultKind::NoAnswer, 'X', 1 }, QMessageBox::Yes,
          WriteEnding::SavedRestartUnconfirmed, "o equipamento não confirmou o reinício", 1 },
        { "a piece unanswered", sim::Fault { sim::FaultKind::NoAnswer, 'W', 2 }, QMessageBox::Yes, WriteEnding::Failed,
          "Erro gravando configurações! Causa: nenhuma resposta em 500 ms à gravação do endereço 128", 0 },
        { "the save unanswered", sim::Fault { sim::FaultKind::NoAnswer, 'S', 1 }, QMessageBox::Yes,
          WriteEnding::MaybeSaved,
          "Erro salvando as configurações! Causa: nenhuma resposta em 500 ms ao pedido de salvar", 0 },
        { "the save's reply garbled", sim::Fault { sim::FaultKind::BadCrc, 'S', 1 }, QMessageBox::Yes,
          WriteEnding::MaybeSaved,
          "Erro salvando as configurações! Causa: CRC inválido na resposta ao pedido de salvar", 1 },
        { "the port gone during a piece", sim::Fault { sim::FaultKind::Hangup, 'W', 2 }, QMessageBox::Yes,
          WriteEnding::Failed, "Erro gravando configurações! Causa: a porta falhou: ", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const HistoryUnderTest history;
        Start(Device(sim::DeviceSettings {}));
        const std::vector<std::uint8_t> held = SavedBlock();
        if (c.fault)
            Sim().AddFault(*c.fault);
        WriteDeviceId("777", c.restart);
        EXPECT_EQ(Sim().SaveCount(), c.saves);

        const std::vector<HistoryEntry> entries = history.Entries();
        ASSERT_EQ(entries.size(), 1u);
        const HistoryEntry& entry = entries.front();
        EXPECT_EQ(history.KeptBlock(entry), held);
        EXPECT_EQ(entry.program, "KV38T2xxConfig");
        EXPECT_EQ(entry.port, frmMain->ComPort.PortName());
        EXPECT_EQ(entry.identity.Modelo, "KV38T-B");
        EXPECT_EQ(entry.ending, c.ending) << HistoryWord(entry.ending);
        EXPECT_TRUE(entry.detail.starts_with(c.detail)) << entry.detail;
        EXPECT_EQ(entry.deviceIdBefore, 1234u);
        // A write that saved nothing left the device its DeviceID; the one
        // it was to write stays among its changes, as planned.
        EXPECT_EQ(entry.deviceIdAfter, SavedNothing(c.ending) ? 1234u : 777u);
        ASSERT_FALSE(entry.changes.empty());
        EXPECT_EQ(entry.changes.front().name, "DeviceID");
        EXPECT_EQ(entry.changes.front().after, 777u);
        TearDown();
    }
}

TEST_F(HistoryFromTheWindows, APortThatFailsAtTheRestartIsRecordedAfterTheSave)
{
    const HistoryUnderTest history;
    Start(Device(sim::DeviceSettings {}));
    Sim().AddFault({ sim::FaultKind::Hangup, 'X', 1 });
    WriteDeviceId("778", QMessageBox::Yes, [this] {
        user.When(
            "error box", [] { return FrontMessageBox() != nullptr && !RestartQuestionInFront(); },
            [] { FrontMessageBox()->button(QMessageBox::Ok)->click(); });
    });
    const std::vector<HistoryEntry> entries = history.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries.front().ending, WriteEnding::Saved);
    EXPECT_EQ(entries.front().detail, "a porta falhou durante o pedido de reinício");
}

// A device that answers another model at the write's identification, after
// the read: nothing is written, and the line tells the model it gave.
TEST_F(HistoryFromTheWindows, AWriteRefusedForTheModelTheDeviceGaveNamesThatModel)
{
    const HistoryUnderTest history;
    Start(Device(sim::DeviceSettings {}));
    user.WhenModal("configuration dialog", frmConfigs, [this] {
        Sim().SetModel("KV38T-Z");
        TypeInto(frmConfigs->Controles()->editDeviceID, "781");
        QTest::mouseClick(frmConfigs->Controles()->btnGravar, Qt::LeftButton);
    });
    user.When("the write's failure", ProgressFailed,
              [] { QTest::mouseClick(frmProgresso->Controles()->btnOk, Qt::LeftButton); });
    Connect();
    EXPECT_EQ(Sim().SaveCount(), 0);
    const std::vector<HistoryEntry> entries = history.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries.front().ending, WriteEnding::Failed);
    EXPECT_EQ(entries.front().detail,
              "Equipamento desconhecido! Causa: Modelo informado pelo equipamento: \"KV38T-Z\"");
}

// The progress dialog closed with its close box while the pieces go: the
// write goes on to its end all the same, and asks no restart; the history
// records it saved.
TEST_F(HistoryFromTheWindows, AWriteWhoseProgressDialogWasClosedIsRecordedAsItEnded)
{
    const HistoryUnderTest history;
    sim::DeviceSettings slow;
    slow.turnaround = std::chrono::milliseconds(10);
    Start(Device(slow));
    const std::vector<std::uint8_t> held = SavedBlock();
    user.WhenModal("configuration dialog", frmConfigs, [] {
        TypeInto(frmConfigs->Controles()->editDeviceID, "780");
        QTest::mouseClick(frmConfigs->Controles()->btnGravar, Qt::LeftButton);
    });
    user.When(
        "writing", [] { return frmProgresso->isVisible() && frmProgresso->Controles()->Progresso->value() > 0; },
        [] { frmProgresso->close(); });
    Connect();
    EXPECT_EQ(Sim().SaveCount(), 1);
    EXPECT_EQ(Sim().RestartCount(), 0);
    const std::vector<HistoryEntry> entries = history.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(history.KeptBlock(entries.front()), held);
    EXPECT_EQ(entries.front().ending, WriteEnding::Saved);
    EXPECT_EQ(entries.front().detail, "sem reinício");
}

// The windows keep nothing where the history cannot be written (here a
// folder that a file stands in the way of, which no user can write, root
// included), and write as the user asked all the same.
TEST_F(HistoryFromTheWindows, AFolderThatCannotBeWrittenKeepsNothingAndTheWriteGoesOn)
{
    TempFolder folder;
    const std::string blocked = (FileInTheWay(folder / "arquivo") / "historico").string();
    {
        const HistoryUnderTest history(blocked);
        Start(Device(sim::DeviceSettings {}));
        WriteDeviceId("779", QMessageBox::No);
    }
    EXPECT_EQ(Sim().SaveCount(), 1);
    Configuracao saved;
    saved.Decodificar(SavedBlock(), 1);
    EXPECT_EQ(saved.DeviceID, 779u);
    EXPECT_FALSE(std::filesystem::exists(blocked));
}

// A line a program left cut at the index's end is set aside before the
// window's write adds its own, and the window says so as it says the
// history's other troubles.
TEST_F(HistoryFromTheWindows, ALineLeftCutAtTheIndexsEndIsSetAsideAndTold)
{
    const HistoryUnderTest history;
    std::filesystem::create_directories(history.Folder());
    const std::string cut = "2026-12-15 10:00:00;KV38T2xxConfig;COM";
    std::ofstream(history.Folder() / "historico.csv", std::ios::binary) << HistoryIndex::Head() << cut;
    const Warnings warnings;
    Start(Device(sim::DeviceSettings {}));
    WriteDeviceId("779", QMessageBox::No);
    EXPECT_TRUE(warnings.Has("KV38T2xxConfig: a última linha do índice do histórico estava cortada (um programa parou "
                             "no meio dela); ela foi posta de lado em "
                             + (history.Folder() / "historico.csv.cortada").string() + "."));
    const std::vector<HistoryEntry> entries = history.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries.front().ending, WriteEnding::Saved);
    std::ifstream aside(history.Folder() / "historico.csv.cortada", std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(aside)), std::istreambuf_iterator<char>()), cut + "\r\n");
}
