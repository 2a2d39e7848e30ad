// The history's index as a spreadsheet and the tool read it: every entry
// comes back as written, texts that a spreadsheet would take for formulas
// or numbers are guarded, a line cut by a crash or written by hand costs
// that line alone, and a file name that is no plain name in the folder is
// never taken for a kept file.

#include "history/HistoryIndex.h"
#include "IndexFolder.h"
#include "files/BackupRefused.h"
#include "history/HistoryFileName.h"

#include <gtest/gtest.h>

namespace {

// Compares two entries field by field, so that a failure names the field that differs. The name
// kept in refusedFile is not among them; a test that expects one checks it itself.
void ExpectSame(const HistoryEntry& a, const HistoryEntry& b)
{
    EXPECT_EQ(a.when, b.when);
    EXPECT_EQ(a.program, b.program);
    EXPECT_EQ(a.port, b.port);
    EXPECT_EQ(a.identity.Modelo, b.identity.Modelo);
    EXPECT_EQ(a.identity.Versao, b.identity.Versao);
    EXPECT_EQ(a.identity.VersaoConfig, b.identity.VersaoConfig);
    EXPECT_EQ(a.identity.Tamanho, b.identity.Tamanho);
    EXPECT_EQ(a.deviceIdBefore, b.deviceIdBefore);
    EXPECT_EQ(a.deviceIdAfter, b.deviceIdAfter);
    // The loop below indexes both lists by the length of the first, so unequal lengths must stop
    // here. ASSERT leaves this function alone: the caller goes on with its next entry, and the
    // fields below stay unchecked for this one.
    ASSERT_EQ(a.changes.size(), b.changes.size());
    for (std::size_t i = 0; i < a.changes.size(); ++i) {
        EXPECT_EQ(a.changes[i].name, b.changes[i].name);
        EXPECT_EQ(a.changes[i].before, b.changes[i].before);
        EXPECT_EQ(a.changes[i].after, b.changes[i].after);
    }
    EXPECT_EQ(a.ending, b.ending);
    EXPECT_EQ(a.detail, b.detail);
    EXPECT_EQ(a.writtenCrc32, b.writtenCrc32);
    EXPECT_EQ(a.file, b.file);
}

// The line with one field replaced.
std::string WithField(const std::string& line, const std::string& old, const std::string& now)
{
    // Replaces the first match only, so the old text must carry enough of its surroundings to be
    // found in the right cell, as ";a.json\r\n" does with its separator and line end.
    const auto at = line.find(old);
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and do not
    // compile in a function that returns a string.
    EXPECT_NE(at, std::string::npos) << old;
    return line.substr(0, at) + now + line.substr(at + old.size());
}

}

TEST(HistoryIndex, EveryEntryComesBackAsWrittenWhateverItsTexts)
{
    // Between them the texts start with =, +, -, @, a tab, a carriage return and an apostrophe,
    // and hold separators, quotes and a line end. The program that already starts with an
    // apostrophe must come back with it, so reading may take off only what writing added.
    const HistoryEntry entries[] = {
        EntryWith("kv38t set", "/dev/ttyUSB0", "2.01", "reiniciado"),
        EntryWith("=1+1", "+COM3", "-2.01", "@SUM(A1); \"aspas\"; ponto;vírgula\r\nnova linha"),
        EntryWith("'já com aspa", "\tCOM4", "\r2.01", "=HYPERLINK(\"http://x\")"),
    };
    std::string index = HistoryIndex::Head();
    for (const HistoryEntry& e : entries)
        index += HistoryIndex::Line(e);
    IndexFolder folder;
    folder.WriteIndex(index);
    const HistoryIndex::Content content = folder.Read();
    EXPECT_EQ(content.notes.unreadable, 0);
    EXPECT_FALSE(content.notes.cutLast);
    // The loop reads three entries by index, so any other count has to end the test first.
    ASSERT_EQ(content.entries.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ExpectSame(content.entries[i], entries[i]);
    }
}

TEST(HistoryIndex, ATextCellThatASpreadsheetWouldTakeForAFormulaIsGuarded)
{
    const std::string line = HistoryIndex::Line(EntryWith("=1+1", "+COM3", "@2", "-x"));
    // The model KV38T-B stands between port and version without a guard: a cell that starts with a
    // plain letter is written as it is.
    EXPECT_NE(line.find(";'=1+1;'+COM3;KV38T-B;'@2;"), std::string::npos) << line;
    EXPECT_NE(line.find(";'-x;"), std::string::npos) << line;
    // The three bytes are the UTF-8 byte order mark, by which a spreadsheet knows the encoding; it
    // comes before the first column name.
    EXPECT_TRUE(HistoryIndex::Head().starts_with("\xEF\xBB\xBFquando;programa;porta;"));
}

// "07083900" alone is the number 7083900 to a spreadsheet, "00001e50" is
// 1E+50: the index writes "0x" before the digits, and reads the plain
// digits of earlier indexes too.
TEST(HistoryIndex, TheCrcWrittenIsTextToASpreadsheetAndReadInEitherForm)
{
    HistoryEntry entry = PlainEntry("2026-12-15 10:30:12", "a.json");
    entry.writtenCrc32 = "07083900";
    const std::string line = HistoryIndex::Line(entry);
    // Also fixes the order of the last two cells, the CRC and then the file name, and the CR LF
    // that ends the line.
    EXPECT_NE(line.find(";0x07083900;a.json\r\n"), std::string::npos) << line;
    const struct {
        const char* cell;
        const char* read;
    } cases[] = {
        { "0x07083900", "07083900" },
        { "07083900", "07083900" },
        { "0x00001e50", "00001e50" },
        { "", "" },
    };
    // One written line serves every case, with its CRC cell swapped for each form. An empty cell
    // must come back empty, since an entry may have no CRC.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        IndexFolder folder;
        folder.WriteIndex(HistoryIndex::Head() + WithField(line, "0x07083900", c.cell));
        const HistoryIndex::Content content = folder.Read();
        ASSERT_EQ(content.entries.size(), 1u);
        EXPECT_EQ(content.entries[0].writtenCrc32, c.read);
    }
}

// A cut last line is no bad line: it is noted as cut, and the next change
// of the index sets it aside (IndexAppendTest).
TEST(HistoryIndex, ALineCutByACrashOrWrittenByHandIsCountedAndTheRestRead)
{
    // This entry has two changes, joined by "; ". That text holds the field separator, so the cell
    // is quoted, and a cut at "; Baudrate" leaves a quote open.
    const std::string whole = HistoryIndex::Line(EntryWith("kv38t set", "COM3", "2.01", "reiniciado"));
    const std::string plain = HistoryIndex::Line(PlainEntry("2026-12-15 10:30:13", "b.json"));
    // The detail runs over a line end inside its quotes. Cut before "segunda", the text ends in CR
    // LF and still is no whole line, so a line end alone does not prove the last line complete.
    const std::string twoLines = HistoryIndex::Line(EntryWith("kv38t set", "COM3", "2.01", "primeira\r\nsegunda"));
    const struct {
        const char* what;
        // The first 30 characters are the time (19), a separator, "kv38t set" (9) and a separator,
        // so the plain cut falls right before the port.
        std::string lines;
        std::size_t entries;
        // Neither a cut last line nor a blank row counts here. A stray quote costs the line that
        // opens it: one whole line, the open quote and two plain lines give three entries and 1
        // unreadable, with no cut noted because entries follow.
        int unreadable;
        bool cutLast;
    } cases[] = {
        { "cut in a plain field", whole + whole + whole.substr(0, 30), 2, 0, true },
        { "cut inside quotes", whole + whole + whole.substr(0, whole.find("; Baudrate")), 2, 0, true },
        { "cut after a line end inside quotes", whole + whole + twoLines.substr(0, twoLines.find("segunda")), 2, 0,
          true },
        { "cut between its CR and LF", whole + whole + whole.substr(0, whole.size() - 1), 2, 0, true },
        { "written by hand", whole + whole + "uma linha qualquer\r\n", 2, 1, false },
        { "a quote left open between two lines", whole + "\"aberta;x\r\n" + whole, 2, 1, false },
        { "a quote left open to the end, entries after it", whole + "\"aberta;x\r\n" + plain + plain, 3, 1, false },
        { "text after closing quotes between two lines", whole + "\"a\"b;c\r\n" + whole, 2, 1, false },
        { "a blank row between two lines", whole + ";;;\r\n" + whole, 2, 0, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        IndexFolder folder;
        folder.WriteIndex(HistoryIndex::Head() + c.lines);
        const HistoryIndex::Content content = folder.Read();
        EXPECT_EQ(content.entries.size(), c.entries);
        EXPECT_EQ(content.notes.unreadable, c.unreadable);
        EXPECT_EQ(content.notes.cutLast, c.cutLast);
    }
}

TEST(HistoryIndex, ChangesAreWrittenForPeopleAndReadBack)
{
    // The missing value before the change is written as "-" and must be read back as no value, not
    // as zero.
    const std::vector<ParameterChange> changes { { "StationAddress", 5, 6 }, { "Baudrate", std::nullopt, 38400 } };
    const std::string text = HistoryIndex::ChangesText(changes);
    // The bytes E2 86 92 are the arrow in UTF-8. The literal is split after them because a hex
    // escape takes in every hex digit that follows, and would swallow the 6 or the 38400.
    EXPECT_EQ(text,
              "StationAddress 5\xE2\x86\x92"
              "6; Baudrate -\xE2\x86\x92"
              "38400");
    const auto back = HistoryIndex::ChangesFrom(text);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].name, "Baudrate");
    EXPECT_EQ(back[1].before, std::nullopt);
    EXPECT_EQ(back[1].after, 38400u);
}

// A write that saved nothing reads as planned, in the index as in the
// listing; one whose save may have gone through does not.
TEST(HistoryIndex, TheChangesOfAWriteThatSavedNothingAreWrittenAsPlannedAndReadBack)
{
    const struct {
        WriteEnding ending;
        bool planned;
    } cases[] = {
        { WriteEnding::Saved, false },      { WriteEnding::SavedRestartUnconfirmed, false },
        { WriteEnding::MaybeSaved, false }, { WriteEnding::Failed, true },
        { WriteEnding::Interrupted, true }, { WriteEnding::Refused, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(HistoryWord(c.ending));
        HistoryEntry entry = PlainEntry("2026-12-15 10:30:12", "a.json");
        // DeviceID comes first so that the planned label, when there is one, stands right before
        // its name in the cell.
        entry.changes = { { "DeviceID", 1234, 103 }, { "StationAddress", 5, 6 } };
        entry.ending = c.ending;
        const std::string text = HistoryIndex::ChangesTextOf(entry);
        EXPECT_EQ(text.starts_with("planejado, não salvo: DeviceID 1234\xE2\x86\x92"
                                   "103; "),
                  c.planned)
            << text;
        IndexFolder folder;
        folder.WriteIndex(HistoryIndex::Head() + HistoryIndex::Line(entry));
        const HistoryIndex::Content content = folder.Read();
        ASSERT_EQ(content.entries.size(), 1u);
        ASSERT_EQ(content.entries[0].changes.size(), 2u);
        // The label must be gone after reading: left in place, it would become part of the first
        // change's name.
        EXPECT_EQ(content.entries[0].changes[0].name, "DeviceID");
        EXPECT_EQ(content.entries[0].changes[0].after, 103u);
        EXPECT_EQ(content.entries[0].changes[1].after, 6u);
    }
}

// "../x", a path or a drive in arquivo: the entry is read, its file is
// none, and nothing is ever opened by that name.
TEST(HistoryIndex, AnArquivoThatIsNoPlainNameInTheFolderIsReadWithoutItsFile)
{
    // Both kinds of slash are refused, and so is a colon anywhere, whether after a drive letter or
    // before a stream name as in "a.json:fluxo". The empty name is refused too.
    const char* refused[] = {
        "../fora.json",
        "..",
        ".",
        "",
        "/etc/passwd",
        "sub/a.json",
        "sub\\a.json",
        "..\\fora.json",
        "C:fora.json",
        "C:\\Windows\\fora.json",
        "\\\\servidor\\c\\fora.json",
        "a.json:fluxo",
    };
    for (const std::string name : refused) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(PlainFileName(name));
        IndexFolder folder;
        const std::string line = HistoryIndex::Line(PlainEntry("2026-12-15 10:30:12", "a.json"));
        // The name is the last cell, so it is replaced together with its separator and line end,
        // and the other cells stay as written. The empty name leaves ";\r\n".
        folder.WriteIndex(HistoryIndex::Head() + WithField(line, ";a.json\r\n", ";" + name + "\r\n"));
        const HistoryIndex::Content content = folder.Read();
        EXPECT_EQ(content.notes.unreadable, 0);
        // A refused name is counted apart from unreadable lines, because the rest of its entry is
        // still good.
        EXPECT_EQ(content.notes.refusedFiles, 1);
        ASSERT_EQ(content.entries.size(), 1u);
        EXPECT_EQ(content.entries[0].file, "");
        // The name is kept here for showing, while the file field stays empty. For the empty name
        // both are empty, and only the count above tells that it was refused.
        EXPECT_EQ(content.entries[0].refusedFile, name);
        // A try block and not EXPECT_THROW, because the message is checked as well: the refusal
        // must be for the name, not for some other reason.
        try {
            folder.Of().KeptBlock(content.entries[0]);
            ADD_FAILURE() << "the file was opened";
        } catch (const BackupRefused& e) {
            EXPECT_NE(std::string(e.what()).find("não é um nome de arquivo da pasta do histórico"), std::string::npos)
                << e.what();
        }
    }
    // Dots within a name, spaces and accented letters are allowed: "a..json" holds two dots but
    // leads to no other folder.
    for (const char* name : { "2026-12-15_103012_KV38T-B_DeviceID1234.json", "cópia de a.json", "a..json" })
        EXPECT_TRUE(PlainFileName(name)) << name;
}
