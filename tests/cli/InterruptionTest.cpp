// Interruption: the exchange under way finishes, nothing after it is sent, a
// write cut short is never saved, a restart not yet sent is not sent, no
// half backup file is left, and one line says where the run stopped and
// whether the device's saved configuration changed. First with the stop
// asked in this process after a given exchange, then with real signals to
// the real program.

#include "DeviceKinds.h"
#include "HeldLocks.h"
#include "PtyDevice.h"
#include "support/ChildProcess.h"
#include "support/CliRun.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// kv38t's logic, asked to stop once the device has received the given
// number of requests.
CliResult RunStoppingAfter(sim::PtyDevice& device, std::size_t requests, const std::vector<std::string>& args,
                           const std::string& linkFolder = "/dev")
{
    // The stop condition is polled by the run itself, so nothing depends on timing: it turns true
    // when the device's record holds the given number of requests and stays true after that. With
    // 0 requests it is true from the first poll, before anything is sent. The lambda refers to the
    // caller's device, which outlives this local run.
    CliRun run;
    run.stopRequested = [&device, requests] { return Exchanges(device.Device()).size() >= requests; };
    run.linkFolder = linkFolder;
    return run(args);
}

// A directory iterator that finds no entry equals the end iterator, so hidden and temporary files
// count too. A folder that does not exist throws instead of passing as empty.
bool Empty(const fs::path& folder)
{
    return fs::directory_iterator(folder) == fs::directory_iterator();
}

// The real kv38t, sent the signal when the device receives the request with
// the letter for the given time.
ChildProcess::Ended SignalledRun(sim::PtyDevice& device, const std::vector<std::string>& args, int signal, char letter,
                                 int occurrence, ChildProcess::Output err = {})
{
    // The callback is installed before the child exists, so the process id reaches it through
    // shared storage filled in later. The lambda copies both pointers, which keeps them valid for
    // as long as the device holds the callback, even after this function returns.
    auto pid = std::make_shared<std::atomic<pid_t>>(0);
    auto seen = std::make_shared<int>(0);
    // Replies are skipped and requests with the letter are counted. Comparing with == rather than
    // >= sends the signal a single time: for 'W' and 2, the first write passes, the second
    // triggers the kill, and a third would not repeat it.
    device.Device().OnFrame([=](const sim::FrameRecord& frame) {
        if (frame.fromTool && frame.bytes[0] == letter && ++*seen == occurrence)
            kill(*pid, signal);
    });
    ChildProcess kv38t(KV38T_CLI, args, {}, err);
    *pid = kv38t.Pid();
    return kv38t.Wait();
}

}

// set DeviceID=77 --restart on a 300-byte block goes IRRRRR IWWWS X.
TEST(CliInterruption, SetStopsBeforeTheNextExchangeAndSaysWhereAndWhetherTheSavedConfigurationChanged)
{
    // The number of requests picks the place in the sequence. 3 is IRR: two reads of 64 bytes give
    // 128 of 300. 6 ends the reads, and the next request would be the second identification, hence
    // the same line as for 0. 9 is two writes of 128 bytes, 256 of 300; 10 adds the last 44. Only
    // 11 includes the save, so only there is the saved count 1.
    const struct {
        std::size_t after;
        std::string line;
        int saves;
    } cases[] = {
        { 0, "Interrompido antes da identificação do equipamento; a configuração salva no equipamento não mudou.", 0 },
        { 3, "Interrompido durante a leitura (128 de 300 bytes lidos); a configuração salva no equipamento não mudou.",
          0 },
        { 6, "Interrompido antes da identificação do equipamento; a configuração salva no equipamento não mudou.", 0 },
        { 7, "Interrompido antes de gravar; a configuração salva no equipamento não mudou.", 0 },
        { 9,
          "Interrompido durante a gravação (256 de 300 bytes enviados); o que foi enviado não foi salvo: a "
          "configuração salva no equipamento não mudou.",
          0 },
        { 10,
          "Interrompido antes de salvar (o bloco inteiro foi enviado); o que foi enviado não foi salvo: a "
          "configuração salva no equipamento não mudou.",
          0 },
        { 11,
          "Interrompido antes de reiniciar o equipamento; as novas configurações foram salvas no equipamento, que "
          "não foi reiniciado.",
          1 },
    };
    const std::string all = "IRRRRRIWWWSX";
    for (const auto& c : cases) {
        // Each case needs a new device, because requests, saves and restarts add up over a
        // device's life.
        sim::PtyDevice device(AllKinds[1].Settings());
        const CliResult result = RunStoppingAfter(device, c.after,
                                                  { "-p", device.PortPath(), "set", "DeviceID=77", "--restart" });
        EXPECT_EQ(result.status, 130) << c.after;
        // Comparing with the exact prefix checks both sides of the stop: the last exchange did
        // take place, and none came after it.
        EXPECT_EQ(Exchanges(device.Device()), all.substr(0, c.after)) << c.after;
        EXPECT_EQ(device.Device().SaveCount(), c.saves) << c.after;
        EXPECT_EQ(device.Device().RestartCount(), 0) << c.after;
        // Progress lines come earlier on standard error, so only the end is compared; this also
        // proves that nothing is printed after the interruption line.
        EXPECT_TRUE(result.err.ends_with(c.line + "\n")) << c.after << ": " << result.err;
    }
}

// An interruption is no failure of the device: no error object.
TEST(CliInterruption, WithJsonAnInterruptedRunPutsNothingOnStandardOutput)
{
    for (const std::size_t after : { 0u, 3u }) {
        sim::PtyDevice device(AllKinds[1].Settings());
        const CliResult result = RunStoppingAfter(device, after, { "-p", device.PortPath(), "show", "--json" });
        EXPECT_EQ(result.status, 130) << after;
        EXPECT_EQ(result.out, "") << after;
        // The progress line appears even when the stop is already requested at the start, so it is
        // printed before the first check that ends the run.
        EXPECT_TRUE(result.err.starts_with("Identificando equipamento...\n")) << result.err;
        EXPECT_NE(result.err.find("Interrompido "), std::string::npos) << result.err;
    }
}

TEST(CliInterruption, AnInterruptedBackupLeavesNoFile)
{
    // 2 is one identification and one read of 64 bytes. 6 is the whole block read with the file
    // still to be written, the last point at which a stop must leave nothing behind.
    const struct {
        std::size_t after;
        std::string line;
    } cases[] = {
        { 2,
          "Interrompido durante a leitura (64 de 300 bytes lidos); a configuração salva no equipamento não mudou; "
          "nenhum arquivo foi escrito." },
        { 6,
          "Interrompido antes de escrever o arquivo; a configuração salva no equipamento não mudou; nenhum arquivo "
          "foi escrito." },
    };
    for (const auto& c : cases) {
        TempFolder folder;
        sim::PtyDevice device(AllKinds[0].Settings());
        const CliResult result = RunStoppingAfter(device, c.after,
                                                  { "-p", device.PortPath(), "backup", (folder / "b.json").string() });
        EXPECT_EQ(result.status, 130) << c.after;
        EXPECT_TRUE(result.err.ends_with(c.line + "\n")) << c.after << ": " << result.err;
        // Looking at the whole folder, not just at b.json, also catches a leftover under another
        // name.
        EXPECT_TRUE(Empty(folder.Path())) << c.after;
    }
}

TEST(CliInterruption, AProbeStopsBeforeTheNextPort)
{
    // The temporary folder stands in for /dev, so the probe meets these two ports and no real
    // ones. The expected output relies on port1 being consulted before port2.
    TempFolder links;
    sim::PtyDevice first(AllKinds[0].Settings(), (links / "port1").string());
    sim::PtyDevice second(AllKinds[2].Settings(), (links / "port2").string());
    // Only the first device's requests are counted. Its single identification completes and its
    // result is still printed, then the stop is noticed before the second port receives anything.
    const CliResult result = RunStoppingAfter(first, 1, { "ports", "--probe" }, links.Path().string());
    EXPECT_EQ(result.status, 130);
    EXPECT_EQ(result.out, (links / "port1").string() + ": KV38T-B, versão 2.01, layout 0, 300 bytes\n");
    EXPECT_EQ(result.err,
              "Interrompido antes de consultar " + (links / "port2").string() + "; nenhum equipamento foi alterado.\n");
    EXPECT_EQ(Exchanges(second.Device()), "");
}

TEST(CliInterruption, ASignalDuringARestoresWriteSendsNoSaveAndLeavesTheFileAsItWas)
{
    for (const int signal : { SIGINT, SIGTERM, SIGHUP }) {
        TempFolder folder;
        // The two blocks differ on purpose, so a restore has something to write and a wrongly
        // saved write would show in the target's saved block.
        sim::PtyDevice original(AllKinds[3].Settings(Numbered(300, 1)));
        const std::string file = (folder / "b.json").string();
        ASSERT_EQ(RunProcess(KV38T_CLI, { "-p", original.PortPath(), "backup", file }).status, 0);
        std::ifstream saved(file);
        const std::string before((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());

        sim::PtyDevice target(AllKinds[3].Settings(Numbered(300, 50)));
        const ChildProcess::Ended ended = SignalledRun(
            target, { "-p", target.PortPath(), "restore", file, "--restart", "--no-history" }, signal, 'W', 2);
        // The status is 130 for all three signals, not 128 plus the signal's number, which would
        // give 143 for SIGTERM.
        EXPECT_EQ(ended.status, 130) << signal;
        EXPECT_EQ(Exchanges(target.Device()), "IRRRRRIWW") << signal;
        EXPECT_EQ(target.Device().SaveCount(), 0) << signal;
        EXPECT_EQ(target.Device().SavedBlock(), Numbered(300, 50)) << signal;
        // The values follow from the two blocks: 218 − 169 is 49, the distance between 50 and 1,
        // and the baud rate values differ by 49 in each of their four bytes.
        EXPECT_EQ(ended.err,
                  "Identificando equipamento...\nLendo configurações...\nGravando o backup " + file
                      + ": BaudrateModbus 3553412542→2728105101; EnderecoModbus 218→169.\n"
                        "Identificando equipamento...\nGravando configurações...\n"
                        "Interrompido durante a gravação (256 de 300 bytes enviados); o que foi enviado não foi "
                        "salvo: a configuração salva no equipamento não mudou.\n")
            << signal;
        std::ifstream after(file);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()), before);
        // The port was released as usual: the next run can take it.
        EXPECT_EQ(RunProcess(KV38T_CLI, { "-p", target.PortPath(), "identify" }).status, 0) << signal;
    }
}

TEST(CliInterruption, ASignalDuringABackupsReadLeavesNoFileNorTemporaryFile)
{
    TempFolder folder;
    sim::PtyDevice device(AllKinds[0].Settings());
    const ChildProcess::Ended ended = SignalledRun(
        device, { "-p", device.PortPath(), "backup", (folder / "b.json").string() }, SIGINT, 'R', 3);
    EXPECT_EQ(ended.status, 130);
    EXPECT_EQ(Exchanges(device.Device()), "IRRR");
    // The signal arrives with the third read request, yet that read is finished and counted: 3 ×
    // 64 is 192 bytes.
    EXPECT_NE(ended.err.find("durante a leitura (192 de 300 bytes lidos)"), std::string::npos) << ended.err;
    EXPECT_EQ(ended.out, "");
    EXPECT_TRUE(Empty(folder.Path()));
}

// A `| tee log` whose tee a Ctrl-C to the whole pipeline ended first: the
// interruption line cannot be written, the run still ends as interrupted.
TEST(CliInterruption, ASignalWhileStandardErrorsReaderIsGoneEndsTheRunAsInterrupted)
{
    TempFolder folder;
    const std::string file = (folder / "b.json").string();
    sim::PtyDevice original(AllKinds[1].Settings(Numbered(300, 1)));
    ASSERT_EQ(RunProcess(KV38T_CLI, { "-p", original.PortPath(), "backup", file }).status, 0);

    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    // With the reading end closed, every write to the pipe fails with EPIPE and raises SIGPIPE,
    // whose default action would kill the program before it could exit with 130.
    close(fds[0]);
    sim::PtyDevice target(AllKinds[1].Settings(Numbered(300, 50)));
    const ChildProcess::Ended ended = SignalledRun(
        target, { "-p", target.PortPath(), "restore", file, "--restart", "--no-history" }, SIGINT, 'W', 2,
        ChildProcess::Output::To(fds[1]));
    // The writing end must stay open until the child has been started with it, so it is closed
    // only after the run.
    close(fds[1]);
    EXPECT_EQ(ended.status, 130);
    EXPECT_EQ(Exchanges(target.Device()), "IRRRRRIWW");
    EXPECT_EQ(target.Device().SaveCount(), 0);
    EXPECT_EQ(target.Device().SavedBlock(), Numbered(300, 50));
    // The lock file being gone shows that the clean-up still ran although the messages could not
    // be written.
    EXPECT_FALSE(std::filesystem::exists(LockFileOf(target.PortPath())));
    // The port was given up: the next run takes it.
    EXPECT_EQ(RunProcess(KV38T_CLI, { "-p", target.PortPath(), "identify" }).status, 0);
}
