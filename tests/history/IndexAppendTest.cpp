// A line cut short at the index's end (a program killed halfway through it:
// a crash, a pulled plug, a file size limit) is set aside before the next
// line goes in, so that the two never join: both writes stay in the history.

#include "IndexFolder.h"
#include "history/HistoryIndex.h"
#include "history/IndexFiles.h"

#include <gtest/gtest.h>

namespace {

const std::string Bom = "\xEF\xBB\xBF";

// A write kept and finished in the folder, as any program of the tool
// keeps one.
KeptWrite KeepOne(History& history)
{
    const std::vector<std::uint8_t> before(300, 7);
    return history.Keep({ "kv38t set", "COM3" }, { "KV38T-B", "2.01", 1, 300 }, before);
}

void FinishSaved(KeptWrite& kept)
{
    std::vector<std::uint8_t> written(300, 7);
    written[0] = 9;
    kept.Finish(written, { WriteEnding::Saved, RestartResult::NotAsked, std::nullopt, "" });
}

}

TEST(IndexAppend, ALineCutShortAtTheEndIsSetAsideBeforeTheNextGoesIn)
{
    const std::string whole = HistoryIndex::Line(EntryWith("kv38t set", "COM3", "2.01", "reiniciado"));
    const std::string twoLines = HistoryIndex::Line(EntryWith("kv38t set", "COM3", "2.01", "primeira\r\nsegunda"));
    const std::string next = HistoryIndex::Line(PlainEntry("2026-12-15 10:31:00", "b.json"));
    const std::string head = HistoryIndex::Head();
    const struct {
        const char* what;
        std::string before;
        // What stays of it in the index; the rest is set aside.
        std::string kept;
    } cases[] = {
        { "cut in a plain field", head + whole + whole.substr(0, 30), head + whole },
        { "cut inside quotes", head + whole + whole.substr(0, whole.find("; Baudrate")), head + whole },
        { "cut just after a closing quote", head + whole + whole.substr(0, whole.find("\xE2\x86\x92-\"") + 5),
          head + whole },
        { "cut after a line end inside quotes", head + whole + twoLines.substr(0, twoLines.find("segunda")),
          head + whole },
        { "cut between its CR and LF", head + whole + whole.substr(0, whole.size() - 1), head + whole },
        { "a quote opened by hand on the last line", head + whole + "\"aberta;x\r\n", head + whole },
        { "the head cut short", head.substr(0, 20), "" },
        { "the byte order mark alone", Bom, "" },
        { "half the byte order mark", Bom.substr(0, 2), "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        IndexFolder folder;
        folder.WriteIndex(c.before);
        const auto aside = IndexFiles::AddToIndex(folder.Path(), next);
        ASSERT_TRUE(aside.has_value());
        EXPECT_EQ(*aside, folder.Path() / "historico.csv.cortada");
        EXPECT_EQ(folder.Text("historico.csv"), (c.kept.empty() ? head : c.kept) + next);
        EXPECT_EQ(folder.Text("historico.csv.cortada"), c.before.substr(c.kept.size()) + "\r\n");
        const HistoryIndex::Content content = folder.Read();
        EXPECT_EQ(content.notes.unreadable, 0);
        EXPECT_FALSE(content.notes.cutLast);
        ASSERT_FALSE(content.entries.empty());
        EXPECT_EQ(content.entries.back().file, "b.json");
    }
}

// Whole lines, and a quote opened by hand in the middle with entries after
// it, are no cut line: nothing is set aside.
TEST(IndexAppend, AnIndexThatEndsWholeIsOnlyAddedTo)
{
    const std::string whole = HistoryIndex::Line(EntryWith("kv38t set", "COM3", "2.01", "reiniciado"));
    const std::string plain = HistoryIndex::Line(PlainEntry("2026-12-15 10:30:13", "a.json"));
    const std::string next = HistoryIndex::Line(PlainEntry("2026-12-15 10:31:00", "b.json"));
    const std::string head = HistoryIndex::Head();
    const struct {
        const char* what;
        std::string before;
        std::string after;
    } cases[] = {
        { "none yet", "", head + next },
        { "empty", "", head + next },
        { "its head alone", head, head + next },
        { "whole lines", head + whole + plain, head + whole + plain + next },
        { "a quote opened by hand, entries after it", head + whole + "\"aberta;x\r\n" + plain,
          head + whole + "\"aberta;x\r\n" + plain + next },
        { "a line written by hand at the end", head + whole + "à mão\r\n", head + whole + "à mão\r\n" + next },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        IndexFolder folder;
        if (std::string(c.what) != "none yet")
            folder.WriteIndex(c.before);
        EXPECT_FALSE(IndexFiles::AddToIndex(folder.Path(), next).has_value());
        EXPECT_EQ(folder.Text("historico.csv"), c.after);
        EXPECT_FALSE(std::filesystem::exists(folder.Path() / "historico.csv.cortada"));
    }
}

// The keeping of a write sets aside what a program left cut before it, the
// write's end what one left cut meanwhile; each says so once, and the lines
// set aside follow each other.
TEST(IndexAppend, AKeptWriteSaysWhereItSetACutLineAside)
{
    IndexFolder folder;
    History history = folder.Of();
    KeptWrite first = KeepOne(history);
    FinishSaved(first);
    EXPECT_FALSE(first.CutLineSetAside().has_value());
    const std::string whole = folder.Text("historico.csv");

    folder.WriteIndex(whole + "2026-12-15 10:00:00;kv38t se");
    KeptWrite second = KeepOne(history);
    EXPECT_EQ(second.CutLineSetAside(), folder.Path() / "historico.csv.cortada");
    folder.WriteIndex(folder.Text("historico.csv") + "2026-12-15 11:00:00;KV38T2xxCo");
    FinishSaved(second);
    EXPECT_EQ(second.CutLineSetAside(), folder.Path() / "historico.csv.cortada");
    EXPECT_EQ(folder.Text("historico.csv.cortada"),
              "2026-12-15 10:00:00;kv38t se\r\n2026-12-15 11:00:00;KV38T2xxCo\r\n");

    KeptWrite third = KeepOne(history);
    FinishSaved(third);
    EXPECT_FALSE(third.CutLineSetAside().has_value());
    const HistoryIndex::Content content = folder.Read();
    EXPECT_EQ(content.notes.unreadable, 0);
    ASSERT_EQ(content.entries.size(), 3u);
    for (const HistoryEntry& e : content.entries)
        EXPECT_EQ(e.ending, WriteEnding::Saved) << e.file;
}
