// Backup files beside their place: a temporary name that fits wherever the
// file's own name fits, and a folder that cannot be brought to the disk
// after the rename leaves a whole file and only a warning.

#include "DeviceKinds.h"
#include "PtyDevice.h"
#include "files/NameBeside.h"
#include "support/ChildProcess.h"
#include "support/CliRun.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A name of the given number of bytes: ASCII, or two-byte characters with
// an ASCII letter first where the count is odd.
std::string NameOf(std::size_t bytes, bool twoByteCharacters)
{
    if (!twoByteCharacters)
        return std::string(bytes, 'a');
    std::string name(bytes % 2, 'a');
    for (std::size_t i = 0; i < bytes / 2; ++i)
        name += "ç";
    return name;
}

}

TEST(CliFileWriting, TheTemporaryNameFitsWhereverTheFilesNameFits)
{
    const fs::path folder = "/some/folder";
    for (const bool twoByte : { false, true }) {
        for (const std::size_t bytes : { 1u, 12u, 236u, 237u, 238u, 239u, 254u, 255u }) {
            const std::string name = NameOf(bytes, twoByte);
            const fs::path temporary = TemporaryNameBeside(folder / name, 0x123456789ABCDEF);
            const std::string text = temporary.filename().string();
            EXPECT_EQ(temporary.parent_path(), folder) << bytes;
            EXPECT_LE(text.size(), 255u) << bytes;
            EXPECT_TRUE(text.ends_with(".456789abcdef.tmp")) << text;
            // A hidden name, with as much of the file's name as fits, cut
            // between characters.
            const std::string kept = text.substr(1, text.size() - 1 - 17);
            EXPECT_EQ(text[0], '.') << text;
            EXPECT_EQ(name.rfind(kept, 0), 0u) << bytes;
            EXPECT_GE(kept.size(), std::min<std::size_t>(bytes, 255 - 18 - 1)) << bytes;
            if (kept.size() < name.size()) {
                EXPECT_NE(static_cast<unsigned char>(name[kept.size()]) & 0xC0, 0x80) << bytes;
            }
        }
    }
    EXPECT_NE(TemporaryNameBeside("b.json", 1), TemporaryNameBeside("b.json", 2));
    EXPECT_EQ(TemporaryNameBeside("b.json", 1), fs::path(".") / ".b.json.000000000001.tmp");
}

TEST(CliFileWriting, ABackupTakesEveryNameTheFileSystemTakes)
{
    for (const bool twoByte : { false, true }) {
        for (const std::size_t bytes : { 237u, 238u, 250u, 255u }) {
            TempFolder folder;
            const std::string name = NameOf(bytes, twoByte);
            sim::PtyDevice device(AllKinds[0].Settings());
            const CliResult result = RunKv38t({ "-p", device.PortPath(), "backup", (folder / name).string() });
            EXPECT_EQ(result.status, 0) << bytes << ": " << result.err;
            EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string> { name }) << bytes;
        }
    }
    TempFolder folder;
    sim::PtyDevice device(AllKinds[0].Settings());
    const std::string tooLong = (folder / NameOf(256, false)).string();
    const CliResult refused = RunKv38t({ "-p", device.PortPath(), "backup", tooLong });
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.err.ends_with(tooLong + ": o nome é longo demais\n")) << refused.err;
    EXPECT_TRUE(FilesIn(folder.Path()).empty());
}

// A folder the user may write but not read: the file is renamed into place,
// then the folder cannot be opened to bring the rename to the disk. Run as
// an ordinary user, whom the folder's permissions bind.
TEST(CliFileWriting, AFolderThatCannotBeSyncedAfterTheRenameLeavesTheWholeFileAndAWarning)
{
    TempFolder top;
    const fs::path folder = top / "write-only";
    fs::create_directory(folder);
    ASSERT_EQ(chmod(top.Path().c_str(), 0711), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0333), 0);
    sim::PtyDevice device(AllKinds[0].Settings());
    ASSERT_EQ(chmod(device.TerminalPath().c_str(), 0666), 0);
    const std::string file = (folder / "b.json").string();
    const ChildProcess::Ended ended = RunProcessAsOrdinaryUser(KV38T_CLI, { "-p", device.PortPath(), "backup", file });
    EXPECT_EQ(ended.status, 0) << ended.err;
    EXPECT_NE(ended.err.find("Aviso: " + file
                             + ": o arquivo foi escrito por inteiro, mas a pasta não pôde ser levada ao disco "
                               "(acesso negado); se o sistema cair logo agora, o nome do arquivo pode se perder.\n"
                               "Backup do KV38T-B (300 bytes) gravado em "
                             + file + ".\n"),
              std::string::npos)
        << ended.err;
    ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
    EXPECT_EQ(FilesIn(folder), std::vector<std::string> { "b.json" });
    std::ifstream written(file);
    const auto backup = nlohmann::json::parse(written);
    EXPECT_EQ(backup["size"], 300);
    EXPECT_EQ(backup["block"].get<std::string>().size(), 600u);
}
