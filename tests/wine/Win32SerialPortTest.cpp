// The Win32 serial port on a COM port that leads to the line peer on Linux
// (LineCues.h): the read rule with real timing, writes, names, errors, and
// the settings it gives the port and gives back.

#include "LineCues.h"
#include "OpenPort.h"
#include "RunningUnderWine.h"
#include "TestPort.h"
#include "platform/serial/SerialPort.h"
#include "platform/serial/SerialPortError.h"
#include "support/PortCalls.h"
#include "support/ReadRuleChecks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>
#include <windows.h>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The port is opened in the constructor, so a refused opening throws before the test that declares
// one gets any further.
struct OpenPort {
    SerialPort port { TestPort() };
    OpenPort() { port.Open(); }
};

// ASSERT_EQ returns from this function only: a cue that was not written is recorded as a failure,
// but the calling test runs on.
void Cue(SerialPort& port, std::uint8_t cue)
{
    ASSERT_EQ(port.Write(&cue, 1), 1u);
}

// The line peer sends what the read rule is checked with, on its cue.
class LinePeer final : public ReadRulePeer {
public:
    SerialPort& Port() override { return open_.port; }
    void SendSplitReply() override { Cue(open_.port, LineCues::SplitReply); }
    void SendBurst() override
    {
        // A burst of another size stops the build here instead of failing a read at run time.
        static_assert(LineCues::BurstSize == 300);
        Cue(open_.port, LineCues::Burst);
    }
    void SendLateReply() override { Cue(open_.port, LineCues::LateReply); }

private:
    OpenPort open_;
};

// A handle of the test's own on the port, closed with this object.
struct RawHandle {
    HANDLE handle = CreateFileA((R"(\\.\)" + TestPort()).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ~RawHandle() { CloseHandle(handle); }

    DCB State() const
    {
        DCB dcb {};
        // GetCommState expects the structure's size to be filled in before the call.
        dcb.DCBlength = sizeof dcb;
        EXPECT_TRUE(GetCommState(handle, &dcb)) << GetLastError();
        return dcb;
    }
};

}

TEST(Win32SerialPort, ReadWithNothingArrivingReturnsZeroAfterTheTotalTimeout)
{
    LinePeer p;
    ExpectNothingArrivingEndsAReadAfterTheTotalTimeout(p, 450ms);
}

TEST(Win32SerialPort, SilenceOfMoreThan30msEndsARead)
{
    LinePeer p;
    ExpectSilenceEndsARead(p);
}

TEST(Win32SerialPort, BytesBeyondTheMaximumStayForTheNextRead)
{
    LinePeer p;
    ExpectBytesBeyondTheRoomStayForTheNextRead(p);
}

TEST(Win32SerialPort, AReplyAfterATimedOutReadIsTakenByTheNextRead)
{
    LinePeer p;
    ExpectALateReplyGoesToTheNextRead(p);
}

TEST(Win32SerialPort, WritesReachTheLine)
{
    // The frame is expected back on the same port, so one comparison covers both the way out and
    // the way in; it takes a peer that returns what it receives.
    OpenPort p;
    const Bytes frame { 0x53, 0x00, 0x3D, 0x40 };
    EXPECT_EQ(p.port.Write(frame.data(), frame.size()), frame.size());
    EXPECT_EQ(ReadOnce(p.port), frame);
}

TEST(Win32SerialPort, APortOpensByItsPlainNameOrWithTheDeviceNamespace)
{
    for (const std::string& name : { TestPort(), R"(\\.\)" + TestPort() }) {
        // The port is local to one pass, so the first is destroyed before the same port is opened
        // under its other name.
        SerialPort port(name);
        ASSERT_EQ(OpenError(port), "opened") << name;
        const Bytes probe { 0x42 };
        port.Write(probe.data(), probe.size());
        EXPECT_EQ(ReadOnce(port), probe) << name;
    }
}

TEST(Win32SerialPort, AMissingPortIsRefusedWithItsErrorNumber)
{
    for (const char* name : { "COM250", R"(\\.\COM250)" }) {
        SerialPort missing(name);
        // Error 2 is the system's ERROR_FILE_NOT_FOUND. Both spellings of the name must lead to
        // the same message.
        EXPECT_EQ(OpenError(missing), "Unable to open com port (Error: 2)") << name;
        EXPECT_FALSE(missing.IsOpen());
        // OpenError gives only a text; this second attempt gets at the exception itself, for its
        // kind, number and holder.
        try {
            missing.Open();
        } catch (const SerialPortError& e) {
            EXPECT_EQ(e.Kind(), PortErrorKind::NotFound) << name;
            EXPECT_EQ(e.SystemError(), 2) << name;
            EXPECT_FALSE(e.Holder().has_value()) << name;
        }
    }
}

TEST(Win32SerialPort, ASecondOpeningIsRefusedAsInUse)
{
    if (RunningUnderWine())
        GTEST_SKIP() << "Wine does not refuse a second opening of a COM port";
    OpenPort p;
    SerialPort other(TestPort());
    // Error 5 is ERROR_ACCESS_DENIED, which Windows gives for a COM port that is already open.
    EXPECT_EQ(OpenError(other), "Unable to open com port (Error: 5)");
}

TEST(Win32SerialPort, OpeningAnOpenPortDoesNothing)
{
    OpenPort p;
    p.port.Open();
    EXPECT_TRUE(p.port.IsOpen());
    // The probe shows that the second Open() left a working port behind, not merely one that says
    // it is open.
    const Bytes probe { 0x42 };
    p.port.Write(probe.data(), probe.size());
    EXPECT_EQ(ReadOnce(p.port), probe);
}

TEST(Win32SerialPort, ClosingTwiceIsHarmlessAndReleasesThePort)
{
    OpenPort p;
    p.port.Close();
    p.port.Close();
    EXPECT_FALSE(p.port.IsOpen());
    SerialPort other(TestPort());
    EXPECT_EQ(OpenError(other), "opened");
}

TEST(Win32SerialPort, UseOfAClosedPortRaisesAnErrorOfItsOwnKindNamingTheOperation)
{
    // The two ways of not being open, never opened and closed again, must be refused alike.
    SerialPort neverOpened(TestPort());
    OpenPort closed;
    closed.port.Close();
    ExpectUseRefusedAsNotOpen(neverOpened);
    ExpectUseRefusedAsNotOpen(closed.port);
}

TEST(Win32SerialPort, APulledOutAdapterRaisesATransferError)
{
    OpenPort p;
    Cue(p.port, LineCues::HangUp);
    // Wine takes a read from a terminal whose other side has gone for an
    // empty one; the write after it fails.
    EXPECT_TRUE(ReadOnce(p.port).empty());
    const std::uint8_t b = 0x42;
    try {
        p.port.Write(&b, 1);
        FAIL() << "write returned";
    } catch (const SerialPortError& e) {
        const std::string message = e.what();
        const std::string prefix = "Unable to write to com port: ";
        // A search by rfind from position 0 can match only at the start, so 0 means that the
        // message begins with the prefix.
        EXPECT_EQ(message.rfind(prefix, 0), 0u) << message;
        // Some text on the cause must follow the prefix, and the next check rules out the
        // placeholder for an unknown error number.
        EXPECT_GT(message.size(), prefix.size()) << message;
        EXPECT_EQ(message.find("Unknown error"), std::string::npos) << message;
    }
}

TEST(Win32SerialPort, TheLineSettingsReachThePort)
{
    RawHandle raw;
    ASSERT_NE(raw.handle, INVALID_HANDLE_VALUE) << GetLastError();
    // The settings go to the test's own handle, so they can be read back without opening the port
    // a second time, which Windows refuses.
    ASSERT_EQ(ApplyLineSettings(raw.handle, SerialTimeouts::ReadTotal), 0u);
    const DCB dcb = raw.State();
    EXPECT_EQ(dcb.BaudRate, 19200u);
    EXPECT_EQ(dcb.ByteSize, 8);
    EXPECT_EQ(dcb.Parity, NOPARITY);
    EXPECT_EQ(dcb.StopBits, ONESTOPBIT);
    EXPECT_FALSE(dcb.fOutxCtsFlow);
    EXPECT_FALSE(dcb.fOutX);
    EXPECT_FALSE(dcb.fInX);
    COMMTIMEOUTS t {};
    ASSERT_TRUE(GetCommTimeouts(raw.handle, &t));
    // A read ends 30 ms after the last byte, or after 500 ms in all whatever its length, as its
    // multiplier is 0. A write gets 100 ms a byte plus 1000 ms: 1400 ms for 4 bytes.
    EXPECT_EQ(t.ReadIntervalTimeout, 30u);
    EXPECT_EQ(t.ReadTotalTimeoutMultiplier, 0u);
    EXPECT_EQ(t.ReadTotalTimeoutConstant, 500u);
    EXPECT_EQ(t.WriteTotalTimeoutMultiplier, 100u);
    EXPECT_EQ(t.WriteTotalTimeoutConstant, 1000u);
}

TEST(Win32SerialPort, ClosingGivesThePortBackAsItWasFound)
{
    // A pseudo-terminal keeps its speed, but always 8 data bits, no parity.
    {
        // The inner block closes this handle before the port is opened below; it holds the port
        // exclusively.
        RawHandle raw;
        ASSERT_NE(raw.handle, INVALID_HANDLE_VALUE) << GetLastError();
        // Starting from the state just read changes the speed alone and leaves the other fields as
        // they were.
        DCB other = raw.State();
        other.BaudRate = CBR_9600;
        ASSERT_TRUE(SetCommState(raw.handle, &other)) << GetLastError();
    }
    {
        OpenPort p;
        // Wine lets a second handle look at the open port.
        if (RunningUnderWine()) {
            EXPECT_EQ(RawHandle().State().BaudRate, 19200u);
        }
    }
    // 9600 was set before the opening and 19200 was used during it, so finding 9600 again shows
    // that closing put back the earlier state.
    EXPECT_EQ(RawHandle().State().BaudRate, 9600u);
}

TEST(Win32SerialPort, APortWhoseRtsCannotBeSwitchedRunsWithoutDirectionControl)
{
    if (!RunningUnderWine())
        GTEST_SKIP() << "the direction mode depends on the adapter's driver";
    // Wine refuses the RTS toggle and cannot switch RTS on a pseudo-terminal.
    OpenPort p;
    // Getting this far already shows that Open() did not throw over the refused RTS toggle.
    EXPECT_EQ(p.port.Direction(), DirectionMode::None);
}
