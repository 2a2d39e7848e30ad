/*
 * Runs the reading worker against a simulated device and checks what it leaves behind. A ReadRun
 * is built from device settings and, where a test needs them, faults that hit the nth request of
 * one command. Run() carries the reading through, and the test then compares the dialog's result,
 * the buffer, the addresses the device was asked for and the probe's log of what the worker
 * reported. The last test builds the worker itself, because it has to outlive the dialog.
 */
#include "support/WorkerRuns.h"
#include "workers/ThreadLeitura.h"

#include <gtest/gtest.h>

#include <QTimer>

using Strings = std::vector<std::string>;

namespace {

// Counts from 1, so the first 255 bytes differ from one another and from the zeros of a part not
// read. The cast wraps: index 255 gives 0 and index 256 gives 1 again.
Bytes Numbered(std::size_t size)
{
    Bytes b(size);
    for (std::size_t i = 0; i < size; ++i)
        b[i] = static_cast<std::uint8_t>(i + 1);
    return b;
}

sim::DeviceSettings Device(Bytes block)
{
    sim::DeviceSettings s;
    s.block = std::move(block);
    return s;
}

}

TEST(ThreadLeitura, ReadsTheWholeBlockInThePiecesTheDeviceChooses)
{
    ReadRun run(Device(Numbered(192)));
    run.Run();
    EXPECT_EQ(run.result, mrOk);
    EXPECT_EQ(run.buffer, Numbered(192));
    // The 192 bytes come as three pieces of 64. The position is reported once before the first
    // piece and once after each, hence four "pos" entries for three reads.
    EXPECT_EQ(ReadAddresses(run.connection.Device()), (std::vector<std::uint32_t> { 0, 64, 128 }));
    EXPECT_EQ(run.probe.Log(), (Strings { "status Identificando equipamento...", "status Lendo configurações...",
                                          "max 192", "pos 0", "pos 64", "pos 128", "pos 192", "concluir" }));
}

TEST(ThreadLeitura, AnEmptyBlockNeedsNoReadExchange)
{
    sim::DeviceSettings s = Device({});
    s.reportedSize = 0;
    ReadRun run(s);
    run.Run();
    EXPECT_EQ(run.result, mrOk);
    EXPECT_TRUE(ReadAddresses(run.connection.Device()).empty());
    EXPECT_EQ(run.probe.Only("max"), Strings { "0" });
    EXPECT_EQ(run.probe.Log().back(), "concluir");
}

TEST(ThreadLeitura, AFailedReadKeepsThePiecesReadAndShowsTheErrorInRed)
{
    // The third read request gets no answer, so the pieces at 0 and 64 have arrived and the one at
    // 128 has not.
    ReadRun run(Device(Numbered(192)), { { sim::FaultKind::NoAnswer, 'R', 3 } });
    run.Run();
    EXPECT_EQ(run.result, mrCancel);
    EXPECT_EQ(run.LastStatus(), "Erro lendo configurações!");
    EXPECT_EQ(run.probe.Log().back(), "erro");
    EXPECT_TRUE(run.probe.OkEnabledAtError());
    EXPECT_EQ(run.probe.StatusColourAtError(), QColor(Qt::red));
    EXPECT_EQ(run.probe.BarColourAtError(), QColor(Qt::red));
    // The buffer has its full size before the last piece arrives: 128 bytes read, then 64 still
    // zero.
    Bytes expected = Numbered(128);
    expected.resize(192, 0);
    EXPECT_EQ(run.buffer, expected);
}

TEST(ThreadLeitura, TheIdentificationCheckAcceptsOnlyKnownModelsAndLayouts)
{
    struct Case {
        const char* name;
        std::string model;
        std::uint8_t layout;
        bool answer;
        ModalResult result;
        std::string status;
    } const cases[] = {
        { "no answer", "KV38T-B", 1, false, mrCancel, "Erro identificando equipamento!" },
        { "unknown model", "KV38T-X", 1, true, mrCancel, "Equipamento desconhecido!" },
        { "model differing in case", "KV38T-b", 1, true, mrCancel, "Equipamento desconhecido!" },
        { "-M with layout 0", "KV38T-M", 0, true, mrOk, "Lendo configurações..." },
        { "-B with layout 1", "KV38T-B", 1, true, mrOk, "Lendo configurações..." },
        { "layout 2", "KV38T-B", 2, true, mrCancel, "Versão não suportada!" },
        { "layout 255", "KV38T-M", 255, true, mrCancel, "Versão não suportada!" },
    };
    for (const auto& c : cases) {
        sim::DeviceSettings s = Device(Numbered(10));
        s.model = c.model;
        s.layoutVersion = c.layout;
        std::vector<sim::Fault> faults;
        if (!c.answer)
            faults.push_back({ sim::FaultKind::NoAnswer, 'I', 1 });
        ReadRun run(s, faults);
        run.Run();
        EXPECT_EQ(run.result, c.result) << c.name;
        EXPECT_EQ(run.LastStatus(), c.status) << c.name;
        EXPECT_EQ(run.probe.Log().front(), "status Identificando equipamento...") << c.name;
        // A refused identification must end the run before the buffer gets its size and before the
        // first read is sent.
        if (c.result == mrCancel) {
            EXPECT_TRUE(run.buffer.empty()) << c.name;
            EXPECT_TRUE(ReadAddresses(run.connection.Device()).empty()) << c.name;
            EXPECT_TRUE(run.probe.OkEnabledAtError()) << c.name;
        }
    }
}

// An empty reply would leave the address where it is, so the same request would be repeated
// without end. With 150 bytes the third read, at 128, has only 22 left, and a longer reply would
// write beyond the buffer. The request counts show that neither reply is followed by another read.
TEST(ThreadLeitura, RepliesThatWouldLoopForEverOrOverrunTheBlockEndTheRun)
{
    struct Case {
        const char* name;
        sim::Fault fault;
        std::size_t requests;
    } const cases[] = {
        { "read reply without data", { sim::FaultKind::EmptyRead, 'R', 2 }, 2 },
        { "read reply past the block's end", { sim::FaultKind::ReadPastEnd, 'R', 3 }, 3 },
    };
    for (const auto& c : cases) {
        ReadRun run(Device(Numbered(150)), { c.fault });
        run.Run();
        EXPECT_EQ(run.result, mrCancel) << c.name;
        EXPECT_EQ(run.LastStatus(), "Erro lendo configurações!") << c.name;
        EXPECT_EQ(ReadAddresses(run.connection.Device()).size(), c.requests) << c.name;
        EXPECT_EQ(run.buffer.size(), 150u) << c.name;
    }
}

TEST(ThreadLeitura, ASizeBeyondTheProgressBarsRangeIsRefusedBeforeReading)
{
    sim::DeviceSettings s = Device(Numbered(10));
    // This is 2147483648, one more than the int of a Qt progress bar holds. The empty buffer below
    // shows that the size is refused before memory is taken for it.
    s.reportedSize = 0x80000000u;
    ReadRun run(s);
    run.Run();
    EXPECT_EQ(run.result, mrCancel);
    EXPECT_EQ(run.LastStatus(), "Erro lendo configurações!");
    EXPECT_TRUE(ReadAddresses(run.connection.Device()).empty());
    EXPECT_TRUE(run.buffer.empty());
}

TEST(ThreadLeitura, APortThatFailsMidwayEndsTheRunWithTheStepsErrorText)
{
    struct Case {
        char command;
        std::string status;
    } const cases[] = {
        { 'I', "Erro identificando equipamento!" },
        { 'R', "Erro lendo configurações!" },
    };
    for (const auto& c : cases) {
        // The hangup comes at the second read, after one good piece, but at the first
        // identification, as a run makes just one.
        ReadRun run(Device(Numbered(192)), { { sim::FaultKind::Hangup, c.command, c.command == 'R' ? 2 : 1 } });
        run.Run();
        EXPECT_EQ(run.result, mrCancel) << c.command;
        EXPECT_EQ(run.LastStatus(), c.status) << c.command;
        EXPECT_EQ(run.probe.Log().back(), "erro") << c.command;
        EXPECT_TRUE(run.probe.OkEnabledAtError()) << c.command;
    }
}

TEST(ThreadLeitura, TheCloseBoxEndsTheDialogAtOnceAndDestroyingTheWorkerWaitsForIt)
{
    sim::DeviceSettings s = Device(Numbered(640));
    s.turnaround = std::chrono::milliseconds(20);
    ReadRun run(s);
    auto worker = std::make_unique<ThreadLeitura>(run.connection.protocolo, run.probe);
    // The timer fires inside the event loop of ShowModal. The 640 bytes take ten reads of 64, each
    // with a 20 ms turnaround, so the worker is still busy when the dialog closes after 30 ms.
    QTimer::singleShot(30, &run.dialog, &QDialog::close);
    EXPECT_EQ(run.dialog.ShowModal(), mrCancel);
    EXPECT_FALSE(worker->Finished());
    // The destructor waits for the thread, so the log is complete when it is read below. Its end
    // shows that the reading ran to 640 and was not cut off by the closed dialog.
    worker.reset();
    EXPECT_EQ(run.probe.Log().back(), "concluir");
    EXPECT_EQ(run.probe.Only("pos").back(), "640");
}
