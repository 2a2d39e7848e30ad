// The write worker runs the write sequence on its own thread and hands each
// report to the progress dialog; the sequence itself is tested in
// TransferTest.

#include "workers/ThreadEscrita.h"
#include "support/WorkerRuns.h"
#include "ui_FormProgresso.h"

#include <gtest/gtest.h>

using Strings = std::vector<std::string>;

TEST(ThreadEscrita, HandsEveryReportToTheDialogAndClosesItWithOk)
{
    WriteRun run(300);
    run.Run(Numbered(300));
    EXPECT_EQ(run.result, mrOk);
    EXPECT_EQ(run.connection.Device().SavedBlock(), Numbered(300));
    // The 300 bytes go out in pieces of 128, 128 and 44, so the bar moves from 0 to 128, 256 and
    // 300.
    EXPECT_EQ(run.probe.Log(),
              (Strings { "status Identificando equipamento...", "status Gravando configurações...", "max 300", "pos 0",
                         "pos 128", "pos 256", "pos 300", "status Salvando as configurações...", "concluir" }));
}

TEST(ThreadEscrita, FailuresEndTheRunInRedWithOkEnabled)
{
    struct Case {
        const char* name;
        // Every case writes 300 bytes, so a device of 301 makes the two sizes disagree.
        std::size_t deviceSize;
        // A kind of fault, a command letter and which use of that command it strikes: 'W', 2 is
        // the second piece written.
        sim::Fault fault;
        std::string status;
    } const cases[] = {
        { "second piece unanswered", 300, { sim::FaultKind::NoAnswer, 'W', 2 }, "Erro gravando configurações!" },
        { "save unanswered", 300, { sim::FaultKind::NoAnswer, 'S', 1 }, "Erro salvando as configurações!" },
        { "port gone during the save", 300, { sim::FaultKind::Hangup, 'S', 1 }, "Erro salvando as configurações!" },
        { "another size", 301, { sim::FaultKind::NoAnswer, 'X', 1 }, "Erro gravando configurações!" },
    };
    for (const auto& c : cases) {
        WriteRun run(c.deviceSize, { c.fault });
        run.Run(Numbered(300));
        EXPECT_EQ(run.result, mrCancel) << c.name;
        EXPECT_EQ(run.LastStatus(), c.status) << c.name;
        EXPECT_EQ(run.probe.Log().back(), "erro") << c.name;
        EXPECT_TRUE(run.probe.OkEnabledAtError()) << c.name;
        EXPECT_EQ(run.probe.StatusColourAtError(), QColor(Qt::red)) << c.name;
    }
}

TEST(ThreadEscrita, ADeviceReplacedByAnUnknownModelGetsNothingWritten)
{
    WriteRun run(300);
    // The model changes before the worker starts, so the worker's own identification meets it and
    // must end the run ahead of the first piece and the save.
    run.connection.Device().SetModel("KV38T-Z");
    run.Run(Numbered(300));
    EXPECT_EQ(run.result, mrCancel);
    EXPECT_EQ(run.LastStatus(), "Equipamento desconhecido!");
    EXPECT_TRUE(WrittenPieces(run.connection.Device()).empty());
    EXPECT_EQ(run.Saves(), 0u);
}

TEST(ThreadEscrita, AnEmptyBlockIsSavedUnderAnEmptyBar)
{
    WriteRun run(0);
    run.Run({});
    EXPECT_EQ(run.result, mrOk);
    EXPECT_EQ(run.probe.Log(),
              (Strings { "status Identificando equipamento...", "status Gravando configurações...", "max 0", "pos 0",
                         "status Salvando as configurações...", "concluir" }));
    auto* bar = run.dialog.Controles()->Progresso;
    EXPECT_EQ(bar->maximum(), 0);
    // Qt draws a bar whose minimum and maximum are both 0 as a busy indicator. This drawing is
    // compared with that of an ordinary bar at 0 of 1, so a block of no bytes has to show an empty
    // bar, not a busy one.
    const QImage drawn = bar->grab().toImage();
    run.dialog.MostrarMaximo(1);
    run.dialog.MostrarPosicao(0);
    EXPECT_TRUE(drawn == bar->grab().toImage());
}
