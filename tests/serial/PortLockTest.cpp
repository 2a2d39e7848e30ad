// The lock files by which the serial port and other serial programs keep
// out of each other's way, on a pseudo-terminal, with a lock folder of the
// test's own.

#include "platform/serial/SerialPort.h"
#include "platform/serial/SerialPortError.h"
#include "platform/serial/posix/LockFile.h"
#include "support/DeviceLink.h"
#include "support/OrdinaryUser.h"
#include "support/PortCalls.h"
#include "support/PtyPair.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string Contents(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
}

void Write(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string Hdb(pid_t pid)
{
    char text[16];
    std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(pid));
    return text;
}

// A process number that was in use a moment ago and is free now.
pid_t GonePid()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

// Everything in the folder but the given names.
std::vector<std::string> Others(const fs::path& folder, const std::vector<std::string>& names)
{
    std::vector<std::string> others;
    for (const auto& entry : fs::directory_iterator(folder))
        if (std::find(names.begin(), names.end(), entry.path().filename().string()) == names.end())
            others.push_back(entry.path().filename().string());
    return others;
}

// Opens the port in a child process that, where the test runs as root,
// first becomes the user nobody: to it, a process of root's such as PID 1 is
// alive but may not be signalled.
std::string OpenErrorAsAnotherUser(SerialPort& port)
{
    return AsOrdinaryUser([&] { return OpenError(port); });
}

const std::string Busy = "Unable to open com port (Error: 16)";

class PortLockTest : public testing::Test {
protected:
    TempFolder locks;
    PtyPair pty;
    SerialPort port { pty.SlavePath() };

    PortLockTest() { port.SetLockFolder(locks.Path()); }

    // The terminal's lock, written out here rather than by the code under test.
    std::string LockName() const { return "LCK..pts_" + fs::path(pty.SlavePath()).filename().string(); }
    fs::path LockPath() const { return locks / LockName(); }
};

}

TEST_F(PortLockTest, WhileOpenTheLockNamesThisProcessAndItIsGoneAfterClosing)
{
    ASSERT_EQ(OpenError(port), "opened");
    EXPECT_EQ(Contents(LockPath()), Hdb(getpid()));
    struct stat lock {};
    ASSERT_EQ(lstat(LockPath().c_str(), &lock), 0);
    EXPECT_EQ(lock.st_mode & 07777, 0644u);
    EXPECT_TRUE(Others(locks.Path(), { LockName() }).empty());

    port.Close();
    EXPECT_FALSE(fs::exists(LockPath()));
    EXPECT_TRUE(fs::is_empty(locks.Path()));
}

TEST_F(PortLockTest, ALiveOtherOwnerRefusesThePortAndKeepsItsLock)
{
    for (const std::string& content : { Hdb(getppid()), "  " + std::to_string(getppid()) + " serial-monitor\n" }) {
        Write(LockPath(), content);
        EXPECT_EQ(OpenError(port), Busy) << content;
        EXPECT_FALSE(port.IsOpen());
        EXPECT_EQ(Contents(LockPath()), content);
    }
}

TEST_F(PortLockTest, ALiveProcessOfAnotherUserHoldsItsLockToo)
{
    // The lock folder as the system has it: everyone writes, the owner removes.
    fs::permissions(locks.Path(), fs::perms::all | fs::perms::sticky_bit);
    Write(LockPath(), Hdb(1));
    EXPECT_EQ(OpenErrorAsAnotherUser(port), Busy);
    EXPECT_EQ(Contents(LockPath()), Hdb(1));
}

TEST_F(PortLockTest, AStaleLockIsRemovedAndThePortOpens)
{
    Write(LockPath(), Hdb(GonePid()));
    ASSERT_EQ(OpenError(port), "opened");
    EXPECT_EQ(Contents(LockPath()), Hdb(getpid()));
}

TEST_F(PortLockTest, AStaleLockThatCannotBeRemovedLeavesThePortWithoutALockFile)
{
    if (getuid() != 0)
        GTEST_SKIP() << "only root can leave a lock that the test's user cannot remove";
    // Root's stale lock in the sticky folder, met by the user nobody.
    fs::permissions(locks.Path(), fs::perms::all | fs::perms::sticky_bit);
    const std::string stale = Hdb(GonePid());
    Write(LockPath(), stale);
    // The terminal itself may be closed to nobody.
    const std::string error = OpenErrorAsAnotherUser(port);
    EXPECT_TRUE(error == "opened" || error == "Unable to open com port (Error: 13)") << error;
    EXPECT_EQ(Contents(LockPath()), stale);
    EXPECT_TRUE(Others(locks.Path(), { LockName() }).empty());
}

TEST_F(PortLockTest, AFailedOpeningLeavesNoLockBehind)
{
    // Another program holds the terminal without a lock file of its own.
    const int holder = open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    EXPECT_EQ(OpenError(port), Busy);
    close(holder);
    EXPECT_TRUE(fs::is_empty(locks.Path()));

    SerialPort notATerminal("/dev/null");
    notATerminal.SetLockFolder(locks.Path());
    EXPECT_EQ(OpenError(notATerminal), "Unable to open com port (Error: 25)");
    EXPECT_TRUE(fs::is_empty(locks.Path()));
}

TEST_F(PortLockTest, ALockOnALinksTargetRefusesTheLink)
{
    const fs::path link = locks / "ttyVirtual";
    fs::create_symlink(pty.SlavePath(), link);
    Write(LockPath(), Hdb(getppid()));
    SerialPort throughLink(link);
    throughLink.SetLockFolder(locks.Path());
    EXPECT_EQ(OpenError(throughLink), Busy);

    fs::remove(LockPath());
    ASSERT_EQ(OpenError(throughLink), "opened");
    EXPECT_EQ(Contents(LockPath()), Hdb(getpid()));
}

TEST_F(PortLockTest, ASecondOpeningInThisProcessIsRefusedAndLeavesTheFirstsLock)
{
    ASSERT_EQ(OpenError(port), "opened");
    SerialPort other(pty.SlavePath());
    other.SetLockFolder(locks.Path());
    EXPECT_EQ(OpenError(other), Busy);
    EXPECT_EQ(Contents(LockPath()), Hdb(getpid()));
}

TEST_F(PortLockTest, ALockThatIsNoLongerItsOwnIsLeftOnClosing)
{
    ASSERT_EQ(OpenError(port), "opened");
    fs::remove(LockPath());
    Write(LockPath(), Hdb(getppid()));
    port.Close();
    EXPECT_EQ(Contents(LockPath()), Hdb(getppid()));
}

TEST_F(PortLockTest, WhereNoLockCanBeWrittenThePortOpensWithoutOne)
{
    port.SetLockFolder(locks / "missing");
    EXPECT_EQ(OpenError(port), "opened");
}

// What may lie at the lock's name besides a lock: each refuses the port at
// once (a FIFO opened for reading would block) and is left as it was.
struct Squatter {
    const char* what;
    void (*make)(const fs::path& at, const fs::path& folder);
    // The state that must not change.
    std::string (*state)(const fs::path& at, const fs::path& folder);
};

const Squatter Squatters[] = {
    { "symbolic link to a file",
      [](const fs::path& at, const fs::path& folder) {
          Write(folder / "target", Hdb(getpid()));
          fs::create_symlink(folder / "target", at);
      },
      [](const fs::path& at, const fs::path& folder) {
          return fs::read_symlink(at).string() + "|" + Contents(folder / "target");
      } },
    { "FIFO", [](const fs::path& at, const fs::path&) { ASSERT_EQ(mkfifo(at.c_str(), 0644), 0); },
      [](const fs::path& at, const fs::path&) { return std::to_string(fs::is_fifo(at)); } },
    { "folder", [](const fs::path& at, const fs::path&) { fs::create_directory(at); },
      [](const fs::path& at, const fs::path&) { return std::to_string(fs::is_directory(at)); } },
    { "text", [](const fs::path& at, const fs::path&) { Write(at, "locked by the modem\n"); },
      [](const fs::path& at, const fs::path&) { return Contents(at); } },
    { "number with letters", [](const fs::path& at, const fs::path&) { Write(at, "1234x\n"); },
      [](const fs::path& at, const fs::path&) { return Contents(at); } },
    { "empty file", [](const fs::path& at, const fs::path&) { Write(at, ""); },
      [](const fs::path& at, const fs::path&) { return std::to_string(fs::file_size(at)); } },
};

TEST_F(PortLockTest, WhatIsNoLockInTheLocksPlaceRefusesThePortAndIsLeftAlone)
{
    for (const Squatter& s : Squatters) {
        s.make(LockPath(), locks.Path());
        const std::string before = s.state(LockPath(), locks.Path());
        EXPECT_EQ(OpenError(port), Busy) << s.what;
        EXPECT_EQ(s.state(LockPath(), locks.Path()), before) << s.what;
        fs::remove_all(LockPath());
        fs::remove_all(locks / "target");
    }
}

TEST(LockFileName, IsThePathUnderDevWithItsFoldersJoinedByUnderscores)
{
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        { "/dev/ttyUSB0", "LCK..ttyUSB0" },
        { "/dev/pts/3", "LCK..pts_3" },
        { "/dev/serial/by-id/usb-FTDI_A1-if00-port0", "LCK..serial_by-id_usb-FTDI_A1-if00-port0" },
        { "/dev//ttyS0", "LCK..ttyS0" },
        { "/dev/", std::nullopt },
        { "/tmp/ttyVirtual", std::nullopt },
        { "/dev/../tmp/ttyVirtual", std::nullopt },
        { "ttyUSB0", std::nullopt },
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(LockFileName(path), name) << path;
}

TEST(LockOwner, IsTheFirstTokenAsAPositiveNumber)
{
    const std::pair<std::string, std::optional<pid_t>> cases[] = {
        { "      1234\n", 1234 },
        { "1234", 1234 },
        { "\t 77 minicom user\n", 77 },
        { "2147483647\n", 2147483647 },
        { "", std::nullopt },
        { "   \n", std::nullopt },
        { "12ab\n", std::nullopt },
        { "-5\n", std::nullopt },
        { "0\n", std::nullopt },
        { "+12\n", std::nullopt },
        { "99999999999\n", std::nullopt },
        { std::string("\x04\xd2\x00\x00", 4), std::nullopt },
    };
    for (const auto& [content, pid] : cases)
        EXPECT_EQ(LockOwner(content), pid) << content;
}

namespace {

// A lock of another program's under a name other than the port's own, and
// whether it keeps the port from opening.
struct OtherLock {
    std::string what;
    std::string name;
    std::string content;
    bool refuses;
};

// Opens the port with the lock in place: refused with nothing of the port's
// left behind, or opened with the port's own lock; the other lock is left as
// it was either way.
void ExpectOutcome(const OtherLock& other, SerialPort& port, const TempFolder& locks, const std::string& ownLock)
{
    Write(locks / other.name, other.content);
    const std::string outcome = OpenError(port);
    EXPECT_EQ(outcome, other.refuses ? Busy : "opened") << other.what;
    EXPECT_EQ(Contents(locks / other.name), other.content) << other.what;
    if (other.refuses)
        EXPECT_TRUE(Others(locks.Path(), { other.name }).empty()) << other.what;
    else
        EXPECT_EQ(Contents(locks / ownLock), Hdb(getpid())) << other.what;
    port.Close();
    fs::remove(locks / other.name);
}

bool IsRoot()
{
    return getuid() == 0;
}

}

TEST_F(PortLockTest, ALiveLockUnderAnyOtherNameOfTheDeviceRefusesThePort)
{
    TempFolder links;
    const fs::path outside = links / "ttyVirtual";
    fs::create_symlink(pty.SlavePath(), outside);
    SerialPort byOutsideLink(outside);
    byOutsideLink.SetLockFolder(locks.Path());
    // The last part of a path alone, as cu writes it.
    const std::string nodeLastPart = "LCK.." + fs::path(pty.SlavePath()).filename().string();

    const struct {
        SerialPort& port;
        OtherLock lock;
    } cases[] = {
        { port, { "the node's last part", nodeLastPart, Hdb(getppid()), true } },
        { byOutsideLink, { "the node's last part, the port picked by a link", nodeLastPart, Hdb(getppid()), true } },
        { byOutsideLink, { "the picked link's last part", "LCK..ttyVirtual", Hdb(getppid()), true } },
        { port, { "a name that leads nowhere", "LCK..kv38t-nowhere", Hdb(getppid()), false } },
        { port, { "another device's name", "LCK..null", Hdb(getppid()), false } },
        { port, { "a process that is gone", nodeLastPart, Hdb(GonePid()), false } },
        { port, { "something that is no lock", nodeLastPart, "locked by the modem\n", false } },
    };
    for (const auto& c : cases)
        ExpectOutcome(c.lock, c.port, locks, LockName());
}

TEST_F(PortLockTest, ALiveLockUnderALinkInDevRefusesThePortPickedByItsNode)
{
    if (!IsRoot())
        GTEST_SKIP() << "needs root: links in /dev";
    const DeviceLink direct(UniqueName("ttyKV38Tlock-"), pty.SlavePath());
    // Folders and names with '_' of their own, as udev makes them.
    const std::string folder = UniqueName("kv38t-ports-");
    const DeviceLink byId(folder + "/by-id/usb-Maker_RS485_Adapter_A1-if00", pty.SlavePath());

    const OtherLock cases[] = {
        { "the link's name", "LCK.." + direct.Name(), Hdb(getppid()), true },
        { "the nested link's path, '/' as '_'", "LCK.." + folder + "_by-id_usb-Maker_RS485_Adapter_A1-if00",
          Hdb(getppid()), true },
        { "the link's name, by a process that is gone", "LCK.." + direct.Name(), Hdb(GonePid()), false },
    };
    for (const auto& c : cases)
        ExpectOutcome(c, port, locks, LockName());
}

TEST_F(PortLockTest, PickedByALinkInDevTheLockIsHeldUnderBothNamesAndBothGoTogether)
{
    if (!IsRoot())
        GTEST_SKIP() << "needs root: a link in /dev";
    const DeviceLink link(UniqueName("ttyKV38Tlock-"), pty.SlavePath());
    const std::string linkLock = "LCK.." + link.Name();
    SerialPort byLink(link.Path());
    byLink.SetLockFolder(locks.Path());

    ASSERT_EQ(OpenError(byLink), "opened");
    EXPECT_EQ(Contents(locks / linkLock), Hdb(getpid()));
    EXPECT_EQ(Contents(LockPath()), Hdb(getpid()));
    EXPECT_TRUE(Others(locks.Path(), { linkLock, LockName() }).empty());
    byLink.Close();
    EXPECT_TRUE(fs::is_empty(locks.Path()));

    // Either name held by another program refuses the port and leaves the
    // other name free.
    for (const std::string& held : { linkLock, LockName() }) {
        Write(locks / held, Hdb(getppid()));
        EXPECT_EQ(OpenError(byLink), Busy) << held;
        EXPECT_TRUE(Others(locks.Path(), { held }).empty()) << held;
        fs::remove(locks / held);
    }

    // Refused once both locks are taken: both go.
    const int holder = open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    EXPECT_EQ(OpenError(byLink), Busy);
    close(holder);
    EXPECT_TRUE(fs::is_empty(locks.Path()));
}

TEST_F(PortLockTest, ALockNameThatCannotBeLookedUpRefusesNothing)
{
    // A lock folder that may be read but not searched, met by a user who is
    // not root; the terminal open to all.
    ASSERT_EQ(chmod(pty.SlavePath().c_str(), 0666), 0);
    fs::permissions(locks.Path(),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write
                        | fs::perms::others_read | fs::perms::others_write);
    EXPECT_EQ(OpenErrorAsAnotherUser(port), "opened");
    fs::permissions(locks.Path(), fs::perms::owner_all);
    EXPECT_TRUE(fs::is_empty(locks.Path()));

    if (!IsRoot())
        GTEST_SKIP() << "needs root for the rest: a link in /dev";
    // A link whose lock name is longer than a file name may be: the port
    // goes with its node's lock alone.
    const std::string prefix = UniqueName("ttyKV38T-");
    const DeviceLink link(prefix + std::string(251 - prefix.size(), 'x'), pty.SlavePath());
    SerialPort byLink(link.Path());
    byLink.SetLockFolder(locks.Path());
    ASSERT_EQ(OpenError(byLink), "opened");
    EXPECT_EQ(Contents(LockPath()), Hdb(getpid()));
    EXPECT_TRUE(Others(locks.Path(), { LockName() }).empty());
}

TEST(RemoveStaleLock, RemovesOnlyWhatStillNamesAProcessThatIsGone)
{
    const std::string name = "LCK..ttyUSB0";
    const struct {
        std::string what;
        // What lies at the name by the time it is removed; nothing when
        // another program removed it first.
        std::optional<std::string> content;
        StaleRemoval result;
    } cases[] = {
        { "the stale lock", Hdb(GonePid()), StaleRemoval::Gone },
        { "nothing any more", std::nullopt, StaleRemoval::Gone },
        { "another program's live lock in its place", Hdb(getppid()), StaleRemoval::Replaced },
        { "this process's lock in its place", Hdb(getpid()), StaleRemoval::Replaced },
        { "something that is no lock in its place", "locked by the modem\n", StaleRemoval::Replaced },
    };
    for (const auto& c : cases) {
        TempFolder locks;
        struct stat before {};
        if (c.content) {
            Write(locks / name, *c.content);
            ASSERT_EQ(lstat((locks / name).c_str(), &before), 0);
        }
        EXPECT_EQ(RemoveStaleLock(locks.Path(), name), c.result) << c.what;
        struct stat after {};
        const bool stays = lstat((locks / name).c_str(), &after) == 0;
        EXPECT_EQ(stays, c.result == StaleRemoval::Replaced) << c.what;
        if (stays) {
            EXPECT_EQ(Contents(locks / name), *c.content) << c.what;
            EXPECT_EQ(after.st_ino, before.st_ino) << c.what;
        }
        EXPECT_TRUE(Others(locks.Path(), { name }).empty()) << c.what;
    }
}

// A process killed between making its private entry and removing it leaves
// the entry; the next opening removes those whose process is gone, and only
// those.
TEST_F(PortLockTest, TheEntriesOfProcessesThatAreGoneAreRemovedAtTheNextOpening)
{
    const pid_t gone = GonePid();
    const struct {
        std::string name;
        std::string content;
        bool stays;
    } entries[] = {
        { "LTMP.kv38t." + std::to_string(gone) + ".a1B2c3", Hdb(gone), false },
        { "LTMP.kv38t." + std::to_string(gone) + ".d4E5f6", "", false },
        { "LTMP.kv38t." + std::to_string(getppid()) + ".g7H8i9", Hdb(GonePid()), true },
        { "LTMP.kv38t.j1K2l3", Hdb(GonePid()), false },
        { "LTMP.kv38t.m4N5o6", Hdb(getppid()), true },
        { "LTMP.other.p7Q8r9", Hdb(gone), true },
    };
    for (const auto& e : entries)
        Write(locks / e.name, e.content);
    port.Open();
    port.Close();
    for (const auto& e : entries)
        EXPECT_EQ(fs::exists(locks / e.name), e.stays) << e.name;
}

TEST(LockNamePaths, FindTheDeviceWhicheverWayAProgramWroteItsPath)
{
    // A device folder of the test's own, with files for device nodes.
    TempFolder dev;
    for (const char* folder : { "pts", "serial/by-id", "serial/by-path", "my_ports" })
        fs::create_directories(dev / folder);
    const char* nodes[] = { "ttyUSB0",
                            "ttyS_1",
                            "pts/3",
                            "serial/by-id/usb-FTDI_FT232R_USB_UART_A1-if00-port0",
                            "serial/by-path/pci-0000:00:14.0-usb-0:1:1.0-port0",
                            "my_ports/tty_A" };
    for (const char* node : nodes)
        Write(dev / node, "");
    fs::create_directory_symlink(dev / "pts", dev / "linked");
    const std::string ptsFolder = (dev / "pts").string();

    const std::pair<std::string, std::set<std::string>> cases[] = {
        { "ttyUSB0", { "ttyUSB0" } },
        { "ttyS_1", { "ttyS_1" } },
        { "pts_3", { "pts/3" } },
        { "3", { "pts/3" } },
        { "serial_by-id_usb-FTDI_FT232R_USB_UART_A1-if00-port0",
          { "serial/by-id/usb-FTDI_FT232R_USB_UART_A1-if00-port0" } },
        { "usb-FTDI_FT232R_USB_UART_A1-if00-port0", { "serial/by-id/usb-FTDI_FT232R_USB_UART_A1-if00-port0" } },
        { "pci-0000:00:14.0-usb-0:1:1.0-port0", { "serial/by-path/pci-0000:00:14.0-usb-0:1:1.0-port0" } },
        { "my_ports_tty_A", { "my_ports/tty_A" } },
        { "serial_by-id_usb-FTDI/FT232R", {} },
        { "ttyUSB1", {} },
        { "linked_3", {} },
        { "pts_.._ttyUSB0", {} },
        { "pts__3", {} },
        { "_ttyUSB0", {} },
        { "..", {} },
        { "", {} },
    };
    for (const auto& [name, expected] : cases) {
        std::set<std::string> found;
        for (const std::string& path : LockNamePaths(name, dev.Path().string(), { ptsFolder }))
            if (fs::is_regular_file(fs::symlink_status(path)))
                found.insert(fs::relative(path, dev.Path()).string());
        EXPECT_EQ(found, expected) << name;
    }
}

TEST(LockedPortName, IsWhatFollowsTheLockPrefix)
{
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        { "LCK..ttyUSB0", "ttyUSB0" },   { "LCK..serial_by-id_usb-FTDI_A1-if00", "serial_by-id_usb-FTDI_A1-if00" },
        { "LCK..", std::nullopt },       { "LTMP.kv38t.a1B2c3", std::nullopt },
        { "LCK.ttyUSB0", std::nullopt },
    };
    for (const auto& [file, name] : cases)
        EXPECT_EQ(LockedPortName(file), name) << file;
}
