// The history window's files: a backup or kept file written back to a
// device by restore's checks, a kept block saved as a backup, and the
// folder opened in the system's file manager.

#include "PtyDevice.h"
#include "backup/BackupFile.h"
#include "support/CliRun.h"
#include "support/HistoryWindowDriver.h"
#include "support/TempFolder.h"
#include "support/ToolFixture.h"
#include "ui/historywindow/HistoryWindow.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <fstream>

namespace {

void Kv38t(const std::vector<std::string>& args)
{
    const CliResult run = RunKv38t(args);
    ASSERT_EQ(run.status, 0) << run.err;
}

// Where QDesktopServices sends the file URLs it is asked to open.
class OpenedUrls : public QObject {
    Q_OBJECT

public:
    explicit OpenedUrls(QList<QUrl>& opened)
        : opened_(opened)
    {
    }

public slots:
    void Open(const QUrl& url) { opened_.push_back(url); }

private:
    QList<QUrl>& opened_;
};

std::string TextOf(const std::filesystem::path& file)
{
    std::ifstream in(file);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

}

class HistoryFiles : public HistoryWindowDriver {
protected:
    // The file dialog in front: its path typed into the file name's field,
    // then Enter, as a user may do.
    void ChooseFile(const std::filesystem::path& path)
    {
        user.When(
            "file dialog", [] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr; },
            [path] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
                ASSERT_NE(name, nullptr);
                name->setText(QString::fromStdString(path.string()));
                QTest::keyClick(name, Qt::Key_Return);
            });
    }
};

TEST_F(HistoryFiles, ABackupIsWrittenBackByRestoresChecksAndKept)
{
    TempFolder files;
    sim::PtyDevice device(sim::DeviceSettings {}, DevLinkOrNothing());
    const std::vector<std::uint8_t> original = device.Device().SavedBlock();
    Kv38t({ "-p", device.PortPath(), "backup", (files / "antes.json").string() });
    Kv38t({ "-p", device.PortPath(), "set", "StationAddress=9", "--no-history" });
    Open();
    ChooseFile(files / "antes.json");
    AnswerPort(device.PortPath());
    Confirm();
    AnswerRestart(QMessageBox::No);
    Press(window->RestoreButton());
    EXPECT_TRUE(confirmation.contains("Gravar o backup antes.json no equipamento em ")) << confirmation.toStdString();
    EXPECT_TRUE(confirmation.contains("O que muda: StationAddress 9→5.")) << confirmation.toStdString();
    EXPECT_EQ(device.Device().SavedBlock(), original);
    const std::vector<HistoryEntry> entries = history.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries.back().program, "KV38T2xxHistorico restaurar");
    EXPECT_EQ(entries.back().ending, WriteEnding::Saved);
    EXPECT_EQ(entries.back().detail, "sem reinício");
}

// A file that is no backup the tool restores is refused before the port is
// asked for; one of another kind than the device after the device is read.
TEST_F(HistoryFiles, AFileThatDoesNotFitIsRefusedWithNothingWritten)
{
    TempFolder files;
    sim::DeviceSettings modbus;
    modbus.model = "KV38T-M";
    sim::PtyDevice other(modbus, DevLinkOrNothing());
    Kv38t({ "-p", other.PortPath(), "backup", (files / "m.json").string() });
    std::string damaged = TextOf(files / "m.json");
    const auto digit = damaged.find("\"block\": \"") + 10;
    damaged[digit] = damaged[digit] == '0' ? '1' : '0';
    std::ofstream(files / "alterado.json") << damaged;

    sim::PtyDevice device(sim::DeviceSettings {}, DevLinkOrNothing());
    const struct {
        const char* what;
        std::string file;
        bool portAsked;
        std::vector<std::string> says;
    } cases[] = {
        { "changed by hand",
          "alterado.json",
          false,
          { "alterado.json", "não confere com a sua soma de verificação", "; nada foi gravado.",
            "Escolha um backup feito por Salvar como backup..." } },
        { "another model",
          "m.json",
          true,
          { "O backup não serve para este equipamento (modelo KV38T-B no equipamento, KV38T-M no backup); nada foi "
            "gravado.",
            "Escolha um backup deste equipamento (KV38T-B, DeviceID 1234, layout 1, 300 bytes)." } },
    };
    Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ChooseFile(files / c.file);
        if (c.portAsked)
            AnswerPort(device.PortPath());
        AcceptRefusal();
        Press(window->RestoreButton());
        for (const std::string& text : c.says)
            EXPECT_TRUE(refusal.contains(QString::fromStdString(text))) << text << "\n" << refusal.toStdString();
        EXPECT_EQ(device.Device().SaveCount(), 0);
        EXPECT_TRUE(history.Entries().empty());
    }
}

TEST_F(HistoryFiles, AKeptBlockIsSavedAsABackupThatRestoreTakes)
{
    TempFolder files;
    sim::PtyDevice device(sim::DeviceSettings {}, DevLinkOrNothing());
    Kv38t({ "-p", device.PortPath(), "set", "DeviceID=777" });
    Open();
    ChooseFile(files / "copia.json");
    Press(window->SaveButton());
    const Backup saved = LoadBackup(files / "copia.json");
    EXPECT_EQ(saved.block, history.KeptBlock(history.Entries().front()));
    EXPECT_EQ(saved.identity.Modelo, "KV38T-B");
    EXPECT_TRUE(window->Status()->text().startsWith("Backup salvo em "
                                                    + QString::fromStdString((files / "copia.json").string())))
        << window->Status()->text().toStdString();
    // restore takes it as it takes any backup.
    Kv38t({ "-p", device.PortPath(), "restore", (files / "copia.json").string() });
    EXPECT_EQ(device.Device().SavedBlock(), saved.block);
}

// The folder, made where no write has made it yet, goes to the system's file
// manager (here a handler of the test's own).
TEST_F(HistoryFiles, OpenFolderHandsTheFolderToTheFileManager)
{
    TempFolder place;
    const HistoryUnderTest fresh(place / "novo" / "historico");
    QList<QUrl> opened;
    OpenedUrls handler(opened);
    QDesktopServices::setUrlHandler("file", &handler, "Open");
    window = std::make_unique<HistoryWindow>(fresh.Folder());
    window->show();
    WaitUntil([&] { return window->Readings() > 0; });
    Press(window->OpenFolderButton());
    QDesktopServices::unsetUrlHandler("file");
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.front(), QUrl::fromLocalFile(QString::fromStdString(fresh.Folder().string())));
    EXPECT_TRUE(std::filesystem::is_directory(fresh.Folder()));
}

#include "HistoryFilesTest.moc"
