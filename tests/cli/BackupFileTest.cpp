// Backup files: written whole or not at all, never over an existing file
// unless asked, read back strictly, and restored only onto a device of the
// same model, layout and size.

#include "DeviceKinds.h"
#include "PtyDevice.h"
#include "support/CliRun.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace fs = std::filesystem;

namespace {

void WriteFile(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::vector<std::string> FilesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A valid backup of a -B device in layout 1 with a block of size bytes.
nlohmann::json BackupOf(std::size_t size)
{
    std::string hex;
    for (const std::uint8_t b : Numbered(size, 5)) {
        const char digits[] = "0123456789abcdef";
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return { { "format", "kv38t-backup" },
             { "formatVersion", 1 },
             { "model", "KV38T-B" },
             { "version", "2.01" },
             { "layout", 1 },
             { "size", size },
             { "block", hex } };
}

}

TEST(CliBackupFile, AnExistingFileIsKeptUnlessForceIsGiven)
{
    TempFolder folder;
    const fs::path file = folder / "kept.json";
    WriteFile(file, "precious");
    sim::PtyDevice device(AllKinds[0].Settings());

    const CliResult refused = RunKv38t({ "-p", device.PortPath(), "backup", file.string() });
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, file.string() + ": o arquivo já existe; use --force para substituí-lo.\n");
    EXPECT_EQ(ReadFile(file), "precious");
    EXPECT_EQ(Exchanges(device.Device()), "");

    const CliResult forced = RunKv38t({ "-p", device.PortPath(), "backup", file.string(), "--force" });
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(nlohmann::json::parse(ReadFile(file))["format"], "kv38t-backup");
    EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string> { "kept.json" });
}

TEST(CliBackupFile, ALinkInTheFilesPlaceCountsAsAnExistingFile)
{
    TempFolder folder;
    fs::create_symlink(folder / "elsewhere", folder / "link.json");
    sim::PtyDevice device(AllKinds[0].Settings());
    EXPECT_EQ(RunKv38t({ "-p", device.PortPath(), "backup", (folder / "link.json").string() }).status, 1);
    EXPECT_FALSE(fs::exists(folder / "elsewhere"));
}

TEST(CliBackupFile, AFolderThatIsNotThereIsToldBeforeTheDeviceIsRead)
{
    TempFolder folder;
    sim::PtyDevice device(AllKinds[0].Settings());
    const std::string file = (folder / "missing" / "b.json").string();
    const CliResult result = RunKv38t({ "-p", device.PortPath(), "backup", file });
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, file + ": No such file or directory\n");
    EXPECT_EQ(Exchanges(device.Device()), "");
}

TEST(CliBackupFile, AFileThatCannotBeWrittenEndsWithTheSystemsTextAndLeavesNothing)
{
    TempFolder folder;
    const fs::path goneFolder = folder / "gone";
    fs::create_directory(goneFolder);
    sim::PtyDevice device(AllKinds[0].Settings());
    // The folder goes while the block is read, after the first checks.
    device.Device().OnFrame([&](const sim::FrameRecord& frame) {
        if (frame.fromTool && frame.bytes[0] == 'R')
            fs::remove_all(goneFolder);
    });
    const std::string file = (goneFolder / "b.json").string();
    const CliResult result = RunKv38t({ "-p", device.PortPath(), "backup", file });
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(Exchanges(device.Device()), "IRRRRR");
    EXPECT_TRUE(result.err.ends_with("\n" + file + ": No such file or directory\n")) << result.err;
    EXPECT_TRUE(FilesIn(folder.Path()).empty());
}

TEST(CliBackupFile, AFailedReadLeavesNoFileBehind)
{
    TempFolder folder;
    sim::PtyDevice device(AllKinds[0].Settings());
    device.Device().AddFault({ sim::FaultKind::NoAnswer, 'R', 3 });
    const CliResult result = RunKv38t({ "-p", device.PortPath(), "backup", (folder / "b.json").string() });
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(FilesIn(folder.Path()).empty());
}

TEST(CliRestore, MalformedOrUnreadableFilesAreRefusedBeforeAnythingIsSent)
{
    struct Case {
        const char* what;
        std::string content;
        std::string message;
    };
    const auto with = [](const char* field, nlohmann::json value) {
        nlohmann::json file = BackupOf(300);
        file[field] = std::move(value);
        return file.dump();
    };
    const auto without = [](const char* field) {
        nlohmann::json file = BackupOf(300);
        file.erase(field);
        return file.dump();
    };
    const Case cases[] = {
        { "not JSON", "kv38t", "não é JSON válido" },
        { "JSON cut short", BackupOf(300).dump().substr(0, 100), "não é JSON válido" },
        { "an array", "[1, 2]", "não contém um objeto JSON" },
        { "another format", with("format", "other-backup"), "\"format\" não é \"kv38t-backup\"" },
        { "no format", without("format"), "falta o campo \"format\"" },
        { "format version 2", with("formatVersion", 2), "\"formatVersion\" deve ser 1" },
        { "format version as text", with("formatVersion", "1"), "\"formatVersion\" deve ser 1" },
        { "format version 1.5", with("formatVersion", 1.5), "\"formatVersion\" deve ser 1" },
        { "no model", without("model"), "falta o campo \"model\"" },
        { "unknown model", with("model", "KV38T-X"), "modelo desconhecido: \"KV38T-X\"" },
        { "model as number", with("model", 5), "\"model\" deve ser um texto" },
        { "no version", without("version"), "falta o campo \"version\"" },
        { "layout 2", with("layout", 2), "\"layout\" deve ser um número inteiro de 0 a 1" },
        { "negative layout", with("layout", -1), "\"layout\" deve ser um número inteiro de 0 a 1" },
        { "size as text", with("size", "300"), "\"size\" deve ser um número inteiro" },
        { "no block", without("block"), "falta o campo \"block\"" },
        { "odd hex", with("block", "abc"), "só pares de dígitos hexadecimais" },
        { "not hex", with("block", std::string(598, '0') + "zz"), "só pares de dígitos hexadecimais" },
        { "hex with blanks", with("block", std::string(298, '0') + " 0" + std::string(300, '0')),
          "só pares de dígitos hexadecimais" },
        { "block shorter than size", with("size", 301), "o bloco tem 300 bytes, mas \"size\" diz 301" },
        { "block longer than size", with("size", 299), "o bloco tem 300 bytes, mas \"size\" diz 299" },
        { "larger than 16 MiB", std::string(16 * 1024 * 1024 + 1, ' '), "arquivo maior que 16 MiB" },
    };
    TempFolder folder;
    for (const Case& c : cases) {
        sim::PtyDevice device(AllKinds[1].Settings());
        const fs::path file = folder / "bad.json";
        WriteFile(file, c.content);
        const CliResult result = RunKv38t({ "-p", device.PortPath(), "restore", file.string() });
        EXPECT_EQ(result.status, 2) << c.what;
        EXPECT_NE(result.err.find("kv38t: " + file.string() + ": "), std::string::npos) << c.what << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << c.what << ": " << result.err;
        EXPECT_EQ(Exchanges(device.Device()), "") << c.what;
    }
    for (const fs::path& unreadable : { folder / "absent.json", folder.Path() }) {
        sim::PtyDevice device(AllKinds[1].Settings());
        const CliResult result = RunKv38t({ "-p", device.PortPath(), "restore", unreadable.string() });
        EXPECT_EQ(result.status, 2) << unreadable;
        EXPECT_EQ(Exchanges(device.Device()), "") << unreadable;
    }
}

TEST(CliRestore, WritesTheFilesBlockExactlyIgnoringParametersAndUnknownFields)
{
    nlohmann::json file = BackupOf(300);
    file["parameters"] = { { "DeviceID", 1 }, { "Baudrate", "fast" } };
    file["comment"] = "taken before the change";
    std::string upper = file["block"];
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return static_cast<char>(std::toupper(c)); });
    file["block"] = upper;
    TempFolder folder;
    WriteFile(folder / "b.json", file.dump(2));
    sim::PtyDevice device(AllKinds[1].Settings());
    const CliResult result = RunKv38t({ "-p", device.PortPath(), "restore", (folder / "b.json").string() });
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(device.Device().SavedBlock(), Numbered(300, 5));
}

TEST(CliRestore, ADeviceOfAnotherModelLayoutOrSizeIsRefusedRightAfterItsIdentification)
{
    struct Case {
        const char* what;
        DeviceKind kind;
        std::size_t size;
        std::string differences;
    } const cases[] = {
        { "model", { "KV38T-M", 1 }, 300, "modelo KV38T-M no equipamento, KV38T-B no backup" },
        { "layout", { "KV38T-B", 0 }, 300, "layout 0 no equipamento, 1 no backup" },
        { "size", { "KV38T-B", 1 }, 256, "tamanho 256 no equipamento, 300 no backup" },
        { "all three",
          { "KV38T-M", 0 },
          301,
          "modelo KV38T-M no equipamento, KV38T-B no backup; layout 0 no equipamento, 1 no backup; "
          "tamanho 301 no equipamento, 300 no backup" },
    };
    TempFolder folder;
    WriteFile(folder / "b.json", BackupOf(300).dump());
    for (const Case& c : cases) {
        sim::PtyDevice device(c.kind.Settings(Numbered(c.size, 9)));
        const CliResult result = RunKv38t(
            { "-p", device.PortPath(), "restore", (folder / "b.json").string(), "--restart" });
        EXPECT_EQ(result.status, 1) << c.what;
        EXPECT_EQ(result.err,
                  "Identificando equipamento...\nO backup não serve para este equipamento (" + c.differences
                      + "); nada foi gravado.\n")
            << c.what;
        EXPECT_EQ(Exchanges(device.Device()), "I") << c.what;
        EXPECT_EQ(device.Device().SavedBlock(), Numbered(c.size, 9)) << c.what;
    }
}

TEST(CliRestore, AnotherVersionTextIsNotedButRestored)
{
    TempFolder folder;
    WriteFile(folder / "b.json", BackupOf(300).dump());
    sim::DeviceSettings s = AllKinds[1].Settings();
    s.version = "2.05";
    sim::PtyDevice device(s);
    const CliResult result = RunKv38t({ "-p", device.PortPath(), "restore", (folder / "b.json").string() });
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.err.find("Nota: a versão do equipamento (2.05) difere da do backup (2.01)."), std::string::npos);
    EXPECT_EQ(device.Device().SavedBlock(), Numbered(300, 5));
}
