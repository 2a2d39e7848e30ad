// The history's index as a spreadsheet and the tool read it: every entry
// comes back as written, texts that a spreadsheet would take for formulas
// are guarded, and a line cut by a crash costs that line alone.

#include "history/HistoryIndex.h"

#include <gtest/gtest.h>

namespace {

HistoryEntry Entry(std::string program, std::string port, std::string version, std::string detail)
{
    HistoryEntry e;
    e.when = "2026-12-15 10:30:12";
    e.program = std::move(program);
    e.port = std::move(port);
    e.identity = { "KV38T-B", std::move(version), 1, 300 };
    e.deviceIdBefore = 1234;
    e.deviceIdAfter = 1240;
    e.changes = { { "DeviceID", 1234, 1240 }, { "Baudrate", 19200, std::nullopt } };
    e.result = EntryResult::SavedRestartUnconfirmed;
    e.detail = std::move(detail);
    e.writtenCrc32 = "0a1b2c3d";
    e.file = "2026-12-15_103012_KV38T-B_DeviceID1234.json";
    return e;
}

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
    ASSERT_EQ(a.changes.size(), b.changes.size());
    for (std::size_t i = 0; i < a.changes.size(); ++i) {
        EXPECT_EQ(a.changes[i].name, b.changes[i].name);
        EXPECT_EQ(a.changes[i].before, b.changes[i].before);
        EXPECT_EQ(a.changes[i].after, b.changes[i].after);
    }
    EXPECT_EQ(a.result, b.result);
    EXPECT_EQ(a.detail, b.detail);
    EXPECT_EQ(a.writtenCrc32, b.writtenCrc32);
    EXPECT_EQ(a.file, b.file);
}

}

TEST(HistoryIndex, EveryEntryComesBackAsWrittenWhateverItsTexts)
{
    const HistoryEntry entries[] = {
        Entry("kv38t set", "/dev/ttyUSB0", "2.01", "reiniciado"),
        Entry("=1+1", "+COM3", "-2.01", "@SUM(A1); \"aspas\"; ponto;vírgula\r\nnova linha"),
        Entry("'já com aspa", "\tCOM4", "\r2.01", "=HYPERLINK(\"http://x\")"),
    };
    std::string index = HistoryIndex::Head();
    for (const HistoryEntry& e : entries)
        index += HistoryIndex::Line(e);
    const HistoryIndex::Content content = HistoryIndex::Read(index);
    EXPECT_EQ(content.unreadable, 0);
    ASSERT_EQ(content.entries.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ExpectSame(content.entries[i], entries[i]);
    }
}

TEST(HistoryIndex, ATextCellThatASpreadsheetWouldTakeForAFormulaIsGuarded)
{
    const std::string line = HistoryIndex::Line(Entry("=1+1", "+COM3", "@2", "-x"));
    EXPECT_NE(line.find(";'=1+1;'+COM3;KV38T-B;'@2;"), std::string::npos) << line;
    EXPECT_NE(line.find(";'-x;"), std::string::npos) << line;
    EXPECT_TRUE(HistoryIndex::Head().starts_with("\xEF\xBB\xBFquando;programa;porta;"));
}

TEST(HistoryIndex, ALineCutByACrashOrWrittenByHandIsCountedAndTheRestRead)
{
    const std::string whole = HistoryIndex::Line(Entry("kv38t set", "COM3", "2.01", "reiniciado"));
    const struct {
        const char* what;
        std::string lines;
    } cases[] = {
        { "cut in a plain field", whole + whole + whole.substr(0, 30) },
        { "cut inside quotes", whole + whole + whole.substr(0, whole.find("reiniciado")) + "\"meio" },
        { "written by hand", whole + whole + "uma linha qualquer\r\n" },
        { "a quote left open between two lines", whole + "\"aberta;x\r\n" + whole },
        { "text after closing quotes between two lines", whole + "\"a\"b;c\r\n" + whole },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const HistoryIndex::Content content = HistoryIndex::Read(HistoryIndex::Head() + c.lines);
        EXPECT_EQ(content.entries.size(), 2u);
        EXPECT_EQ(content.unreadable, 1);
    }
}

TEST(HistoryIndex, ChangesAreWrittenForPeopleAndReadBack)
{
    const std::vector<ParameterChange> changes { { "StationAddress", 5, 6 }, { "Baudrate", std::nullopt, 38400 } };
    const std::string text = HistoryIndex::ChangesText(changes);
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
