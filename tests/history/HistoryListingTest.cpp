// The history listed newest first a chunk at a time from the index's end:
// the same entries in the same order as the whole index sorted by time,
// blocks kept without their line in their place, and no lock held while
// the listing is read, so that writes go on meanwhile.

#include "history/HistoryListing.h"
#include "IndexFolder.h"
#include "history/HistoryIndex.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace {

// "2026-01-01 02:46:40" for second 10000 of the day.
std::string When(int second)
{
    char text[32];
    std::snprintf(text, sizeof text, "2026-01-01 %02d:%02d:%02d", second / 3600, second / 60 % 60, second % 60);
    return text;
}

// The kept file's name for that second, as the tool names it.
std::string FileAt(int second, const std::string& suffix = "")
{
    char text[64];
    std::snprintf(text, sizeof text, "2026-01-01_%02d%02d%02d_KV38T-B_DeviceID1234%s.json", second / 3600,
                  second / 60 % 60, second % 60, suffix.c_str());
    return text;
}

void MakeFile(const IndexFolder& folder, const std::string& name)
{
    std::ofstream(folder.Path() / name) << "{}";
}

std::vector<std::string> Listed(const HistoryListing& listing)
{
    std::vector<std::string> listed;
    listing.NewestFirst([&](const HistoryEntry& e) { listed.push_back(e.when + " " + e.file); });
    return listed;
}

}

TEST(HistoryListing, ListsNewestFirstAcrossChunksWithBlocksKeptWithoutALineInTheirPlace)
{
    constexpr int Entries = 10000;
    IndexFolder folder;
    std::string index = HistoryIndex::Head();
    for (int i = 0; i < Entries; ++i) {
        HistoryEntry e = PlainEntry(When(100 + i), FileAt(100 + i));
        e.port = "COM" + std::to_string(i % 3);
        index += HistoryIndex::Line(e);
        if (i % 1000 == 0)
            index += "uma linha escrita à mão\r\n";
    }
    folder.WriteIndex(index);
    for (const int second : { 110, 5000, 2100, 10000 })
        MakeFile(folder, FileAt(second));
    for (const std::string& name : { FileAt(50, "_2"), FileAt(2100, "_2"), FileAt(4196, "_2"), FileAt(20001, "_2") })
        MakeFile(folder, name);
    std::filesystem::create_symlink(folder.Path() / FileAt(110), folder.Path() / FileAt(7000, "_2"));
    MakeFile(folder, "notas.txt");

    // The reference: the whole index and the kept files, sorted by time.
    std::vector<std::string> expected;
    for (const HistoryEntry& e : folder.Read().entries)
        expected.insert(expected.begin(), e.when + " " + e.file);
    ASSERT_EQ(expected.size(), Entries + 4u);

    const HistoryListing all(folder.Path(), [](const HistoryEntry&) { return true; });
    EXPECT_EQ(all.Count(), Entries + 4u);
    EXPECT_EQ(all.Notes().unreadable, 10);
    EXPECT_EQ(Listed(all), expected);
    EXPECT_EQ(Listed(all).front(), When(20001) + " " + FileAt(20001, "_2"));
    EXPECT_EQ(Listed(all).back(), When(50) + " " + FileAt(50, "_2"));

    const HistoryListing one(folder.Path(), [](const HistoryEntry& e) { return e.port == "COM1"; });
    std::vector<std::string> chosen;
    for (const HistoryEntry& e : folder.Read().entries)
        if (e.port == "COM1")
            chosen.insert(chosen.begin(), e.when + " " + e.file);
    EXPECT_EQ(one.Count(), chosen.size());
    EXPECT_EQ(Listed(one), chosen);
}

// Two writes at once on two ports: the one that began first and ended last
// is the newer line of the index, and is listed first.
TEST(HistoryListing, WritesAreListedInTheOrderTheyEnded)
{
    IndexFolder folder;
    folder.WriteIndex(HistoryIndex::Head() + HistoryIndex::Line(PlainEntry(When(10), FileAt(10)))
                      + HistoryIndex::Line(PlainEntry(When(12), FileAt(12)))
                      + HistoryIndex::Line(PlainEntry(When(11), FileAt(11))));
    MakeFile(folder, FileAt(11, "_2"));
    const HistoryListing listing(folder.Path(), [](const HistoryEntry&) { return true; });
    EXPECT_EQ(Listed(listing),
              (std::vector<std::string> { When(11) + " " + FileAt(11, "_2"), When(11) + " " + FileAt(11),
                                          When(12) + " " + FileAt(12), When(10) + " " + FileAt(10) }));
}

TEST(HistoryListing, ANewHistoryListsNothing)
{
    IndexFolder folder;
    for (const std::filesystem::path& where : { folder.Path() / "nenhuma", folder.Path() })
        EXPECT_EQ(Listed(HistoryListing(where, [](const HistoryEntry&) { return true; })), std::vector<std::string>());
}

// The listing holds the index's lock only for its first pass: a program
// that writes while the listing is being read (its reader slow, or paused)
// goes on at once, and the listing shows the history as it was.
TEST(HistoryListing, WritesGoOnWhileAListingIsRead)
{
    IndexFolder folder;
    std::string index = HistoryIndex::Head();
    for (int i = 0; i < 3; ++i)
        index += HistoryIndex::Line(PlainEntry(When(i), FileAt(i)));
    folder.WriteIndex(index);
    const HistoryListing listing(folder.Path(), [](const HistoryEntry&) { return true; });
    std::size_t listed = 0;
    listing.NewestFirst([&](const HistoryEntry&) {
        if (listed++ == 0) {
            ChildProcess writer(KV38T_HISTORY_WRITER, { folder.Path().string(), "kv38t set", "2" });
            EXPECT_EQ(writer.Wait(std::chrono::seconds(30)).status, 0);
        }
    });
    EXPECT_EQ(listed, 3u);
    EXPECT_EQ(folder.Read().entries.size(), 5u);
}

// The lines that hold no write are listed in their places among the
// entries, across the chunks the index is read back in, a long one by its
// start; a line cut short at the end comes first; a spreadsheet's blank
// row is none. The listing stops where its caller says.
TEST(HistoryListing, DamagedLinesAreListedInTheirPlacesAndTheListingStopsWhereAsked)
{
    constexpr int Entries = 9000;
    IndexFolder folder;
    const std::string longLine(300, 'x');
    std::string index = HistoryIndex::Head();
    // Oldest first.
    std::vector<std::string> expected;
    for (int i = 0; i < Entries; ++i) {
        index += HistoryIndex::Line(PlainEntry(When(100 + i), FileAt(100 + i)));
        expected.push_back(When(100 + i));
        if (i % 3000 == 1500) {
            const std::string hand = "escrita à mão " + std::to_string(i) + ";\"aspas\"x";
            index += hand + "\r\n;;;;\r\n";
            expected.push_back("damaged " + hand);
        }
    }
    index += longLine + "\n";
    expected.push_back("damaged " + longLine.substr(0, DamagedLine::StartSize));
    index += "2026-01-01 05:00:00;kv38t set;CO";
    expected.push_back("cut 2026-01-01 05:00:00;kv38t set;CO");
    folder.WriteIndex(index);

    const HistoryListing listing(folder.Path(), [](const HistoryEntry&) { return true; });
    EXPECT_EQ(listing.Count(), std::uint64_t { Entries });
    EXPECT_EQ(listing.Notes().unreadable, 4);
    EXPECT_TRUE(listing.Notes().cutLast);
    std::vector<std::string> listed;
    listing.NewestFirst(
        [&](const HistoryEntry& e) {
            listed.push_back(e.when);
            return true;
        },
        [&](const DamagedLine& line) {
            listed.push_back((line.cutLast ? "cut " : "damaged ") + line.start);
            return true;
        });
    EXPECT_EQ(listed, std::vector<std::string>(expected.rbegin(), expected.rend()));

    for (const int stop : { 1, 2, 5000 }) {
        int calls = 0;
        listing.NewestFirst([&](const HistoryEntry&) { return ++calls < stop; },
                            [&](const DamagedLine&) { return ++calls < stop; });
        EXPECT_EQ(calls, stop);
    }
    // kv38t's listing: the entries alone, every one.
    EXPECT_EQ(Listed(listing).size(), std::size_t { Entries });
}
