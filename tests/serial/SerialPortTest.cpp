/*
 * Drives a SerialPort on the slave side of a pseudo-terminal while the test acts as the device on
 * the master side, so reads, writes and settings pass through the system's own terminal layer. The
 * read tests hand a PtyPeer to shared checks, which ask it for replies and read them back through
 * its port. The remaining tests open, close or misuse ports directly and compare the text of the
 * error raised. A port needs its lock folder set before it is opened, because opening takes the
 * lock.
 */
#include "platform/serial/SerialPort.h"
#include "platform/serial/SerialPortError.h"
#include "platform/serial/posix/PseudoTerminalLinks.h"
#include "support/DeviceLink.h"
#include "support/PortCalls.h"
#include "support/PtyPair.h"
#include "support/ReadRuleChecks.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <termios.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Lock files go to a folder of the test's own.
struct OpenPort {
    // The order matters: the port is built from the terminal's path, and as the last member it is
    // destroyed first, while the terminal and the lock folder still exist.
    TempFolder locks;
    PtyPair pty;
    SerialPort port { pty.SlavePath() };
    OpenPort()
    {
        port.SetLockFolder(locks.Path());
        port.Open();
    }
};

// The pseudo-terminal's master sends what the read rule is checked with;
// what comes with a delay comes from a thread of its own.
class PtyPeer final : public ReadRulePeer {
public:
    // The sending thread uses open_ through this, so it must end before the members go; destroying
    // a thread that is still joinable would also terminate the program.
    ~PtyPeer() override
    {
        if (sender_.joinable())
            sender_.join();
    }

    SerialPort& Port() override { return open_.port; }

    void SendSplitReply() override
    {
        Later([this] {
            open_.pty.Send({ 1, 2, 3 });
            // The pause is four times the 30 ms of silence that end a read, so a read that has
            // taken 1, 2, 3 ends before 4, 5 arrive.
            std::this_thread::sleep_for(120ms);
            open_.pty.Send({ 4, 5 });
        });
    }

    void SendBurst() override
    {
        Bytes stream(300);
        // Values wrap after 255: index 256 holds 0 and index 299 holds 43, so a lost or repeated
        // byte shows as a break in the sequence.
        for (std::size_t i = 0; i < stream.size(); ++i)
            stream[i] = static_cast<std::uint8_t>(i);
        open_.pty.Send(stream);
    }

    void SendLateReply() override
    {
        Later([this] {
            std::this_thread::sleep_for(700ms);
            open_.pty.Send({ 0xAB });
            open_.pty.Send({ 0xCD });
        });
    }

private:
    // Good for one delayed send per peer: assigning to a thread that is still joinable terminates
    // the program.
    void Later(std::function<void()> send) { sender_ = std::thread(std::move(send)); }

    OpenPort open_;
    std::thread sender_;
};

}

TEST(SerialPort, ReadWithNothingArrivingReturnsZeroAfterTheTotalTimeout)
{
    PtyPeer p;
    ExpectNothingArrivingEndsAReadAfterTheTotalTimeout(p, 495ms);
}

// The tool's presence checks wait less than an exchange of the device's
// does; the rest of the read rule stays.
TEST(SerialPort, AShorterTotalTimeoutEndsAReadWithNothingSooner)
{
    TempFolder locks;
    PtyPair pty;
    SerialPort port(pty.SlavePath());
    port.SetLockFolder(locks.Path());
    port.SetReadTotal(150ms);
    port.Open();
    const auto start = std::chrono::steady_clock::now();
    std::uint8_t buffer[16];
    EXPECT_EQ(port.Read(buffer, sizeof buffer), 0u);
    const auto took = std::chrono::steady_clock::now() - start;
    // The lower bound leaves 5 ms for timer rounding. The upper one stays below the 495 ms used
    // for the default timeout, so a port that ignored SetReadTotal would fail here.
    EXPECT_GE(took, 145ms);
    EXPECT_LT(took, 480ms);
    pty.Send({ 7, 8 });
    // Two bytes do not fill the 16-byte buffer, so silence ends this read, and both bytes are
    // still returned.
    EXPECT_EQ(port.Read(buffer, sizeof buffer), 2u);
}

TEST(SerialPort, SilenceOfMoreThan30msEndsARead)
{
    PtyPeer p;
    ExpectSilenceEndsARead(p);
}

TEST(SerialPort, BytesBeyondTheMaximumStayForTheNextRead)
{
    PtyPeer p;
    ExpectBytesBeyondTheRoomStayForTheNextRead(p);
}

TEST(SerialPort, AReplyAfterATimedOutReadIsTakenByTheNextRead)
{
    PtyPeer p;
    ExpectALateReplyGoesToTheNextRead(p);
}

TEST(SerialPort, WritesReachTheLine)
{
    OpenPort p;
    const Bytes frame { 0x53, 0x00, 0x3D, 0x40 };
    EXPECT_EQ(p.port.Write(frame.data(), frame.size()), frame.size());
    EXPECT_EQ(p.pty.Drain(), frame);
}

TEST(SerialPort, ASecondOpeningIsRefusedAsBusy)
{
    OpenPort p;
    SerialPort other(p.pty.SlavePath());
    // With the same folder, the second port meets the first one's lock file. Error 16 is EBUSY.
    other.SetLockFolder(p.locks.Path());
    EXPECT_EQ(OpenError(other), "Unable to open com port (Error: 16)");
    EXPECT_FALSE(other.IsOpen());
}

TEST(SerialPort, ClosingReleasesThePortForTheNextOpening)
{
    OpenPort p;
    p.port.Close();
    // Closing a port that is already closed must do no harm.
    p.port.Close();
    SerialPort other(p.pty.SlavePath());
    other.SetLockFolder(p.locks.Path());
    EXPECT_EQ(OpenError(other), "opened");
}

TEST(SerialPort, AMissingPortIsRefusedWithItsErrorNumber)
{
    SerialPort missing("/dev/kv38t-no-such-port");
    EXPECT_EQ(OpenError(missing), "Unable to open com port (Error: 2)");
}

TEST(SerialPort, ABareNameOpensTheDeviceOfThatNameInDev)
{
    if (getuid() != 0)
        GTEST_SKIP() << "needs root: a link in /dev";
    TempFolder locks;
    PtyPair pty;
    const DeviceLink link(UniqueName("ttyKV38Tbare-"), pty.SlavePath());
    SerialPort port(link.Name());
    port.SetLockFolder(locks.Path());
    ASSERT_EQ(OpenError(port), "opened");
    // Locked under that name in /dev, as a program that picked the full path
    // locks it.
    EXPECT_TRUE(std::filesystem::exists(locks / ("LCK.." + link.Name())));
    const Bytes frame { 0x49, 0x43 };
    port.Write(frame.data(), frame.size());
    EXPECT_EQ(pty.Drain(), frame);
}

TEST(SerialPort, AFileThatIsNoTerminalIsRefused)
{
    TempFolder locks;
    SerialPort notATerminal("/dev/null");
    notATerminal.SetLockFolder(locks.Path());
    // Error 25 is ENOTTY: /dev/null exists and can be opened, but it has no terminal settings.
    EXPECT_EQ(OpenError(notATerminal), "Unable to open com port (Error: 25)");
}

TEST(SerialPort, OpeningAnOpenPortDoesNothing)
{
    OpenPort p;
    // A real second opening would be refused with error 16, and the exception would fail the test.
    p.port.Open();
    EXPECT_TRUE(p.port.IsOpen());
}

TEST(SerialPort, UseOfAClosedPortRaisesAnError)
{
    SerialPort port("/dev/null");
    std::uint8_t b = 0;
    EXPECT_THROW(port.Write(&b, 1), SerialPortError);
    EXPECT_THROW(port.Read(&b, 1), SerialPortError);
}

TEST(SerialPort, AHungUpLineRaisesAReadError)
{
    OpenPort p;
    p.pty.HangUp();
    std::uint8_t b[4];
    try {
        p.port.Read(b, sizeof b);
        // A return of 0 would look like a timed-out read, so a hang-up has to arrive as an
        // exception.
        FAIL() << "read returned";
    } catch (const SerialPortError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to read from com port: Input/output error");
    }
}

TEST(SerialPort, ClosingGivesTheTerminalBackItsSettings)
{
    PtyPair pty;
    // Settings belong to the terminal, not to a descriptor, so this one sees what the port
    // changes. O_NOCTTY keeps the terminal from becoming the test's controlling terminal.
    const int own = open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(own, 0);
    termios before {};
    ASSERT_EQ(tcgetattr(own, &before), 0);
    cfsetspeed(&before, B9600);
    before.c_lflag |= ICANON | ECHO;
    // The size bits are cleared first because they form one field: CS7 (octal 40) or-ed onto CS8
    // (octal 60) would stay CS8.
    before.c_cflag = (before.c_cflag & ~CSIZE) | CS7 | PARENB;
    ASSERT_EQ(tcsetattr(own, TCSANOW, &before), 0);
    // Read back because tcsetattr succeeds even if only some of the changes were made; the later
    // comparison needs what the terminal really holds.
    ASSERT_EQ(tcgetattr(own, &before), 0);

    TempFolder locks;
    SerialPort port(pty.SlavePath());
    port.SetLockFolder(locks.Path());
    port.Open();
    termios opened {};
    ASSERT_EQ(tcgetattr(own, &opened), 0);
    // Shows that opening did change the settings; otherwise finding the old ones after closing
    // would prove nothing.
    EXPECT_EQ(cfgetospeed(&opened), B19200);
    EXPECT_FALSE(opened.c_lflag & ICANON);
    port.Close();

    termios after {};
    ASSERT_EQ(tcgetattr(own, &after), 0);
    EXPECT_EQ(cfgetospeed(&after), B9600);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    close(own);
}

TEST(SerialPort, APseudoTerminalNeedsNoDirectionControl)
{
    OpenPort p;
    EXPECT_EQ(p.port.Direction(), DirectionMode::None);
}

TEST(PseudoTerminalLinks, OnlyLinksToPseudoTerminalsAreTakenFromTheFolder)
{
    TempFolder folder;
    PtyPair pty;
    ASSERT_EQ(symlink(pty.SlavePath().c_str(), (folder / "ttyVirtual").c_str()), 0);
    // Each of the next three entries fails in its own way: a link to a device that is no
    // pseudo-terminal, a link to nothing, and a file that is no link.
    ASSERT_EQ(symlink("/dev/null", (folder / "notASerialPort").c_str()), 0);
    ASSERT_EQ(symlink("/nowhere/at/all", (folder / "dangling").c_str()), 0);
    std::ofstream(folder / "plainFile") << "x";
    // The result is the link's own path inside the folder, not the terminal it leads to.
    EXPECT_EQ(PseudoTerminalLinks(folder.Path().string()),
              std::vector<std::string> { (folder / "ttyVirtual").string() });
}
