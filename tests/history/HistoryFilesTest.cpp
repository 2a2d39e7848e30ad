// What the history does to files: a prune rewrites the index a line at a
// time and removes the files of the lines it removes and old blocks kept
// without a line, nothing outside the folder and nothing through a link;
// the index, its lock and the kept blocks are never opened through a link.

#include "IndexFolder.h"
#include "files/BackupRefused.h"
#include "files/FileError.h"
#include "history/HistoryIndex.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace {

namespace fs = std::filesystem;

void MakeFile(const fs::path& path, const std::string& text = "{}")
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string Text(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::string LineOf(const std::string& when, const std::string& file)
{
    return HistoryIndex::Line(PlainEntry(when, file));
}

}

TEST(HistoryPrune, RewritesTheKeptLinesAsTheyStandAndRemovesOnlyWhatIsOldInTheFolder)
{
    TempFolder place;
    const fs::path folder = place / "historico";
    fs::create_directories(folder);
    const std::string oldFile = "2020-01-02_030405_KV38T-B_DeviceID1.json";
    const std::string newFile = "2999-01-02_030405_KV38T-B_DeviceID2.json";
    const std::string oldWithoutLine = "2020-01-01_000000_KV38T-B_DeviceID9.json";
    const std::string newWithoutLine = "2999-01-01_000000_KV38T-B_DeviceID9.json";
    const std::string oldLink = "2020-01-03_000000_KV38T-B_DeviceID5.json";
    for (const std::string& name : { oldFile, newFile, oldWithoutLine, newWithoutLine, std::string("meu.json") })
        MakeFile(folder / name);
    MakeFile(place / "fora-velho.json");
    MakeFile(place / "fora-novo.json");
    MakeFile(place / "alvo.json");
    fs::create_symlink(place / "alvo.json", folder / oldLink);

    // Kept: a line of an earlier version's CRC, and one whose file is
    // outside the folder; removed: an old line, one naming a file outside,
    // one naming a file by a name of the user's.
    const std::string oldCrc = "2999-01-03 00:00:00;kv38t set;COM3;KV38T-B;2.01;1;300;1234;1240;;salvo;;07083900;"
        + newFile + "\r\n";
    const std::string kept = LineOf("2999-01-02 03:04:05", newFile) + oldCrc
        + LineOf("2999-01-04 00:00:00", "../fora-novo.json");
    MakeFile(folder / "historico.csv",
             HistoryIndex::Head() + LineOf("2020-01-02 03:04:05", oldFile) + kept.substr(0, kept.find("\r\n") + 2)
                 + LineOf("2020-01-05 00:00:00", "../fora-velho.json") + LineOf("2020-01-06 00:00:00", "meu.json")
                 + kept.substr(kept.find("\r\n") + 2));

    const History::Pruned pruned = History(folder).Prune(30);
    EXPECT_EQ(pruned.entries, 4);
    EXPECT_EQ(pruned.files, 2);
    EXPECT_EQ(pruned.filesLeft, 0);
    EXPECT_EQ(pruned.refusedFiles, 1);
    EXPECT_FALSE(pruned.cutLineSetAside.has_value());
    EXPECT_EQ(Text(folder / "historico.csv"), HistoryIndex::Head() + kept);
    EXPECT_FALSE(fs::exists(folder / oldFile));
    EXPECT_FALSE(fs::exists(folder / oldWithoutLine));
    for (const fs::path& stays : { folder / newFile, folder / newWithoutLine, folder / "meu.json", folder / oldLink,
                                   place / "alvo.json", place / "fora-velho.json", place / "fora-novo.json" })
        EXPECT_TRUE(fs::exists(fs::symlink_status(stays))) << stays;
}

// A line cut short at the end is set aside as a write would; it does not
// keep the prune from its work.
TEST(HistoryPrune, SetsALineCutShortAtTheEndAside)
{
    IndexFolder folder;
    const std::string old = LineOf("2020-01-02 03:04:05", "a.json");
    const std::string recent = LineOf("2999-01-02 03:04:05", "b.json");
    folder.WriteIndex(HistoryIndex::Head() + old + recent + recent.substr(0, 25));
    const History::Pruned pruned = folder.Of().Prune(30);
    EXPECT_EQ(pruned.cutLineSetAside, folder.Path() / "historico.csv.cortada");
    EXPECT_EQ(pruned.entries, 1);
    EXPECT_EQ(folder.Text("historico.csv"), HistoryIndex::Head() + recent);
    EXPECT_EQ(folder.Text("historico.csv.cortada"), recent.substr(0, 25) + "\r\n");
}

// A link in the place of the index, its lock or the file that takes its cut
// lines: every use of the history refuses it, says why, and leaves its
// target as it was.
TEST(HistoryFiles, ALinkInThePlaceOfTheIndexOrItsFilesIsRefused)
{
    const std::vector<std::uint8_t> block(300, 7);
    const std::function<void(History&)> uses[] = {
        [&](History& h) {
            h.Keep({ "kv38t set", "COM3" }, { "KV38T-B", "2.01", 1, 300 }, block);
        },
        [](History& h) { h.Entries(); },
        [](History& h) { h.Prune(30); },
        [](History& h) { h.Prepare(); },
    };
    for (const char* name : { "historico.csv", "historico.lock", "historico.csv.cortada" }) {
        for (std::size_t use = 0; use < std::size(uses); ++use) {
            SCOPED_TRACE(std::string(name) + ", use " + std::to_string(use));
            IndexFolder folder;
            TempFolder elsewhere;
            const std::string cut = HistoryIndex::Head() + LineOf("2999-01-01 00:00:00", "a.json").substr(0, 20);
            folder.WriteIndex(cut);
            MakeFile(elsewhere / "alvo", "não é do histórico");
            if (std::string(name) == "historico.csv")
                fs::remove(folder.Index());
            fs::create_symlink(elsewhere / "alvo", folder.Path() / name);
            History history = folder.Of();
            // Entries reads the cut index without setting anything aside.
            if (use == 1 && std::string(name) == "historico.csv.cortada")
                continue;
            try {
                uses[use](history);
                ADD_FAILURE() << "the link was followed";
            } catch (const FileIsLink& e) {
                EXPECT_NE(std::string(e.what()).find((folder.Path() / name).string() + " é um link simbólico"),
                          std::string::npos)
                    << e.what();
            }
            EXPECT_EQ(Text(elsewhere / "alvo"), "não é do histórico");
        }
    }
}

TEST(HistoryFiles, AKeptBlockThatIsALinkIsNeverRead)
{
    IndexFolder folder;
    TempFolder elsewhere;
    const std::vector<std::uint8_t> block(300, 7);
    History history = folder.Of();
    KeptWrite kept = history.Keep({ "kv38t set", "COM3" }, { "KV38T-B", "2.01", 1, 300 }, block);
    kept.Finish(block, { WriteEnding::Saved, RestartResult::NotAsked, std::nullopt, "" });
    const HistoryEntry entry = history.Entries().entries.at(0);
    EXPECT_EQ(history.KeptBlock(entry).block, block);

    fs::rename(kept.File(), elsewhere / "bloco.json");
    fs::create_symlink(elsewhere / "bloco.json", kept.File());
    try {
        history.KeptBlock(entry);
        ADD_FAILURE() << "the link was followed";
    } catch (const BackupRefused& e) {
        EXPECT_NE(std::string(e.what()).find(kept.File().string() + " é um link simbólico"), std::string::npos)
            << e.what();
    }
}
