// undo writes a device only where the write it takes back is certain to be
// this device's: the newest write that left exactly what the device holds,
// of its model, layout and size, and that nothing replaced afterwards.
// Everything else is refused with status 2, nothing written, and the way out.

#include "DeviceKinds.h"
#include "PtyDevice.h"
#include "support/CliRun.h"
#include "support/HistoryUnderTest.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

bool Says(const CliResult& result, const std::string& text)
{
    return result.err.find(text) != std::string::npos;
}

// undo on the device refused: status 2, only the reads sent, nothing saved.
void ExpectRefused(sim::PtyDevice& device, const std::vector<std::string>& texts)
{
    const std::vector<std::uint8_t> held = device.Device().SavedBlock();
    const std::string before = Exchanges(device.Device());
    const CliResult undo = RunKv38t({ "-p", device.PortPath(), "undo" });
    EXPECT_EQ(undo.status, 2) << undo.err;
    EXPECT_EQ(Exchanges(device.Device()).substr(before.size()), "IRRRRR");
    EXPECT_EQ(device.Device().SavedBlock(), held);
    for (const std::string& text : texts)
        EXPECT_TRUE(Says(undo, text)) << text << "\n" << undo.err;
    EXPECT_TRUE(Says(undo, "restore ARQUIVO.")) << undo.err;
}

}

// A template restored onto two devices gives both one block: undo cannot
// tell which write was whose, and says so on each; once one of them is
// replaced, the other's write is still not certain to be its own.
TEST(CliUndo, TwoDevicesGivenOneBlockAreRefusedOnEachWithTheWayOut)
{
    const HistoryUnderTest history;
    TempFolder folder;
    sim::PtyDevice a(AllKinds[1].Settings(Numbered(300, 5)));
    sim::PtyDevice b(AllKinds[1].Settings(Numbered(300, 60)));
    sim::PtyDevice source(AllKinds[1].Settings(Numbered(300, 40)));
    const std::string model = (folder / "modelo.json").string();
    ASSERT_EQ(RunKv38t({ "-p", source.PortPath(), "backup", model }).status, 0);
    for (sim::PtyDevice* device : { &a, &b })
        ASSERT_EQ(RunKv38t({ "-p", device->PortPath(), "restore", model, "DeviceID=500" }).status, 0);
    const std::vector<HistoryEntry> writes = history.Entries();
    ASSERT_EQ(writes.size(), 2u);
    for (sim::PtyDevice* device : { &a, &b }) {
        SCOPED_TRACE(device->PortPath());
        ExpectRefused(*device,
                      { "Mais de uma gravação deixou exatamente o bloco que este equipamento tem", writes[0].file,
                        writes[1].file, "kv38t history --device 500" });
    }

    // A gets its own block back by hand; B's block was left by a write
    // whose block someone replaced since.
    ASSERT_EQ(RunKv38t({ "-p", a.PortPath(), "restore", (history.Folder() / writes[0].file).string() }).status, 0);
    ExpectRefused(b, { "substituiu isso depois" });
}

TEST(CliUndo, TheNewestWriteThatNothingReplacedIsUndone)
{
    const struct {
        const char* what;
        std::vector<std::vector<std::string>> writes;
        std::optional<sim::Fault> fault;
        // The writes that undo goes back over: the block before the first.
        std::size_t undone;
    } cases[] = {
        { "a device written twice to the same values", { { "StationAddress=9" }, { "StationAddress=9" } }, {}, 1 },
        // The device saved; the tool could not know.
        { "a save whose reply came garbled", { { "DeviceID=777" } }, sim::Fault { sim::FaultKind::BadCrc, 'S', 1 }, 1 },
        { "two writes, the newest undone", { { "StationAddress=9" }, { "DeviceID=777" } }, {}, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const HistoryUnderTest history;
        sim::PtyDevice device(AllKinds[1].Settings(Numbered(300, 5)));
        if (c.fault)
            device.Device().AddFault(*c.fault);
        std::vector<std::vector<std::uint8_t>> held { device.Device().SavedBlock() };
        for (const auto& values : c.writes) {
            std::vector<std::string> args { "-p", device.PortPath(), "set" };
            args.insert(args.end(), values.begin(), values.end());
            RunKv38t(args);
            held.push_back(device.Device().SavedBlock());
        }
        const CliResult undo = RunKv38t({ "-p", device.PortPath(), "undo" });
        EXPECT_EQ(undo.status, 0) << undo.err;
        EXPECT_EQ(device.Device().SavedBlock(), held[held.size() - 1 - c.undone]);
        EXPECT_EQ(history.Entries().back().program, "kv38t undo");
    }
}

// A history folder merged from elsewhere may name a kept block of another
// model for a write of this one: it is never written to the device.
TEST(CliUndo, AKeptBlockOfAnotherModelLayoutOrSizeIsRefused)
{
    const struct {
        const char* what;
        sim::DeviceSettings other;
        const char* says;
    } cases[] = {
        { "another model", AllKinds[3].Settings(), "KV38T-M, layout 1" },
        { "another layout", AllKinds[0].Settings(Numbered(300, 20)), "KV38T-B, layout 0, 300 bytes no arquivo" },
        { "another size", AllKinds[1].Settings(Numbered(260, 20)), "KV38T-B, layout 1, 260 bytes no arquivo" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const HistoryUnderTest history;
        sim::PtyDevice device(AllKinds[1].Settings(Numbered(300, 5)));
        ASSERT_EQ(RunKv38t({ "-p", device.PortPath(), "set", "DeviceID=777" }).status, 0);
        const std::vector<HistoryEntry> writes = history.Entries();
        ASSERT_EQ(writes.size(), 1u);
        sim::PtyDevice other(c.other);
        ASSERT_EQ(
            RunKv38t({ "-p", other.PortPath(), "backup", (history.Folder() / writes[0].file).string(), "--force" })
                .status,
            0);
        ExpectRefused(device, { "é de outro equipamento", c.says, "KV38T-B, layout 1, 300 bytes no equipamento" });
    }
}

// Every refusal says where the device's writes are and how a kept block goes
// back by hand.
TEST(CliUndo, ARefusalNamesTheNextStep)
{
    const HistoryUnderTest history;
    sim::PtyDevice device(AllKinds[1].Settings());
    const std::string next
        = "Veja as gravações com kv38t history --device 1234 e grave o arquivo da gravação certa com "
          "kv38t -p "
        + device.PortPath() + " restore ARQUIVO.";
    ExpectRefused(device, { "não tem gravação salva deste equipamento", next });

    ASSERT_EQ(RunKv38t({ "-p", device.PortPath(), "set", "StationAddress=9" }).status, 0);
    ASSERT_EQ(RunKv38t({ "-p", device.PortPath(), "set", "StationAddress=11", "--no-history" }).status, 0);
    ExpectRefused(device, { "O equipamento mudou desde a gravação de ", next });
}
