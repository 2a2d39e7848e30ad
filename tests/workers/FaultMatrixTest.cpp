// Every fault the simulator can inject, at every exchange of a read run and
// of a write run: the run ends in the failed step's red text, with OK
// enabled, and a write that failed before the save never saves.

#include "support/WorkerRuns.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

using namespace std::chrono_literals;

namespace {

constexpr sim::FaultKind EveryExchange[] = {
    sim::FaultKind::NoAnswer,  sim::FaultKind::BadCrc, sim::FaultKind::WrongLetter,
    sim::FaultKind::BadLength, sim::FaultKind::Hangup,
};
constexpr sim::FaultKind ReadRepliesOnly[] = {
    sim::FaultKind::WrongAddress,
    sim::FaultKind::EmptyRead,
    sim::FaultKind::ReadPastEnd,
};

struct Place {
    char command;
    int occurrence;
};

// 192 bytes in replies of 64: one identification and three reads.
constexpr Place ReadPlaces[] = { { 'I', 1 }, { 'R', 1 }, { 'R', 2 }, { 'R', 3 } };
// 300 bytes: one identification, pieces of 128, 128 and 44, one save.
constexpr Place WritePlaces[] = { { 'I', 1 }, { 'W', 1 }, { 'W', 2 }, { 'W', 3 }, { 'S', 1 } };

std::string FailureText(char command)
{
    switch (command) {
    case 'I':
        return "Erro identificando equipamento!";
    case 'R':
        return "Erro lendo configurações!";
    case 'W':
        return "Erro gravando configurações!";
    default:
        return "Erro salvando as configurações!";
    }
}

std::string Name(sim::FaultKind kind, Place place)
{
    return std::string(sim::FaultKindName(kind)) + " at " + place.command + std::to_string(place.occurrence);
}

// No fault may keep a run going much beyond the 500 ms of a read that gets
// no answer; this bound only catches a run that hangs or retries.
constexpr auto Hanging = 5s;

template <typename Run>
void ExpectFailed(Run& run, const std::string& name, char command, std::chrono::steady_clock::duration took)
{
    EXPECT_EQ(run.result, mrCancel) << name;
    EXPECT_EQ(run.LastStatus(), FailureText(command)) << name;
    EXPECT_EQ(run.probe.Log().back(), "erro") << name;
    EXPECT_TRUE(run.probe.OkEnabledAtError()) << name;
    EXPECT_EQ(run.probe.StatusColourAtError(), QColor(Qt::red)) << name;
    EXPECT_LT(took, Hanging) << name;
}

}

TEST(FaultMatrix, EveryFaultAtEveryExchangeOfARead)
{
    auto check = [](sim::FaultKind kind, Place place) {
        sim::DeviceSettings s;
        s.block = Bytes(192, 0x42);
        ReadRun run(s, { { kind, place.command, place.occurrence } });
        const auto start = std::chrono::steady_clock::now();
        run.Run();
        ExpectFailed(run, Name(kind, place), place.command, std::chrono::steady_clock::now() - start);
    };
    for (const auto kind : EveryExchange)
        for (const auto place : ReadPlaces)
            check(kind, place);
    for (const auto kind : ReadRepliesOnly)
        for (const auto place : ReadPlaces)
            if (place.command == 'R')
                check(kind, place);
}

TEST(FaultMatrix, EveryFaultAtEveryExchangeOfAWrite)
{
    for (const auto kind : EveryExchange) {
        for (const auto place : WritePlaces) {
            const std::string name = Name(kind, place);
            WriteRun run(300, { { kind, place.command, place.occurrence } });
            const auto start = std::chrono::steady_clock::now();
            run.Run(Bytes(300, 0x42));
            ExpectFailed(run, name, place.command, std::chrono::steady_clock::now() - start);
            const std::size_t piecesSent = place.command == 'I' ? 0 : place.command == 'W' ? place.occurrence : 3;
            EXPECT_EQ(WrittenPieces(run.connection.Device()).size(), piecesSent) << name;
            EXPECT_EQ(run.Saves(), place.command == 'S' ? 1u : 0u) << name;
        }
    }
}
