// The history window's list: every write the history kept, newest first,
// with how it ended; a filter; the index followed while the window is open;
// a damaged line in its place; a folder that cannot be read or written, and
// an index another program holds.

#include "DefaultBlock.h"
#include "PtyDevice.h"
#include "config/Configuracoes.h"
#include "files/ExclusiveFile.h"
#include "history/History.h"
#include "support/CliRun.h"
#include "support/HistoryWindowDriver.h"
#include "support/ToolFixture.h"
#include "ui/FormConfigs.h"
#include "ui/FormMain.h"
#include "ui/historywindow/HistoryWindow.h"
#include "ui_FormConfigs.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <fcntl.h>
#include <fstream>
#include <functional>
#include <linux/fs.h>
#include <optional>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Column = HistoryTableModel::Column;

// The typical block of the model, with the changes made.
std::vector<std::uint8_t> Block(const std::function<void(Configuracao&)>& change = {})
{
    // The default block goes through Configuracao even when nothing is changed, so the block found
    // and the block written come from the same encoder and differ just where the change says. The
    // defaults the tests rely on are DeviceID 1234, StationAddress 5, address 17 and
    // BaudrateModbus 19200.
    std::vector<std::uint8_t> block = sim::DefaultBlock(1);
    Configuracao values;
    values.Decodificar(block, 1);
    // An empty std::function throws when called, and both the default argument and a caller's {}
    // give one.
    if (change)
        change(values);
    values.Codificar(block, 1);
    return block;
}

// A write kept as a program keeps it: the block it found in its file, and,
// where it ended, its line with the block it wrote and how it ended.
void KeepWrite(const std::filesystem::path& folder, const char* program, const char* port, const std::string& model,
               const std::function<void(Configuracao&)>& change, std::optional<WriteOutcome> outcome)
{
    // A new History on each call, as separate program runs would have, so nothing passes from one
    // write to the next except through the folder.
    History history(folder);
    const DeviceIdentity identity { model, "2.01", 1, 300 };
    // The block found is the default one on every call, whatever earlier calls wrote. A row's
    // changes therefore count from the defaults: a write of DeviceID 102 after one of 101 still
    // reads 1234→102.
    KeptWrite kept = history.Keep({ program, port }, identity, Block());
    // Without an outcome Finish is not called: the found block stays kept, but the index gets no
    // line. The list shows such a write as "sem-registro", with no program name even though Keep
    // was given one.
    if (outcome)
        kept.Finish(Block(change), *outcome);
}

// Builds how a write ended; a step is given only for endings that come from a transfer that broke
// off, and it decides the error text shown in the details.
WriteOutcome Ending(WriteEnding ending, RestartResult restart = RestartResult::NotAsked,
                    std::optional<TransferStep> failedStep = {})
{
    WriteOutcome outcome;
    outcome.ending = ending;
    outcome.restart = restart;
    // The failure stays unset without a step. With TransferStep::Saving the details later read
    // "Erro salvando as configurações!".
    if (failedStep)
        outcome.failure = TransferFailure { *failedStep, FailureKind::ExchangeFailed, {}, {}, {}, {}, {} };
    return outcome;
}

// The history of every ending, oldest first.
void KeepEveryEnding(const std::filesystem::path& folder)
{
    // The order of the seven calls matters, since tests address rows by number: the list is newest
    // first, so the first call here is row 6 and the last is row 0.
    KeepWrite(
        folder, "kv38t set", "/dev/ttyUSB0", "KV38T-B", [](Configuracao& c) { c.DeviceID = 101; },
        Ending(WriteEnding::Saved, RestartResult::Confirmed));
    KeepWrite(
        folder, "KV38T2xxConfig", "COM3", "KV38T-B", [](Configuracao& c) { c.StationAddress = 6; },
        Ending(WriteEnding::SavedRestartUnconfirmed, RestartResult::Unconfirmed));
    // KV38T-M rows are known by their Modbus address, not their DeviceID, so this change of 17 to
    // 18 shows in the key column as well as among the changes.
    KeepWrite(
        folder, "kv38t set", "COM4", "KV38T-M", [](Configuracao& c) { c.EnderecoModbus = 18; },
        Ending(WriteEnding::MaybeSaved, RestartResult::NotAsked, TransferStep::Saving));
    // The change leaves the address alone, so a filter for 17 finds this write through its
    // unchanged key, beside the one that went from 17 to 18.
    KeepWrite(
        folder, "kv38t set", "COM4", "KV38T-M", [](Configuracao& c) { c.BaudrateModbus = 9600; },
        Ending(WriteEnding::Failed, RestartResult::NotAsked, TransferStep::Writing));
    // DeviceID 300 never reached the device, so the key column must go on showing 1234 alone; the
    // refused write of 301 below checks the same.
    KeepWrite(
        folder, "kv38t commission", "COM5", "KV38T-B", [](Configuracao& c) { c.DeviceID = 300; },
        Ending(WriteEnding::Interrupted));
    KeepWrite(
        folder, "kv38t restore", "COM6", "KV38T-B", [](Configuracao& c) { c.DeviceID = 301; },
        Ending(WriteEnding::Refused));
    // No outcome, so the change is never used: this is a program that stopped before writing its
    // line.
    KeepWrite(folder, "KV38T2xxConfig", "COM7", "KV38T-B", {}, std::nullopt);
}

// The folder cannot be written while the object lives: immutable where the
// file system allows it, which holds for root too; else, for another user,
// without write permission.
class UnwritableFolder {
public:
    explicit UnwritableFolder(std::filesystem::path folder)
        : folder_(std::move(folder))
    {
        // The flag is tried first because permission bits do not hold root back. It fails where
        // the file system lacks it or the process may not set it, and then chmod is the way left.
        immutable_ = SetImmutable(true);
        if (!immutable_ && getuid() != 0)
            chmod(folder_.c_str(), 0555);
    }
    // The flag and the mode belong to the folder and outlive the process, so they have to be put
    // back here; an immutable folder could not be emptied or removed afterwards.
    ~UnwritableFolder()
    {
        if (immutable_)
            SetImmutable(false);
        else
            chmod(folder_.c_str(), 0755);
    }
    // False only for root without the immutable flag, where writes would still succeed. The test
    // must then skip, since the window would rightly find the folder writable.
    bool Made() const { return immutable_ || getuid() != 0; }

private:
    // Reads the folder's flags, changes the one bit and writes them back, so other flags set on it
    // survive. False if any step fails, with the folder as it was.
    bool SetImmutable(bool on) const
    {
        // A directory can be opened only for reading, which is enough for both ioctls; O_DIRECTORY
        // makes the open fail on anything else.
        const int fd = open(folder_.c_str(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        // The && chain stops at the first failure, so flags that could not be read are never
        // written back. The comma expression first works out the new flags and then yields whether
        // the second ioctl took them.
        const bool done = fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0
            && (flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL,
                ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
        if (fd >= 0)
            close(fd);
        return done;
    }

    std::filesystem::path folder_;
    // Which of the two ways was used, so the destructor undoes that one.
    bool immutable_ = false;
};

}

// Adds to the driver what only the list's tests need: how a row is drawn, and a filter typed by
// keyboard. The window, its history and the cell readers come from the base.
class HistoryList : public HistoryWindowDriver {
protected:
    bool Italic(int row) const
    {
        // A row without a font of its own gives an invalid QVariant, whose value<QFont>() is a
        // default font, so it counts as upright instead of failing.
        return window->Rows().data(window->Rows().index(row, Column::When), Qt::FontRole).value<QFont>().italic();
    }

    // Types the filter and waits for the list it gives.
    void Filter(const QString& text)
    {
        // Taken before the first key, so that the wait below cannot be satisfied by the list that
        // was there before the filter changed.
        const int seen = window->Readings();
        window->Filter()->setFocus();
        // The selection makes the first key replace the old filter; without it "18" typed after
        // "101" would search for "10118".
        window->Filter()->selectAll();
        QTest::keyClicks(window->Filter(), text);
        // keyClicks sends no key for an empty text and would leave the old filter selected but in
        // force.
        if (text.isEmpty())
            window->Filter()->clear();
        // Both conditions are needed: each letter changes the filter, so one reading may be done
        // while a later one, for the full text, still runs.
        WaitUntil([&] { return window->Readings() > seen && !window->ReadingUnderWay(); });
    }
};

TEST_F(HistoryList, ShowsEveryEndingNewestFirstAndTellsWritesThatSavedNothingApart)
{
    // Kept before the window opens, so its first reading already holds all seven and no following
    // of the index is involved.
    KeepEveryEnding(history.Folder());
    Open();
    EXPECT_EQ(window->windowTitle(), "Histórico de configurações");
    std::vector<std::string> headers;
    for (int c = 0; c < HistoryTableModel::Columns; ++c)
        headers.push_back(window->Rows().headerData(c, Qt::Horizontal).toString().toStdString());
    EXPECT_EQ(headers,
              (std::vector<std::string> { "Quando", "Programa", "Porta", "Modelo", "DeviceID / Endereço", "Alterações",
                                          "Resultado" }));
    // Exactly KeepEveryEnding's calls in reverse.
    EXPECT_EQ(Column(Column::Result),
              (std::vector<std::string> { "sem-registro", "recusado", "interrompido", "falhou", "talvez-salvo",
                                          "salvo-reinicio-nao-confirmado", "salvo" }));
    EXPECT_EQ(Column(Column::Program),
              (std::vector<std::string> { "", "kv38t restore", "kv38t commission", "kv38t set", "kv38t set",
                                          "KV38T2xxConfig", "kv38t set" }));
    // An arrow appears only where the device may hold a new key: 17 → 18 for the save left in
    // doubt, 1234 → 101 for the confirmed one. The refused and interrupted writes planned 301 and
    // 300 and show the old key alone.
    EXPECT_EQ(Column(Column::Key),
              (std::vector<std::string> { "DeviceID 1234", "DeviceID 1234", "DeviceID 1234", "Endereço 17",
                                          "Endereço 17 → 18", "DeviceID 1234", "DeviceID 1234 → 101" }));
    // The change of a write that failed is still told, but marked as planned, so it cannot be
    // taken for what the device holds.
    EXPECT_EQ(Cell(3, Column::Changes), "planejado, não salvo: BaudrateModbus 19200→9600");
    EXPECT_EQ(Cell(6, Column::Changes), "DeviceID 1234→101");
    // What saved nothing is in italics and grey; what the device may hold
    // is not.
    for (int row = 0; row < RowCount(); ++row) {
        // Rows 1 to 3 are refused, interrupted and failed. Row 0, without a line, and row 4,
        // perhaps saved, stay upright because what they left is not known.
        const bool savedNothing = row >= 1 && row <= 3;
        EXPECT_EQ(Italic(row), savedNothing) << row;
        // An invalid variant means the view's own text colour; the test checks that a colour is
        // set, not which one.
        EXPECT_EQ(window->Rows().data(window->Rows().index(row, Column::Result), Qt::ForegroundRole).isValid(),
                  savedNothing)
            << row;
    }

    // The newest row is chosen and the list has the keyboard.
    EXPECT_EQ(window->Table()->currentIndex().row(), 0);
    EXPECT_EQ(QApplication::focusWidget(), window->Table());

    // Only a write the device may hold is undone.
    const struct {
        // One row for each answer undo can give here: no line, known to have saved nothing,
        // perhaps saved, and saved. A doubtful save can be undone, since the device may hold it.
        int row;
        bool undo;
        const char* says;
    } rows[] = {
        { 0, false,
          "não chegou a escrever a sua linha no índice; para voltar ao que ele tinha antes dela, grave o "
          "arquivo dela com Restaurar de arquivo..." },
        { 3, false, "não salvou nada (falhou), e o equipamento manteve o que tinha" },
        { 4, true, "talvez-salvo, Erro salvando as configurações!" },
        { 6, true, "salvo, reiniciado" },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        Select(r.row);
        EXPECT_EQ(window->UndoButton()->isEnabled(), r.undo);
        // Saving a copy needs only the kept file, so it stays on for rows 0 and 3, which cannot be
        // undone.
        EXPECT_TRUE(window->SaveButton()->isEnabled());
        EXPECT_TRUE(window->Details()->text().contains(QString::fromUtf8(r.says)))
            << window->Details()->text().toStdString();
    }
    EXPECT_TRUE(window->RestoreButton()->isEnabled());
    EXPECT_TRUE(window->Summary()->text().startsWith("7 gravação(ões) no histórico em "));
}

TEST_F(HistoryList, AWriteWhoseKeptFileIsMissingOrDamagedSaysWhyItCannotBeUndone)
{
    const struct {
        const char* what;
        // Harms the kept file, not the index: the row still lists as a normal saved write, and
        // only its details and buttons change.
        std::function<void(const std::filesystem::path&)> spoil;
        const char* says;
    } cases[] = {
        { "missing", [](const std::filesystem::path& file) { std::filesystem::remove(file); },
          ": o arquivo ou a pasta não existe" },
        { "damaged",
          [](const std::filesystem::path& file) {
              std::ifstream in(file);
              std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
              // The searched text is 10 characters long, quotes and space included, so this is the
              // position of the first character of the block's value.
              const auto block = text.find("\"block\": \"") + 10;
              // One character is swapped for another that is surely different: '0' becomes '1',
              // anything else becomes '0'. Length and layout stay the same, so it is the checksum
              // that tells.
              text[block] = text[block] == '0' ? '1' : '0';
              // The temporary stream is closed at the end of the statement, so the new text is on
              // disk before the window reads it.
              std::ofstream(file, std::ios::trunc) << text;
          },
          "não confere com a sua soma de verificação" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder for each case, holding a single write, so front() below is the spoiled one and
        // row 0 is chosen without a Select.
        const HistoryUnderTest own;
        KeepWrite(
            own.Folder(), "kv38t set", "COM3", "KV38T-B", [](Configuracao& v) { v.DeviceID = 101; },
            Ending(WriteEnding::Saved));
        c.spoil(own.Folder() / own.Entries().front().file);
        window = std::make_unique<HistoryWindow>(own.Folder());
        window->show();
        // The buttons and details mean nothing until the first reading has filled the list.
        WaitUntil([&] { return window->Readings() > 0; });
        EXPECT_FALSE(window->UndoButton()->isEnabled());
        // Unlike a write that merely cannot be undone, one whose kept file is unusable has nothing
        // to save a copy of either.
        EXPECT_FALSE(window->SaveButton()->isEnabled());
        const QString details = window->Details()->text();
        EXPECT_TRUE(details.contains("Esta gravação não pode ser desfeita: ")) << details.toStdString();
        EXPECT_TRUE(details.contains(QString::fromUtf8(c.says))) << details.toStdString();
        EXPECT_TRUE(details.contains("Restaurar de arquivo")) << details.toStdString();
        // The window is a member of the fixture and would outlive this case's folder, so it has to
        // go first.
        window.reset();
    }
}

TEST_F(HistoryList, TheFilterFindsADeviceIdAnAddressAPortOrAText)
{
    KeepEveryEnding(history.Folder());
    Open();
    // The filter looks at several columns and at the details, ignoring case: "com4" finds COM4,
    // "commission" a program, and 17 both an unchanged address and the old side of 17 → 18.
    // "reiniciado" matches the detail of the confirmed restart but not
    // "salvo-reinicio-nao-confirmado".
    const struct {
        const char* filter;
        std::vector<std::string> results;
    } cases[] = {
        { "101", { "salvo" } },
        { "18", { "talvez-salvo" } },
        { "17", { "falhou", "talvez-salvo" } },
        { "com4", { "falhou", "talvez-salvo" } },
        { "ttyUSB", { "salvo" } },
        { "commission", { "interrompido" } },
        { "reiniciado", { "salvo" } },
        { "nada disso", {} },
        { "",
          { "sem-registro", "recusado", "interrompido", "falhou", "talvez-salvo", "salvo-reinicio-nao-confirmado",
            "salvo" } },
    };
    // The order counts: the empty filter comes after one that matched nothing, which shows that
    // clearing it brings the whole list back.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        Filter(QString::fromUtf8(c.filter));
        EXPECT_EQ(Column(Column::Result), c.results);
    }
    // The loop ended on an empty filter, and the summary names the filter and counts the matches
    // only while one is set.
    Filter("17");
    EXPECT_TRUE(window->Summary()->text().startsWith("2 gravação(ões) com o filtro no histórico em "))
        << window->Summary()->text().toStdString();
}

// A write made while the window is open appears in it, whether kv38t or
// the tool's windows made it, and the row chosen stays chosen.
TEST_F(HistoryList, FollowsTheIndexWhileOpen)
{
    sim::PtyDevice device(sim::DeviceSettings {}, DevLinkOrNothing());
    // Opened before any write, so both rows can come only from the window following the index.
    Open();
    EXPECT_EQ(RowCount(), 0);

    // The command has ended when this returns, but the window learns of its line later, hence the
    // wait. A failed command stops the test, as no row would ever come.
    ASSERT_EQ(RunKv38t({ "-p", device.PortPath(), "set", "StationAddress=9" }).status, 0);
    WaitUntil([&] { return RowCount() == 1 && Cell(0, Column::Result) == "salvo"; });
    EXPECT_EQ(Cell(0, Column::Program), "kv38t set");
    EXPECT_EQ(Cell(0, Column::Changes), "StationAddress 5→9");
    EXPECT_EQ(window->Table()->currentIndex().row(), 0);

    StartWindows(device.PortPath());
    // The reactions are set up before Connect, because the dialogs it leads to hold up the code
    // that opened them.
    user.WhenModal("configuration dialog", frmConfigs, [] {
        TypeInto(frmConfigs->Controles()->editDeviceID, "777");
        QTest::mouseClick(frmConfigs->Controles()->btnGravar, Qt::LeftButton);
    });
    // Answering No still gives the result "salvo": a restart that was not wanted does not count
    // against the save.
    user.When("restart question", RestartQuestionInFront, [] { Answer(QMessageBox::No); });
    Connect();
    // While the block goes, the write shows without its line, as a write
    // cut short would.
    WaitUntil([&] { return RowCount() == 2 && Cell(0, Column::Result) == "salvo"; });
    EXPECT_EQ(Cell(0, Column::Program), "KV38T2xxConfig");
    EXPECT_EQ(Cell(0, Column::Key), "DeviceID 1234 → 777");
    // kv38t's write is still the one chosen.
    EXPECT_EQ(window->Table()->currentIndex().row(), 1);
}

// A line the index holds that is no write shows in its place, and every
// line after it shows too; a line cut short at the end shows at the top.
TEST_F(HistoryList, ADamagedLineShowsInItsPlaceAndHidesNothingAfterIt)
{
    // Written to directly below, to get lines that History itself would not write.
    const std::filesystem::path index = history.Folder() / "historico.csv";
    KeepWrite(
        history.Folder(), "kv38t set", "COM1", "KV38T-B", [](Configuracao& c) { c.DeviceID = 101; },
        Ending(WriteEnding::Saved));
    // It ends in a line break, so it is a whole line that is no write, not a cut one. The stream
    // closes with the statement, so the next KeepWrite appends after it.
    std::ofstream(index, std::ios::app) << "escrito à mão;=1+1\r\n";
    KeepWrite(
        history.Folder(), "kv38t set", "COM2", "KV38T-B", [](Configuracao& c) { c.DeviceID = 102; },
        Ending(WriteEnding::Saved));
    KeepWrite(
        history.Folder(), "kv38t set", "COM3", "KV38T-B", [](Configuracao& c) { c.DeviceID = 103; },
        Ending(WriteEnding::Saved));
    // No line break at its end, which is what makes it a cut line. It has to be added last:
    // anything appended later would run on in the same line.
    std::ofstream(index, std::ios::app) << "2026-12-15 10:00:00;kv38t set;CO";
    Open();
    EXPECT_EQ(Column(Column::Result),
              (std::vector<std::string> { "linha cortada", "salvo", "salvo", "linha danificada", "salvo" }));
    // Neither bad line gives a port, although the cut one had got as far as "CO": its fields are
    // not trusted in part, and its text appears whole among the changes.
    EXPECT_EQ(Column(Column::Port), (std::vector<std::string> { "", "COM3", "COM2", "", "COM1" }));
    EXPECT_EQ(Cell(3, Column::Changes), "escrito à mão;=1+1");
    EXPECT_EQ(Cell(0, Column::Changes), "2026-12-15 10:00:00;kv38t set;CO");
    const QString notice = window->Notice()->text();
    EXPECT_TRUE(window->Notice()->isVisible());
    // The count is 1 because the cut line is told apart, in a sentence of its own.
    EXPECT_TRUE(notice.contains("1 linha(s) do índice não são de uma gravação: aparecem na lista como danificadas"))
        << notice.toStdString();
    EXPECT_TRUE(notice.contains("A última linha do índice está cortada")) << notice.toStdString();
    Select(3);
    EXPECT_FALSE(window->UndoButton()->isEnabled());
    EXPECT_TRUE(window->Details()->text().contains("não é de uma gravação")) << window->Details()->text().toStdString();
    // Row 2 is the COM2 write, the first after the damaged line: it must be usable, not just
    // visible.
    Select(2);
    EXPECT_TRUE(window->UndoButton()->isEnabled());
}

// The window opens on a history it cannot write, says where and why, and
// shows what it can read; what would keep a write stays off.
TEST_F(HistoryList, AFolderThatCannotBeWrittenIsToldAndTheListStillShows)
{
    // This write and the file below have to be made while the folder still takes them.
    KeepWrite(
        history.Folder(), "kv38t set", "COM1", "KV38T-B", [](Configuracao& c) { c.DeviceID = 101; },
        Ending(WriteEnding::Saved));
    const std::filesystem::path inTheWay = FileInTheWay(history.Folder() / "arquivo");
    const struct {
        const char* what;
        std::filesystem::path folder;
        int rows;
        std::vector<std::string> says;
    } cases[] = {
        { "a folder no one may write",
          history.Folder(),
          1,
          { "O histórico em " + history.Folder().string() + " não pode ser escrito: ",
            "Desfazer e Restaurar de arquivo ficam desligados" } },
        { "a file in the folder's place",
          inTheWay,
          0,
          { "O histórico em " + inTheWay.string() + " não pode ser lido: não é uma pasta.",
            "O histórico em " + inTheWay.string() + " não pode ser escrito: " } },
    };
    // Local to the test, so the folder is writable again before the fixture is taken down.
    UnwritableFolder unwritable(history.Folder());
    if (!unwritable.Made())
        GTEST_SKIP() << "this file system cannot make a folder that root cannot write";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        window = std::make_unique<HistoryWindow>(c.folder);
        window->show();
        WaitUntil([&] { return window->Readings() > 0; });
        EXPECT_EQ(RowCount(), c.rows);
        EXPECT_TRUE(window->Notice()->isVisible());
        for (const std::string& text : c.says)
            EXPECT_TRUE(window->Notice()->text().contains(QString::fromStdString(text)))
                << text << "\n"
                << window->Notice()->text().toStdString();
        EXPECT_FALSE(window->UndoButton()->isEnabled());
        EXPECT_FALSE(window->RestoreButton()->isEnabled());
        // Stays on even where a file sits in the folder's place.
        EXPECT_TRUE(window->OpenFolderButton()->isEnabled());
        // A copy goes elsewhere, so the locked folder does not prevent it; it takes only a chosen
        // write, which the second case, with 0 rows, lacks.
        EXPECT_EQ(window->SaveButton()->isEnabled(), c.rows > 0);
        window.reset();
    }
}

// An index another program holds for itself (on Windows, a spreadsheet that
// has it open; here its lock): the list shows, the window says why undo
// waits, and undo comes back once the index is let go.
TEST_F(HistoryList, AnIndexAnotherProgramHoldsIsListedAndUndoWaitsForIt)
{
    // Kept before the lock is taken, since the line goes into the very file that is held.
    KeepWrite(
        history.Folder(), "kv38t set", "COM1", "KV38T-B", [](Configuracao& c) { c.DeviceID = 101; },
        Ending(WriteEnding::Saved));
    // Held by pointer so that the test can let go of the index in the middle.
    auto spreadsheet = std::make_unique<ExclusiveFile>(history.Folder() / "historico.csv");
    Open();
    EXPECT_EQ(RowCount(), 1);
    // The process number follows in the notice and changes from run to run, so the text is
    // compared in two parts around it.
    EXPECT_TRUE(window->Notice()->text().contains("historico.csv está em uso pelo processo "))
        << window->Notice()->text().toStdString();
    EXPECT_TRUE(window->Notice()->text().contains(
        ": a lista o mostra, mas Desfazer e Restaurar de arquivo esperam que ele seja fechado"))
        << window->Notice()->text().toStdString();
    EXPECT_FALSE(window->UndoButton()->isEnabled());
    spreadsheet.reset();
    // Nothing is clicked and no write is made: the window has to find out by itself that the index
    // is free.
    WaitUntil([&] { return window->UndoButton()->isEnabled(); });
    EXPECT_FALSE(window->Notice()->isVisible());
}
