/*
 * Runs the write worker against a simulated device and looks at each run from several sides: the
 * result of the progress view, the calls logged by the probe, and the pieces and saves that
 * reached the device. The device's block size and its faults are chosen when the run is set up, so
 * a case can fail at one exact request.
 */
#include "support/WorkerRuns.h"
#include "workers/ThreadEscrita.h"

#include <gtest/gtest.h>

using Strings = std::vector<std::string>;

namespace {

// Fills a block so that misplaced pieces show: the values repeat only after 256 bytes, so the
// piece at 0 begins with 1 and the one at 128 with 129 (385 modulo 256).
Bytes Numbered(std::size_t size)
{
    Bytes b(size);
    for (std::size_t i = 0; i < size; ++i)
        b[i] = static_cast<std::uint8_t>(i * 3 + 1);
    return b;
}

}

TEST(ThreadEscrita, WritesTheWholeBlockIn128BytePiecesThenSaves)
{
    WriteRun run(300);
    run.Run(Numbered(300));
    EXPECT_EQ(run.result, mrOk);
    // 300 bytes are two full pieces and a rest of 44.
    EXPECT_EQ(WrittenPieces(run.connection.Device()), (Pieces { { 0, 128 }, { 128, 128 }, { 256, 44 } }));
    EXPECT_EQ(run.connection.Device().SavedBlock(), Numbered(300));
    EXPECT_EQ(run.Saves(), 1u);
    // The position is reported once before the first piece and then after each one, ending at the
    // maximum.
    EXPECT_EQ(run.probe.Log(),
              (Strings { "status Identificando equipamento...", "status Gravando configurações...", "max 300", "pos 0",
                         "pos 128", "pos 256", "pos 300", "status Salvando as configurações...", "concluir" }));
}

TEST(ThreadEscrita, BlockSizesAtThePieceBoundaries)
{
    struct Case {
        std::size_t size;
        std::size_t pieces;
    } const cases[] = { { 128, 1 }, { 129, 2 }, { 1, 1 }, { 0, 0 } };
    for (const auto& c : cases) {
        WriteRun run(c.size);
        run.Run(Numbered(c.size));
        EXPECT_EQ(run.result, mrOk) << c.size;
        EXPECT_EQ(WrittenPieces(run.connection.Device()).size(), c.pieces) << c.size;
        EXPECT_EQ(run.Saves(), 1u) << c.size;
        EXPECT_EQ(run.connection.Device().SavedBlock(), Numbered(c.size)) << c.size;
    }
}

TEST(ThreadEscrita, ADeviceReplacedByAnUnknownModelGetsNothingWritten)
{
    WriteRun run(300);
    run.connection.Device().SetModel("KV38T-Z");
    run.Run(Numbered(300));
    EXPECT_EQ(run.result, mrCancel);
    EXPECT_EQ(run.LastStatus(), "Equipamento desconhecido!");
    EXPECT_TRUE(WrittenPieces(run.connection.Device()).empty());
    EXPECT_EQ(run.Saves(), 0u);
}

TEST(ThreadEscrita, FailuresEndTheRunInRedAndNothingIsSavedAfterAFailedPiece)
{
    struct Case {
        const char* name;
        // The number is the occurrence of the request that fails: 'W' with 2 lets the first piece
        // through and hits the second.
        sim::Fault fault;
        std::string status;
        // Pieces and saves count requests that reached the device, including the failed one, so an
        // unanswered second piece gives 2.
        std::size_t pieces;
        std::size_t saves;
    } const cases[] = {
        { "no answer to identification", { sim::FaultKind::NoAnswer, 'I', 1 }, "Erro identificando equipamento!", 0, 0 },
        { "second piece unanswered", { sim::FaultKind::NoAnswer, 'W', 2 }, "Erro gravando configurações!", 2, 0 },
        { "first piece with bad CRC", { sim::FaultKind::BadCrc, 'W', 1 }, "Erro gravando configurações!", 1, 0 },
        { "last piece answered wrongly", { sim::FaultKind::WrongLetter, 'W', 3 }, "Erro gravando configurações!", 3, 0 },
        { "save unanswered", { sim::FaultKind::NoAnswer, 'S', 1 }, "Erro salvando as configurações!", 3, 1 },
        { "port gone during a piece", { sim::FaultKind::Hangup, 'W', 2 }, "Erro gravando configurações!", 2, 0 },
        { "port gone during the save", { sim::FaultKind::Hangup, 'S', 1 }, "Erro salvando as configurações!", 3, 1 },
    };
    for (const auto& c : cases) {
        WriteRun run(300, { c.fault });
        run.Run(Numbered(300));
        EXPECT_EQ(run.result, mrCancel) << c.name;
        EXPECT_EQ(run.LastStatus(), c.status) << c.name;
        // The error signal must come last, after the status text that explains it.
        EXPECT_EQ(run.probe.Log().back(), "erro") << c.name;
        EXPECT_TRUE(run.probe.OkEnabledAtError()) << c.name;
        EXPECT_EQ(run.probe.StatusColourAtError(), QColor(Qt::red)) << c.name;
        EXPECT_EQ(WrittenPieces(run.connection.Device()).size(), c.pieces) << c.name;
        EXPECT_EQ(run.Saves(), c.saves) << c.name;
    }
}

TEST(ThreadEscrita, ADeviceReportingAnotherSizeGetsNothingWritten)
{
    // One byte less and one byte more than the block: neither a shorter nor a longer device may
    // receive a part of it.
    for (const std::size_t deviceSize : { 299u, 301u }) {
        WriteRun run(deviceSize);
        run.Run(Numbered(300));
        EXPECT_EQ(run.result, mrCancel) << deviceSize;
        EXPECT_EQ(run.LastStatus(), "Erro gravando configurações!") << deviceSize;
        EXPECT_TRUE(WrittenPieces(run.connection.Device()).empty()) << deviceSize;
        EXPECT_EQ(run.Saves(), 0u) << deviceSize;
    }
}
