// Texts from a device, a file or the file system reach the terminal with
// every control character shown as \xNN and a backslash doubled; JSON keeps
// the exact text with every control character escaped.

#include "text/PrintableText.h"
#include "DeviceKinds.h"
#include "PtyDevice.h"
#include "backup/BackupFormat.h"
#include "support/CliRun.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

// Checks how text from outside is made harmless to a terminal, first in the functions and then in
// whole runs. Printable, PrintablePath and JsonText are compared with tables of exact results. The
// later tests put control characters into a simulated device's version or model, a link's name and
// a backup file, run the commands that show them, and look at the raw output.
TEST(CliPrintableText, ControlCharactersAndBackslashesAreShownAsEscapes)
{
    // U+0080 to U+009F are escaped by character, so C2 9B shows as \x9B, while U+00A0 just after
    // them passes unchanged. Bytes that form no valid UTF-8 are escaped one by one; F4 90 80 80
    // would be U+110000, past the last character. The NUL case gives its length because a plain
    // literal would end at the NUL. Some literals are split because a hex escape takes in every
    // hex digit that follows, as the 2 after \x9B.
    const struct {
        const char* what;
        std::string text;
        std::string shown;
    } cases[] = {
        { "plain", "V2.01", "V2.01" },
        { "Portuguese", "Versão ç", "Versão ç" },
        { "escape sequences", "V2.01 \x1B[2J\x1B]0;owned\x07", "V2.01 \\x1B[2J\\x1B]0;owned\\x07" },
        { "a forged line", "2.01\r\bConfigurações salvas\n", "2.01\\x0D\\x08Configurações salvas\\x0A" },
        { "tab and NUL", std::string("a\tb\0c", 5), "a\\x09b\\x00c" },
        { "unit separator and DEL", "\x1F\x7F", "\\x1F\\x7F" },
        { "C1 controls",
          "\xC2\x80 \xC2\x85 \xC2\x9B"
          "2J \xC2\x9F",
          "\\x80 \\x85 \\x9B2J \\x9F" },
        { "first character after C1", "\xC2\xA0\xC2\xA9", "\xC2\xA0\xC2\xA9" },
        { "backslash", "C:\\x1B", "C:\\\\x1B" },
        { "stray bytes",
          "\x85\xFF"
          "a\xC3",
          "\\x85\\xFFa\\xC3" },
        { "overlong and surrogate", "\xC0\xAF\xED\xA0\x80", "\\xC0\\xAF\\xED\\xA0\\x80" },
        { "four-byte character", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80" },
        { "beyond U+10FFFF", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Printable(c.text), c.shown) << c.what;
}

// A path in a window keeps its separators, and nothing else changes.
TEST(CliPrintableText, APathKeepsItsBackslashesAndShowsControlCharactersAsEscapes)
{
    // Backslashes stay single here, unlike in Printable, so "C:\x" followed by a stray FF byte
    // reads C:\x\xFF.json.
    const struct {
        const char* what;
        std::string path;
        std::string shown;
    } cases[] = {
        { "Windows", "C:\\Users\\joão\\AppData\\Local\\KV38T2xxConfig\\historico",
          "C:\\Users\\joão\\AppData\\Local\\KV38T2xxConfig\\historico" },
        { "a forged line in a name", "/home/joao/a\nb\x1B[2J.json", "/home/joao/a\\x0Ab\\x1B[2J.json" },
        { "a stray byte", "C:\\x\xFF.json", "C:\\x\\xFF.json" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrintablePath(c.path), c.shown) << c.what;
}

TEST(CliPrintableText, JsonKeepsTheExactTextWithEveryControlCharacterEscaped)
{
    // DEL and U+0080 to U+009F are escaped too, though JSON itself would allow them raw. Other
    // characters, such as ç and U+00A0, stay as they are.
    const struct {
        std::string text;
        std::string json;
    } cases[] = {
        { "V2.01", "\"V2.01\"" },
        { "\x1B[2J\r\n\t", "\"\\u001b[2J\\r\\n\\t\"" },
        { "a\x7F"
          "b",
          "\"a\\u007fb\"" },
        { "\xC2\x80\xC2\x85\xC2\x9F", "\"\\u0080\\u0085\\u009f\"" },
        { "\xC2\xA0 ç \\", "\"\xC2\xA0 ç \\\\\"" },
    };
    for (const auto& c : cases) {
        const std::string text = JsonText(nlohmann::ordered_json(c.text));
        EXPECT_EQ(text, c.json + "\n") << c.json;
        // Parsing the text back must give the original, so the escapes lose nothing.
        EXPECT_EQ(nlohmann::json::parse(text).get<std::string>(), c.text) << c.json;
    }
}

TEST(CliPrintableText, NoDevicesTextReachesTheTerminalRaw)
{
    sim::DeviceSettings s = AllKinds[1].Settings();
    // A version with sequences that would clear the screen and set the window's title, then CR,
    // backspace, DEL and a backslash.
    s.version = "V2.01 \x1B[2J\x1B]0;owned\x07\r\b\x7F\\";
    sim::PtyDevice device(s);
    const std::string shown = "V2.01 \\x1B[2J\\x1B]0;owned\\x07\\x0D\\x08\\x7F\\\\";

    const CliResult identify = RunKv38t({ "-p", device.PortPath(), "identify" });
    EXPECT_EQ(identify.status, 0);
    EXPECT_NE(identify.out.find("\nVersão: " + shown + "\n"), std::string::npos) << identify.out;

    const CliResult json = RunKv38t({ "-p", device.PortPath(), "identify", "--json" });
    // Searched in the raw output, since a parsed value would look the same whether or not the
    // characters had been escaped.
    EXPECT_NE(json.out.find(R"("version": "V2.01 \u001b[2J\u001b]0;owned\u0007\r\b\u007f\\")"), std::string::npos)
        << json.out;
    EXPECT_EQ(nlohmann::json::parse(json.out)["version"], "V2.01 \x1B[2J\x1B]0;owned\x07\r\b\x7F\\");

    TempFolder links;
    // The link's own name holds an ESC, so the probe has to escape the port as well as the
    // version.
    sim::PtyDevice probed(s, (links / "port\x1B[1m").string());
    CliRun run;
    run.linkFolder = links.Path().string();
    run.deviceFolder = links.Path().string();
    const CliResult probe = run({ "ports", "--probe" });
    EXPECT_EQ(probe.out, links.Path().string() + "/port\\x1B[1m: KV38T-B, versão " + shown + ", layout 1, 300 bytes\n");
    // A sweep over both streams of all three runs, catching a raw character outside the places
    // compared above. The newline is left out, as it ends the lines.
    for (const CliResult* result : { &identify, &json, &probe })
        EXPECT_EQ((result->out + result->err).find_first_of("\x1B\r\b\x07\x7F"), std::string::npos);
}

TEST(CliPrintableText, NoBackupFilesTextReachesTheTerminalRaw)
{
    TempFolder folder;
    sim::PtyDevice original(AllKinds[0].Settings());
    const std::string file = (folder / "b.json").string();
    // The program writes the backup itself, so everything but the version changed below is what
    // restore expects.
    ASSERT_EQ(RunKv38t({ "-p", original.PortPath(), "backup", file }).status, 0);
    std::ifstream in(file);
    nlohmann::ordered_json backup = nlohmann::ordered_json::parse(in);
    backup["version"] = "2.01\xC2\x9B"
                        "2J\xC2\x85\n";
    // The temporary stream is closed at the end of the statement, before restore reads the file.
    std::ofstream(file) << backup.dump();

    sim::PtyDevice device(AllKinds[0].Settings());
    const CliResult restore = RunKv38t({ "-p", device.PortPath(), "restore", file });
    // A different version is only a note, and the restore goes through.
    EXPECT_EQ(restore.status, 0) << restore.err;
    EXPECT_NE(restore.err.find("Nota: a versão do equipamento (2.01) difere da do backup (2.01\\x9B2J\\x85\\x0A).\n"),
              std::string::npos)
        << restore.err;
}

TEST(CliPrintableText, AnUnknownModelIsToldEscaped)
{
    sim::DeviceSettings s = AllKinds[0].Settings();
    // The ESC sequence in front makes an otherwise known name unknown, so show stops after
    // identification and quotes the name escaped.
    s.model = "\x1B[31mKV38T-B";
    sim::PtyDevice device(s);
    const CliResult show = RunKv38t({ "-p", device.PortPath(), "show" });
    EXPECT_EQ(show.status, 1);
    EXPECT_EQ(show.err,
              "Identificando equipamento...\nEquipamento desconhecido!\n"
              "Modelo informado pelo equipamento: \"\\x1B[31mKV38T-B\"\n");
}
