// The identification check, the read and the write sequences against the
// simulated device over a real pseudo-terminal, without any window.

#include "transfer/Transfer.h"
#include "protocol/Protocolo.h"
#include "protocol/ProtocoloLow.h"
#include "protocol/WireFormat.h"
#include "support/FakeSerialDevice.h"
#include "support/FaultCases.h"
#include "support/IdentificationCases.h"
#include "support/TransferRuns.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

using Strings = std::vector<std::string>;

TEST(TransferRead, ReadsTheWholeBlockInThePiecesTheDeviceChooses)
{
    ReadTransfer run(DeviceWithBlock(Numbered(192)));
    run.Run();
    EXPECT_EQ(run.outcome, TransferOutcome::Done);
    EXPECT_EQ(run.block, Numbered(192));
    // A read's address is the previous one plus the bytes that came back, here 64 at a time: 0,
    // 64, 128. After the third piece 192 bytes are in and no further request is made.
    EXPECT_EQ(ReadAddresses(run.connection.Device()), (std::vector<std::uint32_t> { 0, 64, 128 }));
    // The position is reported once before the first read and again after each piece, so three
    // pieces give four positions.
    EXPECT_EQ(run.progress.Log(),
              (Strings { "status Identificando equipamento...", "status Lendo configurações...", "max 192", "pos 0",
                         "pos 64", "pos 128", "pos 192", "concluir" }));
}

TEST(TransferRead, AnEmptyBlockNeedsNoReadExchange)
{
    sim::DeviceSettings s = DeviceWithBlock({});
    s.reportedSize = 0;
    ReadTransfer run(s);
    run.Run();
    EXPECT_EQ(run.outcome, TransferOutcome::Done);
    // With a size of 0 there is nothing to ask for: the run goes from the identification straight
    // to its end, still reporting a maximum of 0.
    EXPECT_TRUE(ReadAddresses(run.connection.Device()).empty());
    EXPECT_EQ(run.progress.Reports().Only("max"), Strings { "0" });
    EXPECT_EQ(run.progress.Log().back(), "concluir");
}

TEST(TransferRead, AFailedReadKeepsThePiecesRead)
{
    // The third read gets no answer, so the pieces at 0 and 64 are in and the one at 128 is not.
    ReadTransfer run(DeviceWithBlock(Numbered(192)), { { sim::FaultKind::NoAnswer, 'R', 3 } });
    run.Run();
    EXPECT_EQ(run.outcome, TransferOutcome::Failed);
    EXPECT_EQ(run.LastStatus(), "Erro lendo configurações!");
    EXPECT_EQ(run.progress.Log().back(), "erro");
    // The block keeps its full 192 bytes after the failure: the 128 that were read, then 64 zeros
    // where the last piece would have gone.
    Bytes expected = Numbered(128);
    expected.resize(192, 0);
    EXPECT_EQ(run.block, expected);
}

TEST(TransferRead, TheIdentificationCheckAcceptsOnlyKnownModelsAndLayouts)
{
    // Each case brings its own device and faults, and the status text the run must end with. The
    // case name is added to the messages because all cases share these lines.
    for (const IdentificationCase& c : IdentificationCases()) {
        ReadTransfer run(c.Device(Numbered(10)), c.Faults());
        run.Run();
        EXPECT_EQ(run.outcome, c.accepted ? TransferOutcome::Done : TransferOutcome::Failed) << c.name;
        EXPECT_EQ(run.LastStatus(), c.status) << c.name;
        EXPECT_EQ(run.progress.Log().front(), "status Identificando equipamento...") << c.name;
        // A rejected device must be turned away before anything else happens: no read request, an
        // untouched block, and no identity handed to the acceptance check, which is asked only
        // about devices that passed.
        if (!c.accepted) {
            EXPECT_TRUE(run.block.empty()) << c.name;
            EXPECT_TRUE(ReadAddresses(run.connection.Device()).empty()) << c.name;
            EXPECT_TRUE(run.checks.Offered().empty()) << c.name;
        }
    }
}

TEST(TransferRead, RepliesThatWouldLoopForEverOrOverrunTheBlockEndTheRun)
{
    struct Case {
        const char* name;
        sim::Fault fault;
        // How many read requests the device must have seen when the run ends, the faulty one
        // included.
        std::size_t requests;
    } const cases[] = {
        { "read reply without data", { sim::FaultKind::EmptyRead, 'R', 2 }, 2 },
        { "read reply past the block's end", { sim::FaultKind::ReadPastEnd, 'R', 3 }, 3 },
    };
    for (const auto& c : cases) {
        // 150 bytes are read as 64, 64 and 22. The empty reply comes at address 64, where
        // repeating the request could go on without end; the overlong reply comes at 128, where
        // only 22 bytes are left.
        ReadTransfer run(DeviceWithBlock(Numbered(150)), { c.fault });
        run.Run();
        EXPECT_EQ(run.outcome, TransferOutcome::Failed) << c.name;
        EXPECT_EQ(run.LastStatus(), "Erro lendo configurações!") << c.name;
        EXPECT_EQ(ReadAddresses(run.connection.Device()).size(), c.requests) << c.name;
        // The block stays at the reported size, so a reply that is too long has not made it grow.
        EXPECT_EQ(run.block.size(), 150u) << c.name;
    }
}

TEST(TransferRead, ASizeBeyondTheProgressRangeIsRefusedBeforeReading)
{
    sim::DeviceSettings s = DeviceWithBlock(Numbered(10));
    // One more than the largest 32-bit int, 2147483647. TransferProgress::Maximum takes an int, so
    // this size could not be reported.
    s.reportedSize = 0x80000000u;
    ReadTransfer run(s);
    run.Run();
    EXPECT_EQ(run.outcome, TransferOutcome::Failed);
    EXPECT_EQ(run.LastStatus(), "Erro lendo configurações!");
    EXPECT_TRUE(ReadAddresses(run.connection.Device()).empty());
    EXPECT_TRUE(run.block.empty());
}

TEST(TransferRead, TheBlockGrowsWithWhatArrivesNotWithTheSizeTheDeviceClaims)
{
    sim::DeviceSettings s = DeviceWithBlock(Numbered(300));
    // The largest size the progress can count, so it passes the size check although the device
    // holds only 300 bytes.
    s.reportedSize = 2147483647;
    ReadTransfer run(s);
    run.Run();
    EXPECT_EQ(run.outcome, TransferOutcome::Failed);
    EXPECT_EQ(run.LastStatus(), "Erro lendo configurações!");
    // The first piece the device has no data for ends the run.
    EXPECT_EQ(ReadAddresses(run.connection.Device()), (std::vector<std::uint32_t> { 0, 64, 128, 192, 256, 300 }));
    // The claimed size still reaches the progress as its maximum; only the memory follows the
    // data.
    EXPECT_EQ(run.progress.Reports().Only("max"), Strings { "2147483647" });
    EXPECT_EQ(run.progress.Reports().Only("pos").back(), "300");
    // Room for the claimed size would be 2 GB. The bound shows that the block was not reserved or
    // resized to it up front.
    EXPECT_LT(run.block.capacity(), 4096u);
    // The size may run ahead of the data, so only the lower bound is checked, and the comparison
    // below covers just the 300 bytes that arrived. ASSERT, because a shorter block would make
    // that comparison read past its end.
    ASSERT_GE(run.block.size(), 300u);
    EXPECT_TRUE(std::equal(run.block.begin(), run.block.begin() + 300, Numbered(300).begin()));
}

TEST(TransferRead, ACompleteReadGivesExactlyTheReportedSize)
{
    struct Case {
        std::size_t size;
        std::size_t chunk;
    } const cases[] = { { 1, 64 }, { 248, 248 }, { 249, 248 }, { 4097, 248 }, { 4097, 100 } };
    // The pairs sit around the piece boundaries: 248 in pieces of 248 is one read, 249 needs a
    // second for a single byte, and 4097 in pieces of 100 takes 40 full reads and one of 97. A
    // last piece shorter than the others must neither be lost nor padded.
    for (const auto& c : cases) {
        sim::DeviceSettings s = DeviceWithBlock(Numbered(c.size));
        s.readChunk = c.chunk;
        ReadTransfer run(s);
        run.Run();
        EXPECT_EQ(run.outcome, TransferOutcome::Done) << c.size << "/" << c.chunk;
        EXPECT_EQ(run.block, Numbered(c.size)) << c.size << "/" << c.chunk;
        EXPECT_EQ(run.progress.Reports().Only("pos").back(), std::to_string(c.size)) << c.size << "/" << c.chunk;
    }
}

TEST(TransferRead, APortThatFailsMidwayEndsTheRunWithTheStepsTextAndThePortsReason)
{
    struct Case {
        char command;
        std::string status;
    } const cases[] = {
        { 'I', "Erro identificando equipamento!" },
        { 'R', "Erro lendo configurações!" },
    };
    for (const auto& c : cases) {
        // For reads the port goes at the second request, when one piece is already in; for the
        // identification at the first, as a run makes only one.
        ReadTransfer run(DeviceWithBlock(Numbered(192)),
                         { { sim::FaultKind::Hangup, c.command, c.command == 'R' ? 2 : 1 } });
        run.Run();
        EXPECT_EQ(run.outcome, TransferOutcome::Failed) << c.command;
        EXPECT_EQ(run.LastStatus(), c.status) << c.command;
        // The failure must be the last report, so nothing more is tried on a port that is gone.
        EXPECT_EQ(run.progress.Log().back(), "erro") << c.command;
        // The hang-up may meet the request's write or the reply's read.
        EXPECT_THAT(run.progress.Cause(),
                    testing::MatchesRegex("Unable to (read from|write to) com port: Input/output error"))
            << c.command;
    }
}

TEST(TransferWrite, WritesTheWholeBlockIn128BytePiecesThenSaves)
{
    WriteTransfer run(300);
    run.Run(Numbered(300));
    EXPECT_EQ(run.outcome, TransferOutcome::Done);
    // 300 bytes go out as 128, 128 and 44, each piece addressed by its offset in the block. Unlike
    // in a read, the tool sets the piece size here.
    EXPECT_EQ(WrittenPieces(run.connection.Device()), (Pieces { { 0, 128 }, { 128, 128 }, { 256, 44 } }));
    EXPECT_EQ(run.connection.Device().SavedBlock(), Numbered(300));
    // One save for the whole block, not one for each piece.
    EXPECT_EQ(run.Saves(), 1u);
    EXPECT_EQ(run.progress.Log(),
              (Strings { "status Identificando equipamento...", "status Gravando configurações...", "max 300", "pos 0",
                         "pos 128", "pos 256", "pos 300", "status Salvando as configurações...", "concluir" }));
}

TEST(TransferWrite, BlockSizesAtThePieceBoundaries)
{
    struct Case {
        std::size_t size;
        // 128 bytes fill one piece exactly, and 129 need a second piece of a single byte. An empty
        // block sends no piece but is still saved once, and the run counts as done.
        std::size_t pieces;
    } const cases[] = { { 128, 1 }, { 129, 2 }, { 1, 1 }, { 0, 0 } };
    for (const auto& c : cases) {
        WriteTransfer run(c.size);
        run.Run(Numbered(c.size));
        EXPECT_EQ(run.outcome, TransferOutcome::Done) << c.size;
        EXPECT_EQ(WrittenPieces(run.connection.Device()).size(), c.pieces) << c.size;
        EXPECT_EQ(run.Saves(), 1u) << c.size;
        EXPECT_EQ(run.connection.Device().SavedBlock(), Numbered(c.size)) << c.size;
    }
}

TEST(TransferWrite, ADeviceReplacedByAnUnknownModelGetsNothingWritten)
{
    WriteTransfer run(300);
    // Changed when the connection is already open: the write identifies the device again itself
    // and does not rely on an earlier check.
    run.connection.Device().SetModel("KV38T-Z");
    run.Run(Numbered(300));
    EXPECT_EQ(run.outcome, TransferOutcome::Failed);
    EXPECT_EQ(run.LastStatus(), "Equipamento desconhecido!");
    EXPECT_TRUE(WrittenPieces(run.connection.Device()).empty());
    EXPECT_EQ(run.Saves(), 0u);
}

// The cases every level of the tool runs; here the sequence's outcome, its
// failed step and what was requested up to it.
TEST(TransferFaults, EveryFaultAtAnExchangeOfAReadEndsTheRunInItsStep)
{
    for (const FaultCase& c : ReadFaultCases()) {
        ReadTransfer run(DeviceWithBlock(Numbered(ReadCaseBlockSize)), { c.fault });
        run.Run();
        EXPECT_EQ(run.outcome, TransferOutcome::Failed) << c.Name();
        // ASSERT, because the next line reads through the optional and has no meaning without a
        // failure.
        ASSERT_TRUE(run.progress.Failure()) << c.Name();
        EXPECT_EQ(run.progress.Failure()->step, c.failedStep) << c.Name();
        EXPECT_EQ(run.LastStatus(), FailedStepText(c.failedStep)) << c.Name();
        EXPECT_EQ(run.progress.Log().back(), "erro") << c.Name();
        // The device records the request it then answers badly, so a fault at the third read
        // leaves three read requests. A fault at the identification leaves none.
        const std::size_t reads = c.fault.command == 'R' ? static_cast<std::size_t>(c.fault.occurrence) : 0;
        EXPECT_EQ(ReadAddresses(run.connection.Device()).size(), reads) << c.Name();
    }
}

TEST(TransferWrite, FailuresEndTheRunAndNothingIsSavedAfterAFailedPiece)
{
    for (const FaultCase& c : WriteFaultCases()) {
        WriteTransfer run(WriteCaseBlockSize, { c.fault });
        run.Run(Numbered(WriteCaseBlockSize));
        EXPECT_EQ(run.outcome, TransferOutcome::Failed) << c.Name();
        ASSERT_TRUE(run.progress.Failure()) << c.Name();
        EXPECT_EQ(run.progress.Failure()->step, c.failedStep) << c.Name();
        EXPECT_EQ(run.LastStatus(), FailedStepText(c.failedStep)) << c.Name();
        EXPECT_EQ(run.progress.Log().back(), "erro") << c.Name();
        // Each case states how many pieces the device received up to its fault, and whether the
        // run got as far as asking for the save. Only faults at the save itself may show a save
        // request.
        EXPECT_EQ(WrittenPieces(run.connection.Device()).size(), c.piecesSent) << c.Name();
        EXPECT_EQ(run.Saves(), c.saved ? 1u : 0u) << c.Name();
    }
}

TEST(TransferWrite, ADeviceReportingAnotherSizeGetsNothingWritten)
{
    // One byte less and one byte more than the block: the sizes must be equal, a device with room
    // to spare is refused as well. The step reported is writing, not identifying, since the device
    // itself is a known one.
    for (const std::size_t deviceSize : { 299u, 301u }) {
        WriteTransfer run(deviceSize);
        run.Run(Numbered(300));
        EXPECT_EQ(run.outcome, TransferOutcome::Failed) << deviceSize;
        EXPECT_EQ(run.LastStatus(), "Erro gravando configurações!") << deviceSize;
        EXPECT_TRUE(WrittenPieces(run.connection.Device()).empty()) << deviceSize;
        EXPECT_EQ(run.Saves(), 0u) << deviceSize;
    }
}

// 300 bytes: the identification, pieces of 128, 128 and 44, the save.
TEST(TransferWrite, AStopEndsTheRunBeforeTheNextExchangeAndACutWriteIsNeverSaved)
{
    const struct {
        // The exchanges count from 1: the identification, the three pieces, the save. Stopping
        // before number 4 therefore leaves the identification and two pieces done, and before
        // number 5 all three pieces sent but not saved.
        int before;
        std::size_t pieces;
    } cases[] = { { 1, 0 }, { 2, 0 }, { 3, 1 }, { 4, 2 }, { 5, 3 } };
    for (const auto& c : cases) {
        WriteTransfer run(300);
        run.checks.StopBeforeExchange = c.before;
        run.Run(Numbered(300));
        EXPECT_EQ(run.outcome, TransferOutcome::Stopped) << c.before;
        // Stopping before the first exchange must leave the line unused, without even an
        // identification.
        EXPECT_EQ(run.connection.Device().Requests('I').size(), c.before > 1 ? 1u : 0u) << c.before;
        EXPECT_EQ(WrittenPieces(run.connection.Device()).size(), c.pieces) << c.before;
        EXPECT_EQ(run.Saves(), 0u) << c.before;
        // A stop is neither a failure nor an end: the log must hold no report of either kind, and
        // only the outcome tells that the run was stopped.
        const Strings& log = run.progress.Log();
        EXPECT_TRUE(std::find(log.begin(), log.end(), "erro") == log.end()) << c.before;
        EXPECT_TRUE(std::find(log.begin(), log.end(), "concluir") == log.end()) << c.before;
    }
}

TEST(TransferRead, AStopEndsTheRunBeforeTheNextRead)
{
    ReadTransfer run(DeviceWithBlock(Numbered(192)));
    // Exchange 3 is the second read, after the identification and the read at 0. One piece of 64
    // bytes is in, and its position is the last report.
    run.checks.StopBeforeExchange = 3;
    run.Run();
    EXPECT_EQ(run.outcome, TransferOutcome::Stopped);
    EXPECT_EQ(ReadAddresses(run.connection.Device()), (std::vector<std::uint32_t> { 0 }));
    EXPECT_EQ(run.progress.Log().back(), "pos 64");
}

TEST(TransferWrite, ARefusedDeviceGetsNothingAfterItsIdentification)
{
    WriteTransfer run(300);
    run.checks.Refuse = true;
    run.Run(Numbered(300));
    EXPECT_EQ(run.outcome, TransferOutcome::Refused);
    // ASSERT, because front() on an empty list is undefined.
    ASSERT_EQ(run.checks.Offered().size(), 1u);
    const DeviceIdentity& offered = run.checks.Offered().front();
    EXPECT_EQ(offered.Modelo, "KV38T-B");
    EXPECT_EQ(offered.Versao, "2.01");
    EXPECT_EQ(offered.VersaoConfig, 1);
    EXPECT_EQ(offered.Tamanho, 300u);
    // The record holds both directions, so two entries are the identification's request and its
    // reply, and nothing after them.
    EXPECT_EQ(run.connection.Device().Record().size(), 2u);
    // A refusal is silent, like a stop: no failure and no end is reported, not even the start of
    // the writing step.
    EXPECT_EQ(run.progress.Log(), Strings { "status Identificando equipamento..." });
}

TEST(TransferIdentify, TheCheckAloneEndsDoneWithTheIdentity)
{
    sim::DeviceSettings s = DeviceWithBlock(Numbered(77));
    s.model = "KV38T-M";
    // The device sends single-byte text: 0xE7 is ç in Latin-1. The identity must hold it as UTF-8,
    // as the comparison with the literal below shows.
    s.version = "V\xE7";
    s.layoutVersion = 0;
    SimulatedConnection connection(s);
    RecordingProgress progress;
    // Made without checks, so there is nothing to stop this run or refuse the device.
    Transfer transfer(connection.protocolo, progress);
    EXPECT_EQ(transfer.Identify(), TransferOutcome::Done);
    EXPECT_EQ(transfer.Identity().Modelo, "KV38T-M");
    EXPECT_EQ(transfer.Identity().Versao, "Vç");
    EXPECT_EQ(transfer.Identity().VersaoConfig, 0);
    EXPECT_EQ(transfer.Identity().Tamanho, 77u);
    // Called alone, the identification reports the end of the run itself. Within a read or a write
    // the same step is followed by the next one, and the end is reported once, after the last.
    EXPECT_EQ(progress.Log(), (Strings { "status Identificando equipamento...", "concluir" }));
    EXPECT_EQ(connection.Device().Record().size(), 2u);
}

namespace {

using Failure = std::optional<TransferFailure>;

// The failure a read reported, copied out before the run and its device go; empty when the run did
// not fail, which the caller must check before using it.
Failure ReadFailure(sim::DeviceSettings settings, const std::vector<sim::Fault>& faults = {})
{
    ReadTransfer run(std::move(settings), faults);
    run.Run();
    return run.progress.Failure();
}

Failure WriteFailure(std::size_t deviceSize, const std::vector<sim::Fault>& faults = {})
{
    WriteTransfer run(deviceSize, faults);
    // The block is 300 bytes whatever the device's size, so any other deviceSize gives the failure
    // for a changed size.
    run.Run(Numbered(300));
    return run.progress.Failure();
}

// The identification check against a device whose reply is scripted byte
// for byte.
Failure FakeIdentificationFailure(const Bytes& reply)
{
    // The layers are built from the port upwards and destroyed in the reverse order, so none
    // outlives the one it refers to. The reply is queued before the link opens and asks for it.
    FakeSerialDevice port;
    port.AddReply(reply);
    ZqProtocoloLow link(&port);
    link.Abrir();
    ZqProtocolo protocolo(link);
    RecordingProgress progress;
    Transfer(protocolo, progress).Identify();
    return progress.Failure();
}

// 300 bytes give five reads and three pieces, enough to place a fault at a first, middle or last
// exchange. Model and layout can be varied for the identification cases.
sim::DeviceSettings Device300(const std::string& model = "KV38T-B", std::uint8_t layout = 1)
{
    sim::DeviceSettings s = DeviceWithBlock(Numbered(300));
    s.model = model;
    s.layoutVersion = layout;
    return s;
}

}

// 300 bytes: reads at 0, 64, 128, 192 and 256; pieces at 0, 128 and 256.
TEST(TransferFailure, EachFailureNamesItsStepWhatWentWrongAndWhere)
{
    using sim::FaultKind;
    sim::DeviceSettings huge = Device300();
    huge.reportedSize = 0x80000000u;
    // An identification reply cut short: the letter, the length, the model "KV", the version "2",
    // each ended by a zero, layout 1, and then three bytes of a size that needs four.
    Bytes sizeCut { 'i', 0, 'K', 'V', 0, '2', 0, 1, 0, 0, 1 };
    // The length counts what follows the first two bytes, here 9, and is set before the CRC is
    // appended, so it leaves the CRC out. Length and CRC thus agree with the bytes present, and
    // the missing size byte is the only thing left to fail on.
    sizeCut[1] = static_cast<std::uint8_t>(sizeCut.size() - 2);
    WireFormat::AppendCrc(sizeCut);
    const struct {
        const char* name;
        std::function<Failure()> run;
        TransferStep step;
        FailureKind kind;
        // Set only for a failed exchange. A device turned away for its model, layout or size
        // answered properly, and a lost port gives a port error instead.
        std::optional<ExchangeFault> fault;
        // Where in the block it went wrong, for reads and pieces only: the fault's occurrence less
        // one, times 64 for a read or 128 for a piece. The third read is at 128, the third piece
        // at 256.
        std::optional<std::uint32_t> address;
    } cases[] = {
        { "identification unanswered",
          [] {
              return ReadFailure(Device300(), { { FaultKind::NoAnswer, 'I', 1 } });
          },
          TransferStep::Identifying, FailureKind::ExchangeFailed, ExchangeFault::NoReply, std::nullopt },
        { "identification with a bad CRC",
          [] {
              return ReadFailure(Device300(), { { FaultKind::BadCrc, 'I', 1 } });
          },
          TransferStep::Identifying, FailureKind::ExchangeFailed, ExchangeFault::BadCrc, std::nullopt },
        { "identification whose size runs past the reply", [&] { return FakeIdentificationFailure(sizeCut); },
          TransferStep::Identifying, FailureKind::ExchangeFailed, ExchangeFault::BadLength, std::nullopt },
        { "unknown model", [] { return ReadFailure(Device300("KV38T-X")); }, TransferStep::Identifying,
          FailureKind::UnknownModel, std::nullopt, std::nullopt },
        { "layout 2", [] { return ReadFailure(Device300("KV38T-M", 2)); }, TransferStep::Identifying,
          FailureKind::UnsupportedLayout, std::nullopt, std::nullopt },
        { "a size the progress cannot count", [&] { return ReadFailure(huge); }, TransferStep::Reading,
          FailureKind::SizeTooLarge, std::nullopt, std::nullopt },
        { "read with a bad length",
          [] {
              return ReadFailure(Device300(), { { FaultKind::BadLength, 'R', 2 } });
          },
          TransferStep::Reading, FailureKind::ExchangeFailed, ExchangeFault::BadLength, 64 },
        { "read echoing another address",
          [] {
              return ReadFailure(Device300(), { { FaultKind::WrongAddress, 'R', 3 } });
          },
          TransferStep::Reading, FailureKind::ExchangeFailed, ExchangeFault::WrongAddress, 128 },
        { "read without data",
          [] {
              return ReadFailure(Device300(), { { FaultKind::EmptyRead, 'R', 2 } });
          },
          TransferStep::Reading, FailureKind::ExchangeFailed, ExchangeFault::NoData, 64 },
        { "read past the block's end",
          [] {
              return ReadFailure(Device300(), { { FaultKind::ReadPastEnd, 'R', 5 } });
          },
          TransferStep::Reading, FailureKind::ExchangeFailed, ExchangeFault::Overrun, 256 },
        { "port gone during a read",
          [] {
              return ReadFailure(Device300(), { { FaultKind::Hangup, 'R', 2 } });
          },
          TransferStep::Reading, FailureKind::PortFailed, std::nullopt, 64 },
        { "piece answered by another letter",
          [] {
              return WriteFailure(300, { { FaultKind::WrongLetter, 'W', 2 } });
          },
          TransferStep::Writing, FailureKind::ExchangeFailed, ExchangeFault::WrongLetter, 128 },
        { "last piece unanswered",
          [] {
              return WriteFailure(300, { { FaultKind::NoAnswer, 'W', 3 } });
          },
          TransferStep::Writing, FailureKind::ExchangeFailed, ExchangeFault::NoReply, 256 },
        { "another size when writing", [] { return WriteFailure(301); }, TransferStep::Writing,
          FailureKind::SizeChanged, std::nullopt, std::nullopt },
        { "save with a bad CRC",
          [] {
              return WriteFailure(300, { { FaultKind::BadCrc, 'S', 1 } });
          },
          TransferStep::Saving, FailureKind::ExchangeFailed, ExchangeFault::BadCrc, std::nullopt },
        { "port gone during the save",
          [] {
              return WriteFailure(300, { { FaultKind::Hangup, 'S', 1 } });
          },
          TransferStep::Saving, FailureKind::PortFailed, std::nullopt, std::nullopt },
    };
    // The scripted reply and the oversized device are captured by reference by their cases, so the
    // runs must take place here, while both still exist.
    for (const auto& c : cases) {
        const Failure failure = c.run();
        // ASSERT leaves the whole test at the first case without a failure, since the checks below
        // read through it.
        ASSERT_TRUE(failure.has_value()) << c.name;
        EXPECT_EQ(failure->step, c.step) << c.name;
        EXPECT_EQ(failure->kind, c.kind) << c.name;
        EXPECT_EQ(failure->address, c.address) << c.name;
        // Details of the exchange must be there exactly when the case expects an exchange fault,
        // so a stray one is caught as well as a missing one.
        EXPECT_EQ(failure->exchange.has_value(), c.fault.has_value()) << c.name;
        if (failure->exchange) {
            EXPECT_EQ(failure->exchange->fault, c.fault) << c.name;
            // The address is held twice, in the failure and in its exchange, and both must agree.
            EXPECT_EQ(failure->exchange->address, c.address) << c.name;
            // Whatever came back is kept, so that nothing did only when nothing came.
            EXPECT_EQ(failure->exchange->received.empty(), c.fault == ExchangeFault::NoReply) << c.name;
        }
        // Only an error raised by the port brings a text of its own; the other kinds are told by
        // their step, kind and fault.
        EXPECT_EQ(failure->cause.empty(), c.kind != FailureKind::PortFailed) << c.name;
        // The port's error keeps what it means, not only its text.
        EXPECT_EQ(failure->port.has_value(), c.kind == FailureKind::PortFailed) << c.name;
        if (failure->port) {
            EXPECT_EQ(failure->port->kind, PortErrorKind::Failed) << c.name;
            EXPECT_NE(failure->port->systemError, 0) << c.name;
        }
    }
}

TEST(TransferFailure, TheSequenceKeepsTheFailureItReported)
{
    // Only the third read is spoiled, so the same connection can be used again for the second run
    // below.
    SimulatedConnection connection(Device300(), { { sim::FaultKind::BadCrc, 'R', 3 } });
    RecordingProgress progress;
    std::vector<std::uint8_t> block;
    Transfer transfer(connection.protocolo, progress);
    EXPECT_EQ(transfer.Read(block), TransferOutcome::Failed);
    ASSERT_TRUE(transfer.Failure().has_value());
    EXPECT_EQ(transfer.Failure()->exchange->fault, ExchangeFault::BadCrc);
    // The last record entry is the spoiled reply as the device sent it. The failure must keep
    // those bytes unchanged, wrong CRC included.
    EXPECT_EQ(transfer.Failure()->exchange->received, connection.Device().Record().back().bytes);
    EXPECT_EQ(transfer.Failure()->address, progress.Failure()->address);
    // A new run on the same object starts clean: after a success the earlier failure must be gone,
    // or a caller would take it for the new run's.
    EXPECT_EQ(transfer.Identify(), TransferOutcome::Done);
    EXPECT_FALSE(transfer.Failure().has_value());
}
