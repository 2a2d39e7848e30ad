// Several programs keeping history in one folder at the same moment, as the
// windows and two kv38t on two ports would: no entry lost, no line cut or
// mixed with another, no file written over.

#include "history/History.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

TEST(HistoryConcurrency, TwoProgramsKeepingTwoHundredWritesEachAtOnceLoseNothing)
{
    TempFolder folder;
    const std::string history = (folder / "historico").string();
    ChildProcess windows(KV38T_HISTORY_WRITER, { history, "KV38T2xxConfig", "200" });
    ChildProcess kv38t(KV38T_HISTORY_WRITER, { history, "kv38t set", "200" });
    ASSERT_EQ(windows.Wait(std::chrono::seconds(120)).status, 0);
    ASSERT_EQ(kv38t.Wait(std::chrono::seconds(120)).status, 0);

    const HistoryIndex::Content content = History(history).Entries();
    EXPECT_EQ(content.notes.unreadable, 0);
    ASSERT_EQ(content.entries.size(), 400u);
    std::set<std::string> files;
    std::map<std::string, int> perProgram;
    for (const HistoryEntry& e : content.entries) {
        files.insert(e.file);
        ++perProgram[e.program];
        EXPECT_EQ(e.ending, WriteEnding::Saved);
    }
    EXPECT_EQ(files.size(), 400u);
    EXPECT_EQ(perProgram["KV38T2xxConfig"], 200);
    EXPECT_EQ(perProgram["kv38t set"], 200);
    // One head, then whole lines.
    std::ifstream index(folder / "historico" / "historico.csv", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(index)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("\xEF\xBB\xBF"), 0u);
    EXPECT_EQ(text.find("\xEF\xBB\xBF", 1), std::string::npos);
    EXPECT_TRUE(text.ends_with("\r\n"));
}
