// Every fault the simulator can inject, at every exchange of a read run and
// of a write run (the cases every level of the tool runs): the run ends in
// the failed step's red text, with OK enabled, and a write that failed
// before the save never saves.

#include "support/FaultCases.h"
#include "support/WorkerRuns.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

using namespace std::chrono_literals;

namespace {

// No fault may keep a run going much beyond the 500 ms of a read that gets
// no answer; this bound only catches a run that hangs or retries.
constexpr auto Hanging = 5s;

template <typename Run>
void ExpectFailed(Run& run, const FaultCase& c, std::chrono::steady_clock::duration took)
{
    const std::string name = c.Name();
    EXPECT_EQ(run.result, mrCancel) << name;
    EXPECT_EQ(run.LastStatus(), FailedStepText(c.failedStep)) << name;
    EXPECT_EQ(run.probe.Log().back(), "erro") << name;
    EXPECT_TRUE(run.probe.OkEnabledAtError()) << name;
    EXPECT_EQ(run.probe.StatusColourAtError(), QColor(Qt::red)) << name;
    EXPECT_LT(took, Hanging) << name;
}

}

TEST(FaultMatrix, EveryFaultAtEveryExchangeOfARead)
{
    for (const FaultCase& c : ReadFaultCases()) {
        sim::DeviceSettings s;
        s.block = Bytes(ReadCaseBlockSize, 0x42);
        ReadRun run(s, { c.fault });
        const auto start = std::chrono::steady_clock::now();
        run.Run();
        ExpectFailed(run, c, std::chrono::steady_clock::now() - start);
    }
}

TEST(FaultMatrix, EveryFaultAtEveryExchangeOfAWrite)
{
    for (const FaultCase& c : WriteFaultCases()) {
        WriteRun run(WriteCaseBlockSize, { c.fault });
        const auto start = std::chrono::steady_clock::now();
        run.Run(Bytes(WriteCaseBlockSize, 0x42));
        ExpectFailed(run, c, std::chrono::steady_clock::now() - start);
        EXPECT_EQ(WrittenPieces(run.connection.Device()).size(), c.piecesSent) << c.Name();
        EXPECT_EQ(run.Saves(), c.saved ? 1u : 0u) << c.Name();
    }
}
