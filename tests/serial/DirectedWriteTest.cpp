// The order of a write's steps on a line whose transmitter is switched by
// RTS, against a line that records each step. Pseudo-terminals have no RTS,
// so this is where the order is seen.

#include "platform/serial/SerialPort.h"
#include "platform/serial/SerialPortError.h"
#include "platform/serial/posix/Rs485Direction.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

using Steps = std::vector<std::string>;

namespace {

// Stands in for the hardware and writes down each call in order, so a test can compare the whole
// sequence, including steps that must not occur.
class RecordingLine final : public TransmitLine {
public:
    // The results of the drains in turn; every drain after them succeeds.
    std::deque<int> drains;
    bool queueFails = false;
    Steps steps;

    void SetRts(bool on) override { steps.push_back(on ? "rts on" : "rts off"); }
    std::size_t Queue(const std::uint8_t*, std::size_t count) override
    {
        // Recorded before the failure is raised, so that the attempt itself appears among the
        // steps.
        steps.push_back("queue " + std::to_string(count));
        if (queueFails)
            throw std::runtime_error("port gone");
        return count;
    }
    // Returns 0 or an error number, as the write routine expects, and takes one scripted result
    // per call.
    int Drain() override
    {
        steps.push_back("drain");
        if (drains.empty())
            return 0;
        const int result = drains.front();
        drains.pop_front();
        return result;
    }
    void Pause(std::chrono::microseconds time) override { steps.push_back("pause " + std::to_string(time.count())); }
};

const std::uint8_t Frame[] = { 'I', 'C', 'F', 'G', 0x95, 0xFE };

}

// Ten bits at 19200 bits a second take 520.83 microseconds. The value has to be rounded up, as 520
// would let RTS drop within the last character; in whole microseconds 521 to 529 pass.
TEST(DirectedWrite, OneCharacterTimeIsTenBitsAt19200BitsASecond)
{
    EXPECT_GE(SerialTimeouts::CharacterTime * 19200, std::chrono::seconds(10));
    EXPECT_LT(SerialTimeouts::CharacterTime, std::chrono::microseconds(530));
}

TEST(DirectedWrite, RtsRisesBeforeTheBytesAndDropsACharacterAfterTheyLeft)
{
    const std::string pause = "pause " + std::to_string(SerialTimeouts::CharacterTime.count());
    // Two interrupted drains lead to three drain steps, the last of which succeeds. The pause
    // follows only that one, and only when RTS is switched here; in the other two modes neither
    // RTS nor the pause may appear.
    const struct {
        const char* name;
        DirectionMode mode;
        std::deque<int> drains;
        Steps steps;
    } cases[] = {
        { "RTS switched here", DirectionMode::RtsToggle, {}, { "rts on", "queue 6", "drain", pause, "rts off" } },
        { "a drain cut short by signals is repeated",
          DirectionMode::RtsToggle,
          { EINTR, EINTR },
          { "rts on", "queue 6", "drain", "drain", "drain", pause, "rts off" } },
        { "the driver switches", DirectionMode::Driver, { EINTR }, { "queue 6", "drain", "drain" } },
        { "no direction control", DirectionMode::None, {}, { "queue 6", "drain" } },
    };
    for (const auto& c : cases) {
        RecordingLine line;
        line.drains = c.drains;
        EXPECT_EQ(DirectedWrite(line, c.mode, Frame, sizeof Frame), sizeof Frame) << c.name;
        EXPECT_EQ(line.steps, c.steps) << c.name;
    }
}

// RTS must drop on every way out, or the transmitter would stay on and block the shared line. The
// character's pause is left out after an error.
TEST(DirectedWrite, AFailedWriteOrDrainDropsRtsAtOnceAndRaisesThePortsError)
{
    {
        RecordingLine line;
        // The interruption is retried, the input/output error is not; hence two drains and no
        // third.
        line.drains = { EINTR, EIO };
        try {
            DirectedWrite(line, DirectionMode::RtsToggle, Frame, sizeof Frame);
            ADD_FAILURE() << "a failed drain passed";
        } catch (const SerialPortError& e) {
            EXPECT_STREQ(e.what(), SerialPortError::TransferFailed("write to", EIO).what());
        }
        EXPECT_EQ(line.steps, (Steps { "rts on", "queue 6", "drain", "drain", "rts off" }));
    }
    {
        RecordingLine line;
        line.queueFails = true;
        // The line's own exception comes through with its type unchanged, after RTS has been
        // dropped.
        EXPECT_THROW(DirectedWrite(line, DirectionMode::RtsToggle, Frame, sizeof Frame), std::runtime_error);
        EXPECT_EQ(line.steps, (Steps { "rts on", "queue 6", "rts off" }));
    }
}
