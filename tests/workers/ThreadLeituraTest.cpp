// The read worker runs the read sequence on its own thread and hands each
// report to the progress dialog; the sequence itself is tested in
// TransferTest.

#include "workers/ThreadLeitura.h"
#include "support/IdentificationCases.h"
#include "support/WorkerRuns.h"

#include <gtest/gtest.h>

#include <QTimer>

using Strings = std::vector<std::string>;

TEST(ThreadLeitura, HandsEveryReportToTheDialogAndClosesItWithOk)
{
    ReadRun run(DeviceWithBlock(Numbered(192)));
    run.Run();
    EXPECT_EQ(run.result, mrOk);
    EXPECT_EQ(run.buffer, Numbered(192));
    // The 192 bytes arrive in three replies of 64, and each reply moves the bar once.
    EXPECT_EQ(run.probe.Log(),
              (Strings { "status Identificando equipamento...", "status Lendo configurações...", "max 192", "pos 0",
                         "pos 64", "pos 128", "pos 192", "concluir" }));
}

TEST(ThreadLeitura, KeepsTheIdentificationForTheConnectFlow)
{
    sim::DeviceSettings s = DeviceWithBlock(Numbered(40));
    s.model = "KV38T-M";
    // The byte 0xE7 is ç in Latin-1 and no valid UTF-8 by itself, so the text expected below shows
    // that the device's bytes are not read as UTF-8.
    s.version = "V\xE7";
    s.layoutVersion = 0;
    ReadRun run(s);
    // The worker is made here because the identification is read from its fields. ShowModal serves
    // its reports, and WaitFor comes before the fields are looked at, so the thread no longer
    // writes to them.
    ThreadLeitura worker(run.connection.protocolo, run.probe);
    EXPECT_EQ(run.dialog.ShowModal(), mrOk);
    worker.WaitFor();
    EXPECT_EQ(worker.Modelo, "KV38T-M");
    EXPECT_EQ(worker.Versao, QString::fromUtf8("Vç"));
    EXPECT_EQ(worker.VersaoConfig, 0);
    EXPECT_EQ(worker.Tamanho, 40u);
}

TEST(ThreadLeitura, AFailedReadKeepsThePiecesReadAndShowsTheErrorInRed)
{
    ReadRun run(DeviceWithBlock(Numbered(192)), { { sim::FaultKind::NoAnswer, 'R', 3 } });
    run.Run();
    EXPECT_EQ(run.result, mrCancel);
    EXPECT_EQ(run.LastStatus(), "Erro lendo configurações!");
    EXPECT_EQ(run.probe.Log().back(), "erro");
    EXPECT_TRUE(run.probe.OkEnabledAtError());
    EXPECT_EQ(run.probe.StatusColourAtError(), QColor(Qt::red));
    EXPECT_EQ(run.probe.BarColourAtError(), QColor(Qt::red));
    // The third read gets no answer, so two pieces of 64 bytes are kept; the remaining 64 of the
    // 192 stay zero.
    Bytes expected = Numbered(128);
    expected.resize(192, 0);
    EXPECT_EQ(run.buffer, expected);
}

TEST(ThreadLeitura, ABlockSizeClaimedButNotDeliveredCostsOnlyWhatArrived)
{
    sim::DeviceSettings s = DeviceWithBlock(Numbered(300));
    s.reportedSize = 2147483647;
    ReadRun run(s);
    ThreadLeitura worker(run.connection.protocolo, run.probe);
    EXPECT_EQ(run.dialog.ShowModal(), mrCancel);
    worker.WaitFor();
    EXPECT_EQ(run.LastStatus(), "Erro lendo configurações!");
    EXPECT_TRUE(run.probe.OkEnabledAtError());
    EXPECT_EQ(run.probe.Only("max"), Strings { "2147483647" });
    EXPECT_EQ(run.probe.Only("pos").back(), "300");
    // The buffer may grow only with the 300 bytes that arrived. The bound leaves room for a
    // vector's spare capacity, whereas reserving the claimed size would take about 2 GiB.
    EXPECT_LT(worker.Buffer.capacity(), 4096u);
}

TEST(ThreadLeitura, AFailedIdentificationCheckShowsItsTextInRedWithOkEnabled)
{
    for (const IdentificationCase& c : IdentificationCases()) {
        // Accepted identifications do not end the run in an error, so they have no place in this
        // test.
        if (c.accepted)
            continue;
        ReadRun run(c.Device(Numbered(10)), c.Faults());
        run.Run();
        EXPECT_EQ(run.result, mrCancel) << c.name;
        EXPECT_EQ(run.LastStatus(), c.status) << c.name;
        EXPECT_TRUE(run.buffer.empty()) << c.name;
        EXPECT_TRUE(run.probe.OkEnabledAtError()) << c.name;
        EXPECT_EQ(run.probe.StatusColourAtError(), QColor(Qt::red)) << c.name;
    }
}

TEST(ThreadLeitura, APortThatFailsMidwayEndsTheRunWithTheStepsErrorText)
{
    ReadRun run(DeviceWithBlock(Numbered(192)), { { sim::FaultKind::Hangup, 'R', 2 } });
    run.Run();
    EXPECT_EQ(run.result, mrCancel);
    EXPECT_EQ(run.LastStatus(), "Erro lendo configurações!");
    EXPECT_EQ(run.probe.Log().back(), "erro");
    EXPECT_TRUE(run.probe.OkEnabledAtError());
}

TEST(ThreadLeitura, TheCloseBoxEndsTheDialogAtOnceAndDestroyingTheWorkerWaitsForIt)
{
    sim::DeviceSettings s = DeviceWithBlock(Numbered(640));
    s.turnaround = std::chrono::milliseconds(20);
    ReadRun run(s);
    auto worker = std::make_unique<ThreadLeitura>(run.connection.protocolo, run.probe);
    // At 64 bytes a reply the 640 bytes take ten reads, which the 20 ms turnaround stretches to
    // some 200 ms, so a close after 30 ms falls in the middle of the run.
    QTimer::singleShot(30, &run.dialog, &QDialog::close);
    EXPECT_EQ(run.dialog.ShowModal(), mrCancel);
    EXPECT_FALSE(worker->Finished());
    // Destroying the worker has to wait for the whole run: the log then ends in "concluir" at 640,
    // so closing the dialog did not cut the reading short.
    worker.reset();
    EXPECT_EQ(run.probe.Log().back(), "concluir");
    EXPECT_EQ(run.probe.Only("pos").back(), "640");
}
