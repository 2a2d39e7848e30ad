// Backup files: written whole or not at all, never over an existing file
// unless asked, read back strictly, and restored only onto a device of the
// same model, layout and size.

#include "backup/BackupFile.h"
#include "DeviceKinds.h"
#include "PtyDevice.h"
#include "backup/BackupFormat.h"
#include "config/Configuracoes.h"
#include "support/CliRun.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <zlib.h>

#include <cstdio>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// The stream is a temporary, so it is flushed and closed by the end of the statement, before a
// command run next opens the file. Earlier content is replaced, which lets the loops reuse one
// name.
void WriteFile(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string, so a comparison with expected text
    // fails instead of throwing.
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Two lower-case digits for each byte, the high half first: 0xAB becomes "ab", and a block of 300
// bytes becomes 600 digits.
std::string Hex(const std::vector<std::uint8_t>& bytes)
{
    std::string hex;
    for (const std::uint8_t b : bytes) {
        const char digits[] = "0123456789abcdef";
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

// The CRC-32 as 8 lower-case hex digits, from zlib itself.
std::string Crc32(const std::vector<std::uint8_t>& bytes)
{
    // Eight digits and the closing NUL. The zero padding in the format keeps the length at eight
    // when the checksum starts with zeros.
    char text[9];
    std::snprintf(text, sizeof text, "%08lx", crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
    return text;
}

// The parameters of a -B block, as the dialog's record decodes them.
nlohmann::json ParametersOfB(const std::vector<std::uint8_t>& block, std::uint8_t layout)
{
    // Decoding the block itself keeps the parameters in step with it. Restore compares the two, so
    // values typed in here would have the file refused as edited.
    Configuracao c;
    c.Decodificar(block, layout);
    return { { "Baudrate", c.Baudrate },
             { "DeviceID", c.DeviceID },
             { "StationAddress", c.StationAddress },
             { "MaxMaster", c.MaxMaster } };
}

// A valid backup of a -B device in layout 1 with a block of size bytes, in
// the format's version 2 (with the block's checksum) or 1 (without).
nlohmann::json BackupOf(std::size_t size, int version = 2)
{
    // Tests that restore this file compare the device with the same call, Numbered(size, 5). A
    // device that must stay untouched is filled with 9 in place of 5, so that a write would show.
    const std::vector<std::uint8_t> block = Numbered(size, 5);
    nlohmann::json file = { { "format", "kv38t-backup" },
                            { "formatVersion", version },
                            { "model", "KV38T-B" },
                            { "version", "2.01" },
                            { "layout", 1 },
                            { "size", size },
                            { "block", Hex(block) },
                            { "parameters", ParametersOfB(block, 1) } };
    // Version 1 must go without the field: restore refuses it there as unknown, and in version 2
    // it refuses a file that lacks it.
    if (version >= 2)
        file["blockCrc32"] = Crc32(block);
    return file;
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
    // Exchanges gives one letter for each request the device received, in order. The empty string
    // means that the file was checked before the device was asked anything.
    EXPECT_EQ(Exchanges(device.Device()), "");

    const CliResult forced = RunKv38t({ "-p", device.PortPath(), "backup", file.string(), "--force" });
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(nlohmann::json::parse(ReadFile(file))["format"], "kv38t-backup");
    // The folder holds the backup alone, so writing it has left no helper file beside it.
    EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string> { "kept.json" });
}

TEST(CliBackupFile, ALinkInTheFilesPlaceCountsAsAnExistingFile)
{
    TempFolder folder;
    // The link points to a file that does not exist. A check that follows links, as fs::exists
    // does, would find nothing there, so the link itself has to be looked at. Otherwise the backup
    // could replace the link or create the file it points to.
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
    EXPECT_EQ(result.err, file + ": o arquivo ou a pasta não existe\n");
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
        // The first read request removes the folder. The requests after it run this again, which
        // does no harm, as remove_all accepts a path that is already gone.
        if (frame.fromTool && frame.bytes[0] == 'R')
            fs::remove_all(goneFolder);
    });
    const std::string file = (goneFolder / "b.json").string();
    const CliResult result = RunKv38t({ "-p", device.PortPath(), "backup", file });
    EXPECT_EQ(result.status, 1);
    // One identification and all five reads: the lost folder is noticed only when the file is
    // written, after the whole block has been read.
    EXPECT_EQ(Exchanges(device.Device()), "IRRRRR");
    // The leading line break checks that the error stands on a line of its own, after the progress
    // text.
    EXPECT_TRUE(result.err.ends_with("\n" + file + ": o arquivo ou a pasta não existe\n")) << result.err;
    EXPECT_TRUE(FilesIn(folder.Path()).empty());
}

TEST(CliBackupFile, AFailedReadLeavesNoFileBehind)
{
    TempFolder folder;
    sim::PtyDevice device(AllKinds[0].Settings());
    // Two reads succeed before the third goes unanswered, so part of the block is already in hand
    // when the command gives up. No part of it may reach the folder, not even under another name.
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
    // Starts from a valid file and replaces one top-level field. The checksum and the parameters
    // are not brought up to date, so a changed block breaks them too.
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
    // Texts meant to fail for their digits keep the right length: 598 zeros and "zz" make 600
    // characters, the digits of 300 bytes, and so do 298 zeros, " 0" and 300 more zeros. Their
    // checksum is wrong as well, so the expected message also shows that the digits are checked
    // first. Version 1.5 must not be rounded to 1, and the sizes 299 and 301 miss the 300 bytes by
    // one on either side.
    const Case cases[] = {
        { "not JSON", "kv38t", "não é JSON válido" },
        { "JSON cut short", BackupOf(300).dump().substr(0, 100), "não é JSON válido" },
        { "an array", "[1, 2]", "não contém um objeto JSON" },
        { "another format", with("format", "other-backup"), "\"format\" não é \"kv38t-backup\"" },
        { "no format", without("format"), "falta o campo \"format\"" },
        { "format version 3", with("formatVersion", 3), "\"formatVersion\" deve ser 1 ou 2" },
        { "format version 0", with("formatVersion", 0), "\"formatVersion\" deve ser 1 ou 2" },
        { "format version as text", with("formatVersion", "1"), "\"formatVersion\" deve ser 1 ou 2" },
        { "format version 1.5", with("formatVersion", 1.5), "\"formatVersion\" deve ser 1 ou 2" },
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
        { "larger than 1 MiB", std::string(1024 * 1024 + 1, ' '), "arquivo maior que 1 MiB" },
    };
    TempFolder folder;
    for (const Case& c : cases) {
        // A new device for each case, so that the exchanges checked below belong to this run
        // alone.
        sim::PtyDevice device(AllKinds[1].Settings());
        const fs::path file = folder / "bad.json";
        WriteFile(file, c.content);
        const CliResult result = RunKv38t({ "-p", device.PortPath(), "restore", file.string() });
        EXPECT_EQ(result.status, 2) << c.what;
        EXPECT_NE(result.err.find("kv38t: " + file.string() + ": "), std::string::npos) << c.what << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << c.what << ": " << result.err;
        EXPECT_EQ(Exchanges(device.Device()), "") << c.what;
    }
    // A missing file fails when it is opened. A folder can be opened for reading on Linux and
    // fails only at the first read, so both steps need their own check.
    for (const fs::path& unreadable : { folder / "absent.json", folder.Path() }) {
        sim::PtyDevice device(AllKinds[1].Settings());
        const CliResult result = RunKv38t({ "-p", device.PortPath(), "restore", unreadable.string() });
        EXPECT_EQ(result.status, 2) << unreadable;
        EXPECT_EQ(Exchanges(device.Device()), "") << unreadable;
    }
}

TEST(CliRestore, WritesTheFilesBlockExactlyWhateverTheCaseOfItsHexDigits)
{
    nlohmann::json file = BackupOf(300);
    std::string upper = file["block"];
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return static_cast<char>(std::toupper(c)); });
    // The checksum stays as it was, in lower case. It covers the bytes and not their digits, so
    // the file is still valid.
    file["block"] = upper;
    TempFolder folder;
    WriteFile(folder / "b.json", file.dump(2));
    sim::PtyDevice device(AllKinds[1].Settings());
    const CliResult result = RunKv38t({ "-p", device.PortPath(), "restore", (folder / "b.json").string() });
    EXPECT_EQ(result.status, 0) << result.err;
    // The saved block is compared, not just the one written: a restore that left out the save
    // command would fail here.
    EXPECT_EQ(device.Device().SavedBlock(), Numbered(300, 5));
}

TEST(CliRestore, ADeviceOfAnotherModelLayoutOrSizeIsRefusedRightAfterItsIdentification)
{
    // The differences are listed in a fixed order, model, layout, size, joined by "; ". The last
    // case has all three, which shows that the comparison goes on after the first one found.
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
        // The device starts with other contents than the file, so a single piece written would
        // show in the saved block.
        sim::PtyDevice device(c.kind.Settings(Numbered(c.size, 9)));
        // With --restart given, the lone "I" below also shows that a refused restore does not
        // restart the device.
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
    // Model, layout and size still match the file, so the version text is the only difference. It
    // leads to a note, and the block is written all the same.
    s.version = "2.05";
    sim::PtyDevice device(s);
    const CliResult result = RunKv38t({ "-p", device.PortPath(), "restore", (folder / "b.json").string() });
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.err.find("Nota: a versão do equipamento (2.05) difere da do backup (2.01)."), std::string::npos);
    EXPECT_EQ(device.Device().SavedBlock(), Numbered(300, 5));
}

namespace {

// The text with a member put first into the first object that follows
// after; "{" for the file's own object.
std::string WithMember(std::string text, const std::string& after, const std::string& member)
{
    // Works on the text because a parsed JSON object cannot hold a key twice. An empty "after" is
    // found at 0, so the next brace is the file's own. With "\"parameters\"" it is the brace of
    // that object. The comma added means that the object must already have a member: {"a":1}
    // becomes {"b":2,"a":1}.
    const std::size_t at = text.find(after);
    EXPECT_NE(at, std::string::npos) << after;
    return text.insert(text.find('{', at) + 1, member + ",");
}

// Refused with status 2 and the message, before the port is opened: the
// device receives nothing, and a port that is not there is never tried.
void ExpectRefusedBeforeThePortIsOpened(const char* what, const std::string& content, const std::string& message)
{
    TempFolder folder;
    const fs::path file = folder / "bad.json";
    WriteFile(file, content);
    sim::PtyDevice device(AllKinds[1].Settings());
    const std::vector<std::uint8_t> before = device.Device().Block();
    // The first port would record anything sent. The second does not exist, so trying to open it
    // would bring up the port's error instead of the file's, which the search for "abrir a porta"
    // would catch.
    for (const std::string& port : { device.PortPath(), std::string("/dev/kv38t-no-such-port") }) {
        const CliResult result = RunKv38t({ "-p", port, "restore", file.string(), "--restart" });
        EXPECT_EQ(result.status, 2) << what << " " << port;
        // rfind with position 0 can match only at the start, so the message must begin with the
        // program's name and the file, with no progress text before it.
        EXPECT_EQ(result.err.rfind("kv38t: " + file.string() + ": ", 0), 0u) << what << ": " << result.err;
        EXPECT_NE(result.err.find(message), std::string::npos) << what << ": " << result.err;
        EXPECT_EQ(result.err.find("abrir a porta"), std::string::npos) << what << ": " << result.err;
        // The first line break is also the last character, so the message is exactly one line,
        // even when it quotes a key taken from the file.
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << what << ": " << result.err;
    }
    EXPECT_EQ(Exchanges(device.Device()), "") << what;
    EXPECT_EQ(device.Device().Block(), before) << what;
}

}

TEST(CliRestore, AlteredDuplicatedEditedOrUnknownContentIsRefusedBeforeThePortIsOpened)
{
    const nlohmann::json valid = BackupOf(300);
    const std::string text = valid.dump(2);
    // Takes a JSON pointer, so "/parameters/DeviceID" reaches into the inner object, and a path
    // whose last member is missing adds it. That is how the unknown keys get in.
    const auto with = [&](const std::string& path, nlohmann::json value) {
        nlohmann::json file = valid;
        file[nlohmann::json::json_pointer(path)] = std::move(value);
        return file.dump(2);
    };
    // Takes a plain key and not a pointer, so it reaches only the file's own members. Parameters
    // are removed by the next helper.
    const auto without = [&](const std::string& path) {
        nlohmann::json file = valid;
        file.erase(path);
        return file.dump(2);
    };
    const auto withoutParameter = [&](const std::string& name) {
        nlohmann::json file = valid;
        file["parameters"].erase(name);
        return file.dump(2);
    };
    std::string oneDigitChanged = valid["block"];
    // Position 100 is the high digit of byte 50. The result is still valid hex of the right
    // length, so only the checksum can tell that it was changed.
    oneDigitChanged[100] = oneDigitChanged[100] == '0' ? '1' : '0';
    // These 600 digits are 300 bytes, the size the file states. The block is put in once before
    // and once after the real one, because a reader may keep the first or the last of two equal
    // keys, and neither may decide what is written.
    const std::string allFF(600, 'f');
    const std::string edited = "o campo \"parameters\" não é o que o bloco contém (";
    const std::string useSet = "restore grava o bloco como está, sem ler \"parameters\": para mudar parâmetros, use "
                               "kv38t set";
    // The format has two levels, the file's object and the one in "parameters", so a list as a
    // parameter's value is a third. The file of brackets is exactly as long as the limit allows:
    // it passes the size check and must be stopped by its depth. The next case is one byte over
    // the limit. A control character in a key is shown as \x1B, so the message does not send it to
    // the terminal.
    const struct {
        const char* what;
        std::string content;
        std::string message;
    } cases[] = {
        { "one hex digit changed", with("/block", oneDigitChanged),
          "o bloco não confere com a sua soma de verificação (\"blockCrc32\" " + valid["blockCrc32"].get<std::string>()
              + ", o bloco dá " },
        { "checksum changed", with("/blockCrc32", "00000000"), "\"blockCrc32\" 00000000, o bloco dá " },
        { "checksum in upper case", with("/blockCrc32", "ABCDEF01"), "8 dígitos hexadecimais minúsculos" },
        { "checksum as number", with("/blockCrc32", 12345678), "\"blockCrc32\" deve ser um texto" },
        { "no checksum", without("blockCrc32"), "falta o campo \"blockCrc32\"" },
        { "a second block of all FF", WithMember(text, "", "\"block\": \"" + allFF + "\""),
          "o campo \"block\" aparece mais de uma vez" },
        { "the second block last", text.substr(0, text.rfind('}')) + ", \"block\": \"" + allFF + "\"}",
          "o campo \"block\" aparece mais de uma vez" },
        { "a key twice with the same value", WithMember(text, "", "\"model\": \"KV38T-B\""),
          "o campo \"model\" aparece mais de uma vez" },
        { "a parameter twice", WithMember(text, "\"parameters\"", "\"DeviceID\": 1"),
          "o campo \"DeviceID\" aparece mais de uma vez em \"parameters\"" },
        { "a parameter edited", with("/parameters/DeviceID", 99),
          edited + "DeviceID: 99 no arquivo, " + valid["parameters"]["DeviceID"].dump() + " no bloco); " + useSet },
        { "a parameter as text", with("/parameters/MaxMaster", valid["parameters"]["MaxMaster"].dump()),
          edited + "MaxMaster: \"" + valid["parameters"]["MaxMaster"].dump() + "\" no arquivo" },
        { "a parameter left out", withoutParameter("DeviceID"),
          edited + "DeviceID: falta no arquivo, " + valid["parameters"]["DeviceID"].dump() + " no bloco" },
        { "a parameter of the other variant", with("/parameters/EnderecoModbus", 17),
          edited + "EnderecoModbus: não é parâmetro do KV38T-B); " + useSet },
        { "no parameters", without("parameters"), "falta o campo \"parameters\"" },
        { "parameters as a list", with("/parameters", nlohmann::json::array()),
          "o campo \"parameters\" deve ser um objeto" },
        { "an unknown key", with("/comment", "taken before the change"),
          "campo desconhecido \"comment\" na versão 2 do formato" },
        { "an unknown key with control characters", with("/x\x1B[2J", 1), "campo desconhecido \"x\\x1B[2J\"" },
        { "nested deeper than the format", with("/parameters/DeviceID", nlohmann::json::array({ 1 })),
          "aninhamento além de 2 níveis" },
        { "a file of brackets", std::string(BackupFileLimit, '['), "aninhamento além de 2 níveis" },
        { "larger than the largest backup", text + std::string(BackupFileLimit - text.size() + 1, ' '),
          "arquivo maior que 1 MiB" },
        { "a block larger than backup takes", with("/size", BackupBlockLimit + 1),
          "\"size\" deve ser um número inteiro de 0 a 262144" },
    };
    for (const auto& c : cases)
        ExpectRefusedBeforeThePortIsOpened(c.what, c.content, c.message);
}

TEST(CliRestore, AFileOfFormatVersion1IsStillRestoredAndCheckedAsStrictly)
{
    // Version 1 has no checksum. Its block is held to the parameters alone, which is why an edited
    // parameter must still be refused below.
    const nlohmann::json version1 = BackupOf(300, 1);
    TempFolder folder;
    WriteFile(folder / "v1.json", version1.dump(2));
    sim::PtyDevice device(AllKinds[1].Settings());
    const CliResult result = RunKv38t(
        { "-p", device.PortPath(), "restore", (folder / "v1.json").string(), "--no-history" });
    EXPECT_EQ(result.status, 0) << result.err;
    // The device is identified and its block read in five pieces, then it is identified again,
    // written in three pieces and saved. So 300 bytes need fewer writes than reads. No restart
    // follows, as it was not asked for.
    EXPECT_EQ(Exchanges(device.Device()), "IRRRRRIWWWS");
    EXPECT_EQ(device.Device().SavedBlock(), Numbered(300, 5));

    nlohmann::json edited = version1;
    // This works as an edit only while the block decodes to another value than 1. If Numbered
    // changed so that it gave 1, the file would be valid and the check below would fail.
    edited["parameters"]["StationAddress"] = 1;
    ExpectRefusedBeforeThePortIsOpened("edited", edited.dump(), "StationAddress: 1 no arquivo");
    nlohmann::json withChecksum = version1;
    // The checksum is the right one for this block, as both files hold the same 300 bytes. It is
    // refused for being a field that version 1 does not have, not for its value.
    withChecksum["blockCrc32"] = BackupOf(300)["blockCrc32"];
    ExpectRefusedBeforeThePortIsOpened("checksum in version 1", withChecksum.dump(),
                                       "campo desconhecido \"blockCrc32\" na versão 1 do formato");
}

// The JSON reader stops at a NUL byte: what follows it must not pass for
// the end of the file.
TEST(CliRestore, AFileWithANulByteIsRefused)
{
    // The position in the message counts from 0: after a text of n bytes, the NUL is byte n. It is
    // built with std::string(1, '\0'), as a plain literal would end at the NUL and add nothing.
    const std::string text = BackupOf(300).dump(2);
    ExpectRefusedBeforeThePortIsOpened("NUL and garbage after the file", text + std::string(1, '\0') + "lixo",
                                       "o arquivo tem um byte nulo (no byte " + std::to_string(text.size()) + ")");
    ExpectRefusedBeforeThePortIsOpened("NUL inside", std::string(1, '\0') + text, "o arquivo tem um byte nulo");
}

// 1.01 backed up blocks of any size and restored files of up to 16 MiB: its
// files still pass every check (here the device's size, last, refuses it:
// a block this large takes a minute to write); version 2 keeps its limits.
TEST(CliRestore, AVersion1FileOfABlockLargerThanVersion2TakesIsStillTaken)
{
    // 307200 bytes, above the 262144 that version 2 takes. As hex they are 614400 digits, still
    // under 1 MiB, so the version 2 file below is refused for its "size" field and not for its
    // length.
    constexpr std::size_t size = 300 * 1024;
    const nlohmann::json version1 = BackupOf(size, 1);
    // Checks the block here because the command below stops at the device's size and so writes
    // nothing that could be compared.
    EXPECT_EQ(ParseBackup(version1.dump(2)).block, Numbered(size, 5));
    TempFolder folder;
    WriteFile(folder / "v1.json", version1.dump(2));
    sim::PtyDevice device(AllKinds[1].Settings(Numbered(300, 9)));
    const CliResult result = RunKv38t({ "-p", device.PortPath(), "restore", (folder / "v1.json").string() });
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_NE(result.err.find("(tamanho 300 no equipamento, 307200 no backup)"), std::string::npos) << result.err;

    ExpectRefusedBeforeThePortIsOpened("version 2", BackupOf(size).dump(2),
                                       "\"size\" deve ser um número inteiro de 0 a 262144");
    // The spaces alone fill the version 1 limit, so with the JSON in front the file is over it.
    ExpectRefusedBeforeThePortIsOpened("beyond 1.01's files", version1.dump(2) + std::string(Version1FileLimit, ' '),
                                       "arquivo maior que 16 MiB");
}

TEST(CliRestore, AFileUpToTheLimitIsRead)
{
    const std::string text = BackupOf(300).dump(2);
    TempFolder folder;
    // Blanks after the object are valid JSON, so the padding brings the file to exactly the limit
    // without changing its content. One byte more is refused in the table of altered files, and
    // the two cases together fix the boundary.
    WriteFile(folder / "b.json", text + std::string(BackupFileLimit - text.size(), '\n'));
    sim::PtyDevice device(AllKinds[1].Settings());
    const CliResult result = RunKv38t({ "-p", device.PortPath(), "restore", (folder / "b.json").string() });
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(device.Device().SavedBlock(), Numbered(300, 5));
}

TEST(CliBackupFile, TheLargestBackupMadeFitsTheLargestFileRead)
{
    Backup largest;
    largest.identity = { "KV38T-M", std::string(255, '\x01'), 1, static_cast<std::uint32_t>(BackupBlockLimit) };
    largest.block = Numbered(BackupBlockLimit, 3);
    const std::string text = BackupText(largest);
    EXPECT_LE(text.size(), BackupFileLimit);
    const Backup read = ParseBackup(text);
    EXPECT_EQ(read.block, largest.block);
    EXPECT_EQ(read.identity.Versao, largest.identity.Versao);
    EXPECT_EQ(nlohmann::json::parse(text)["blockCrc32"], Crc32(largest.block));
}

TEST(CliBackupFile, ABlockLargerThanRestoreTakesIsRefusedBeforeItIsRead)
{
    TempFolder folder;
    sim::DeviceSettings s = AllKinds[2].Settings();
    // Only the reported size is raised to 262145, and the block itself stays as it was. The
    // refusal must rest on the identification alone, so no read follows the "I".
    s.reportedSize = static_cast<std::uint32_t>(BackupBlockLimit + 1);
    sim::PtyDevice device(s);
    const CliResult result = RunKv38t({ "-p", device.PortPath(), "backup", (folder / "b.json").string() });
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "Identificando equipamento...\nO bloco de configuração do equipamento (262145 bytes) passa do maior "
              "que o kv38t guarda em backup (262144 bytes); nenhum arquivo foi escrito.\n");
    EXPECT_EQ(Exchanges(device.Device()), "I");
    EXPECT_TRUE(FilesIn(folder.Path()).empty());
}

TEST(CliBackupFile, TheChecksumIsZlibsCrc32InLowerCaseHex)
{
    const std::string digits = "123456789";
    // cbf43926 is the well-known check value of CRC-32 for the digits 1 to 9. It ties the function
    // to the standard without going through zlib, which the last check here does.
    EXPECT_EQ(BlockCrc32Text(std::vector<std::uint8_t>(digits.begin(), digits.end())), "cbf43926");
    // An empty block has the checksum 0, still written with all eight digits, as restore expects
    // them.
    EXPECT_EQ(BlockCrc32Text({}), "00000000");
    const std::vector<std::uint8_t> block = Numbered(300, 5);
    EXPECT_EQ(BlockCrc32Text(block), Crc32(block));
}
