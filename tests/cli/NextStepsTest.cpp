// What kv38t tells the technician beside the work itself: what a write is
// about to change, that saved values wait for a restart, which port it
// took when none was given, and where a history file named alone is found.

#include "DeviceKinds.h"
#include "PtyDevice.h"
#include "config/Configuracoes.h"
#include "history/HistoryIndex.h"
#include "support/ChildProcess.h"
#include "support/CliRun.h"
#include "support/HistoryUnderTest.h"
#include "support/PtyPair.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The block of a device of the kind with the configuration changed.
std::vector<std::uint8_t> BlockOf(const DeviceKind& kind, std::uint32_t deviceId, std::uint8_t stationAddress)
{
    // Starts from a patterned block and changes only three fields in it, so two blocks of the same
    // kind differ just in the DeviceID and StationAddress passed in. The tests that count changed
    // bytes outside the parameters rely on this. The speed is fixed at 38400, which is why a set
    // to 9600 is told as "Baudrate 38400→9600".
    std::vector<std::uint8_t> block = Numbered(300, 9);
    Configuracao c;
    c.Decodificar(block, kind.layout);
    c.DeviceID = deviceId;
    c.StationAddress = stationAddress;
    c.Baudrate = 38400;
    c.Codificar(block, kind.layout);
    return block;
}

std::string BackupOf(sim::PtyDevice& device, const TempFolder& folder, const std::string& name)
{
    // Returns the full path, because the messages under test quote the file as it was given. The
    // status is checked with EXPECT, since ASSERT cannot be used in a function that returns a
    // value.
    const std::string file = (folder / name).string();
    EXPECT_EQ(RunKv38t({ "-p", device.PortPath(), "backup", file }).status, 0);
    return file;
}

std::string RestartNote(const std::string& port)
{
    // The note repeats the port in use, so the command it suggests can be typed as it stands.
    return "As configurações salvas valem depois que o equipamento reiniciar: kv38t -p " + port
        + " restart (ou --restart, na próxima gravação).\n";
}

}

TEST(CliWriteChanges, EveryWriteSaysWhatItChangesBeforeItWritesInTheHistorysWords)
{
    // One history serves all the cases below and grows by one entry with each write, so the tests
    // compare its size before and after a run and not with a fixed number.
    const HistoryUnderTest history;
    const DeviceKind kind = AllKinds[1];
    TempFolder folder;
    sim::PtyDevice other(kind.Settings(BlockOf(kind, 1234, 5)));
    const std::string ofOther = BackupOf(other, folder, "1234.json");
    // The same parameters, other bytes beside them.
    std::vector<std::uint8_t> sameParameters = BlockOf(kind, 555, 7);
    // Flipping all the bits of a byte is certain to change it. These two bytes lie outside the
    // parameters: the last restore below puts DeviceID 555 and StationAddress 7 over the backup's
    // 1234 and 5, which leaves exactly these 2 bytes different from what the device holds.
    sameParameters[299] ^= 0xFF;
    sameParameters[298] ^= 0xFF;

    // The text compares what the device holds with the block about to be written. The changes
    // follow an order of their own and not that of the arguments: StationAddress=8 is typed first
    // but told second. A value given with a restore is applied before the comparison, so with
    // DeviceID=555 the backup's 1234 is replaced, equals what the device holds, and only
    // "StationAddress 7→5" remains. A write that changes nothing is still carried out and still
    // enters the history.
    const struct {
        const char* what;
        std::vector<std::uint8_t> holds;
        std::vector<std::string> args;
        std::string told;
    } cases[] = {
        { "set",
          BlockOf(kind, 555, 7),
          { "set", "StationAddress=8", "DeviceID=556" },
          "Gravando: DeviceID 555→556; StationAddress 7→8.\n" },
        { "set, by a label", BlockOf(kind, 555, 7), { "set", "velocidade=9600" }, "Gravando: Baudrate 38400→9600.\n" },
        { "set to what it has",
          BlockOf(kind, 555, 7),
          { "set", "StationAddress=7" },
          "Gravando: nada muda, o equipamento já tem exatamente este bloco; ele é gravado e salvo de novo assim "
          "mesmo.\n" },
        { "restore of another device's backup",
          BlockOf(kind, 555, 7),
          { "restore", ofOther },
          "Gravando o backup " + ofOther + ": DeviceID 555→1234; StationAddress 7→5.\n" },
        { "restore with a value",
          BlockOf(kind, 555, 7),
          { "restore", ofOther, "DeviceID=555" },
          "Gravando o backup " + ofOther + ": StationAddress 7→5.\n" },
        { "restore onto the same block",
          BlockOf(kind, 1234, 5),
          { "restore", ofOther },
          "Gravando o backup " + ofOther
              + ": nada muda, o equipamento já tem exatamente este bloco; ele é gravado e salvo de novo assim "
                "mesmo.\n" },
        { "restore that changes bytes beside the parameters",
          sameParameters,
          { "restore", ofOther, "DeviceID=555", "StationAddress=7" },
          "Gravando o backup " + ofOther + ": nenhum parâmetro muda; 2 byte(s) do bloco fora dos parâmetros mudam.\n" },
    };
    for (const auto& c : cases) {
        // Each case gets a new device holding its own block, so no case depends on what the one
        // before it wrote.
        sim::PtyDevice device(kind.Settings(c.holds));
        std::vector<std::string> args { "-p", device.PortPath() };
        args.insert(args.end(), c.args.begin(), c.args.end());
        const std::size_t kept = history.Entries().size();
        const CliResult result = RunKv38t(args);
        EXPECT_EQ(result.status, 0) << c.what << result.err;
        // Told after the read, before the first piece is written.
        EXPECT_NE(result.err.find("Lendo configurações...\n" + c.told
                                  + "Identificando equipamento...\nGravando "
                                    "configurações..."),
                  std::string::npos)
            << c.what << ": " << result.err;
        // What the history keeps of the write is what was told.
        const std::vector<HistoryEntry> entries = history.Entries();
        // Exactly one entry for each write. The test stops here otherwise, because the last entry
        // is used next.
        ASSERT_EQ(entries.size(), kept + 1) << c.what;
        const std::string changes = HistoryIndex::ChangesText(entries.back().changes);
        // The changes text is empty when no parameter changed, and the told text then has a
        // sentence of its own to which the history has no counterpart.
        if (!changes.empty()) {
            EXPECT_NE(c.told.find(": " + changes + ".\n"), std::string::npos) << c.what << ": " << changes;
        }
    }
}

TEST(CliWriteChanges, RestoreWithoutHistoryReadsTheDeviceToTellWhatChanges)
{
    // With --no-history no earlier block is kept, but the comparison still needs the device's
    // present one. Both devices have StationAddress 5, so only the DeviceID is told.
    const DeviceKind kind = AllKinds[0];
    TempFolder folder;
    sim::PtyDevice other(kind.Settings(BlockOf(kind, 1234, 5)));
    const std::string file = BackupOf(other, folder, "b.json");
    sim::PtyDevice device(kind.Settings(BlockOf(kind, 555, 5)));
    const CliResult restore = RunKv38t({ "-p", device.PortPath(), "restore", file, "--no-history" });
    EXPECT_EQ(restore.status, 0) << restore.err;
    EXPECT_NE(restore.err.find("Gravando o backup " + file + ": DeviceID 555→1234.\n"), std::string::npos)
        << restore.err;
    // The letters stand for the exchanges in order: identification, five reads, a second
    // identification, three writes and the save. The reads are what this test is about.
    EXPECT_EQ(Exchanges(device.Device()), "IRRRRRIWWWS");
}

TEST(CliRestartNote, ASaveWithoutRestartEndsSayingTheValuesWaitForARestartAndHow)
{
    const HistoryUnderTest history;
    TempFolder folder;
    sim::PtyDevice source(AllKinds[3].Settings());
    const std::string file = BackupOf(source, folder, "m.json");
    // The note is due when values were saved and no restart followed. The cases run in this order
    // on one device with one history, and the two undo cases need the writes before them. The
    // second set changes no value but saves again, so it ends with the note too. DeviceID is no
    // parameter of this variant, so that set is refused with status 2 and has nothing waiting for
    // a restart.
    const struct {
        const char* what;
        std::vector<std::string> args;
        int status;
        bool note;
    } cases[] = {
        { "set", { "set", "EnderecoModbus=3" }, 0, true },
        { "set, verified", { "set", "EnderecoModbus=3", "--verify" }, 0, true },
        { "set and restart", { "set", "EnderecoModbus=3", "--restart" }, 0, false },
        { "restore", { "restore", file }, 0, true },
        { "undo", { "undo" }, 0, true },
        { "undo and restart", { "undo", "--restart" }, 0, false },
        { "a refused set", { "set", "DeviceID=3" }, 2, false },
        { "show, which writes nothing", { "show" }, 0, false },
    };
    sim::PtyDevice device(AllKinds[3].Settings());
    for (const auto& c : cases) {
        std::vector<std::string> args { "-p", device.PortPath() };
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliResult result = RunKv38t(args);
        EXPECT_EQ(result.status, c.status) << c.what << ": " << result.err;
        if (c.note) {
            // The note has to be the very last text, where it stays in view after the progress
            // lines.
            EXPECT_TRUE(result.err.ends_with(RestartNote(device.PortPath()))) << c.what << ": " << result.err;
        } else {
            // Looks for a piece of the note without the port, so a note with any other port would
            // be found as well.
            EXPECT_EQ(result.err.find("valem depois que o equipamento reiniciar"), std::string::npos)
                << c.what << ": " << result.err;
        }
    }
}

TEST(CliDefaultPort, WithoutAPortKv38tNamesTheDefaultItUsesAndWhereNothingAnswersSuggestsTheProbe)
{
    sim::PtyDevice device(AllKinds[0].Settings());
    // A port that exists and opens but has no device behind it, which gives the case where the
    // request times out.
    PtyPair silent;
    // The two pieces go around the name of the port that was tried.
    const std::string probe = "Nenhuma porta foi dada com -p, e a padrão (";
    const std::string probeEnd = ") não serviu: kv38t ports --probe mostra em que porta um equipamento responde; dê "
                                 "essa porta com -p PORTA.\n";
    // The last case uses the same absent port as the second, but gives it with -p. The errors are
    // the same, while the line naming the default port and the suggestion to probe are gone, since
    // both belong only to a port the user did not choose. When a device answers on the default
    // port, the port is named and no probe is suggested.
    const struct {
        const char* what;
        std::string defaultPort;
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        { "a device on the default port",
          device.PortPath(),
          { "identify" },
          0,
          "Usando a porta padrão " + device.PortPath() + " (nenhuma foi dada com -p PORTA).\n"
              + "Identificando equipamento...\n" },
        { "no port there",
          "/dev/kv38t-absent",
          { "show" },
          1,
          "Usando a porta padrão /dev/kv38t-absent (nenhuma foi dada com -p PORTA).\n"
          "/dev/kv38t-absent: não foi possível abrir a porta (erro 2 do sistema)\n"
          "/dev/kv38t-absent: a porta não existe\n"
              + probe + "/dev/kv38t-absent" + probeEnd },
        { "nothing answers",
          silent.SlavePath(),
          { "undo" },
          1,
          "Usando a porta padrão " + silent.SlavePath() + " (nenhuma foi dada com -p PORTA).\n"
              + "Identificando equipamento...\nErro identificando equipamento!\n"
                "Causa: nenhuma resposta em 500 ms ao pedido de identificação\n"
              + probe + silent.SlavePath() + probeEnd },
        { "the port given",
          "/dev/kv38t-absent",
          { "-p", "/dev/kv38t-absent", "show" },
          1,
          "/dev/kv38t-absent: não foi possível abrir a porta (erro 2 do sistema)\n"
          "/dev/kv38t-absent: a porta não existe\n" },
    };
    for (const auto& c : cases) {
        CliRun run;
        // The default port is replaced for each run, so the result does not depend on which ports
        // the machine has.
        run.defaultPort = c.defaultPort;
        const CliResult result = run(c.args);
        EXPECT_EQ(result.status, c.status) << c.what;
        EXPECT_EQ(result.err, c.err) << c.what;
    }
    // The real program, as a user who may open no port of the system's: the
    // default port is named, and the probe suggested.
    const auto ended = RunProcessAsOrdinaryUser(KV38T_CLI, { "show" });
    EXPECT_EQ(ended.status, 1);
    // Only the first line and the suggestion are checked, because what comes between them depends
    // on how the port fails to open on the machine.
    EXPECT_TRUE(ended.err.starts_with("Usando a porta padrão " + std::string(SerialPort::DefaultPortName)))
        << ended.err;
    EXPECT_NE(ended.err.find("kv38t ports --probe mostra em que porta um equipamento responde"), std::string::npos)
        << ended.err;
}

TEST(CliRestoreFile, AFileNamedAloneIsLookedForInTheHistoryFolderAndOneNowhereIsToldInPortuguese)
{
    const HistoryUnderTest history;
    sim::PtyDevice device(AllKinds[1].Settings(BlockOf(AllKinds[1], 1234, 5)));
    // This write is what puts a file into the history. The file holds the block from before the
    // write, so restoring it below takes DeviceID from 555 back to 1234.
    ASSERT_EQ(RunKv38t({ "-p", device.PortPath(), "set", "DeviceID=555" }).status, 0);
    const std::string kept = history.Entries().back().file;
    const std::string keptPath = (history.Folder() / kept).string();
    // The name has to be absent from the current folder. If it were there, the restore would take
    // that file and the search in the history folder would go untested.
    ASSERT_FALSE(fs::exists(kept));

    const CliResult restore = RunKv38t({ "-p", device.PortPath(), "restore", kept });
    EXPECT_EQ(restore.status, 0) << restore.err;
    EXPECT_TRUE(restore.err.starts_with("Nota: " + kept + " não está na pasta atual; usado o arquivo do histórico "
                                        + keptPath + ".\n"))
        << restore.err;
    EXPECT_NE(restore.err.find(": DeviceID 555→1234.\n"), std::string::npos) << restore.err;

    TempFolder folder;
    fs::create_directory(folder / "a-folder");
    // Only a name without a folder is looked for in the history, so only its refusal mentions that
    // folder and the history command. A path that includes a folder is taken as it is, and one
    // that leads to a folder gets a message of its own.
    const struct {
        const char* what;
        std::string name;
        std::string refusal;
    } cases[] = {
        { "nowhere", "2026-12-17_212419_KV38T-B_DeviceID1234.json",
          "kv38t: 2026-12-17_212419_KV38T-B_DeviceID1234.json: o arquivo não existe, nem na pasta atual nem na pasta "
          "do histórico ("
              + history.Folder().string() + "); kv38t history lista os arquivos do histórico\n" },
        { "a folder given", (folder / "nada.json").string(),
          "kv38t: " + (folder / "nada.json").string() + ": o arquivo não existe\n" },
        { "a folder, not a file", (folder / "a-folder").string(),
          "kv38t: " + (folder / "a-folder").string() + ": é uma pasta, não um arquivo\n" },
    };
    sim::PtyDevice untouched(AllKinds[1].Settings());
    for (const auto& c : cases) {
        const CliResult refused = RunKv38t({ "-p", untouched.PortPath(), "restore", c.name });
        EXPECT_EQ(refused.status, 2) << c.what;
        EXPECT_EQ(refused.err, c.refusal) << c.what;
    }
    // Not even an identification was sent in the three runs: the file is settled before the device
    // is asked anything.
    EXPECT_EQ(Exchanges(untouched.Device()), "");

    // The real program finds it too, from another folder.
    const auto ended = RunProcess(KV38T_CLI, { "-p", device.PortPath(), "restore", kept, "--no-history" });
    EXPECT_EQ(ended.status, 0) << ended.err;
    EXPECT_NE(ended.err.find("usado o arquivo do histórico " + keptPath), std::string::npos) << ended.err;
}
