// The lock files by which the serial port and other serial programs keep
// out of each other's way, on a pseudo-terminal, with a lock folder of the
// test's own.

#include "platform/serial/SerialPort.h"
#include "platform/serial/SerialPortError.h"
#include "platform/serial/posix/LockFile.h"
#include "platform/serial/posix/LockFileName.h"
#include "support/PortCalls.h"
#include "support/PtyPair.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Reads the raw bytes. A file that cannot be opened gives an empty string, just as an empty file
// does.
std::string Contents(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
}

void Write(const fs::path& path, const std::string& text)
{
    // Replaces what the file held; the temporary stream closes at the end of the statement, so the
    // text is in place for the next step.
    std::ofstream(path, std::ios::binary) << text;
}

// The lock text with the number right-aligned in ten columns and a newline: 1234 becomes six
// spaces, the four digits and the newline, eleven characters in all.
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
    // Reaping the child is what frees its number; until then it would remain as a zombie and still
    // count as a process.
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
    int out[2];
    if (pipe(out) != 0)
        return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        // Done in the child only, so the test process keeps its own user. If the change fails, the
        // parent reads an empty message, which matches none of the expected texts.
        if (getuid() == 0 && setuid(65534) != 0)
            _exit(1);
        const std::string message = OpenError(port);
        // Leaves without running destructors, since the fixture's objects copied by the fork still
        // belong to the parent.
        _exit(write(out[1], message.data(), message.size()) == static_cast<ssize_t>(message.size()) ? 0 : 1);
    }
    // The parent has to drop its own writing end, or the read below would never see the end of the
    // pipe.
    close(out[1]);
    std::string message;
    char chunk[256];
    ssize_t n;
    while ((n = read(out[0], chunk, sizeof chunk)) > 0)
        message.append(chunk, static_cast<std::size_t>(n));
    close(out[0]);
    waitpid(child, nullptr, 0);
    return message;
}

// The same refusal is expected whether a lock file or a flock held on the terminal stands in the
// way.
const std::string Busy = "Unable to open com port (Error: 16)";

// Gives each test a new lock folder and terminal. The port is declared after the terminal because
// its initializer takes the path from it, and it is pointed at the folder before a test can open
// it.
class PortLockTest : public testing::Test {
protected:
    TempFolder locks;
    PtyPair pty;
    SerialPort port { pty.SlavePath() };

    PortLockTest() { port.SetLockFolder(locks.Path()); }

    // The terminal's lock, written out here rather than by the code under test.
    std::string LockName() const { return "LCK..pts_" + fs::path(pty.SlavePath()).filename().string(); }
    // For a terminal /dev/pts/3 this is LCK..pts_3 in the test's folder.
    fs::path LockPath() const { return locks / LockName(); }
};

}

TEST_F(PortLockTest, WhileOpenTheLockNamesThisProcessAndItIsGoneAfterClosing)
{
    ASSERT_EQ(OpenError(port), "opened");
    EXPECT_EQ(Contents(LockPath()), Hdb(getpid()));
    struct stat lock {};
    ASSERT_EQ(lstat(LockPath().c_str(), &lock), 0);
    // The mask drops the file type and keeps the permission bits: others can read who holds the
    // port, but only the owner can write.
    EXPECT_EQ(lock.st_mode & 07777, 0644u);
    // A helper file left over from writing the lock would show up here.
    EXPECT_TRUE(Others(locks.Path(), { LockName() }).empty());

    port.Close();
    EXPECT_FALSE(fs::exists(LockPath()));
    EXPECT_TRUE(fs::is_empty(locks.Path()));
}

TEST_F(PortLockTest, ALiveOtherOwnerRefusesThePortAndKeepsItsLock)
{
    // The parent process is a living owner other than the test itself. The second text has other
    // padding and a program name after the number, so only its first token may count.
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
    // PID 1 is alive, but an ordinary user gets a permission error when signalling it; that error
    // must not be read as a missing process.
    Write(LockPath(), Hdb(1));
    EXPECT_EQ(OpenErrorAsAnotherUser(port), Busy);
    EXPECT_EQ(Contents(LockPath()), Hdb(1));
}

TEST_F(PortLockTest, AStaleLockIsRemovedAndThePortOpens)
{
    Write(LockPath(), Hdb(GonePid()));
    ASSERT_EQ(OpenError(port), "opened");
    // The stale text must have been replaced by this process's number, not merely tolerated.
    EXPECT_EQ(Contents(LockPath()), Hdb(getpid()));
}

TEST_F(PortLockTest, AStaleLockThatCannotBeRemovedLeavesThePortWithoutALockFile)
{
    if (getuid() != 0)
        GTEST_SKIP() << "only root can leave a lock that the test's user cannot remove";
    // Root's stale lock in the sticky folder, met by the user nobody.
    fs::permissions(locks.Path(), fs::perms::all | fs::perms::sticky_bit);
    // In a sticky folder only the owner of the file, the owner of the folder or root may remove a
    // file, so nobody can read this lock as stale but cannot clear it.
    const std::string stale = Hdb(GonePid());
    Write(LockPath(), stale);
    // The terminal itself may be closed to nobody.
    const std::string error = OpenErrorAsAnotherUser(port);
    // Busy is not accepted: it would mean that a dead owner still keeps the port closed.
    EXPECT_TRUE(error == "opened" || error == "Unable to open com port (Error: 13)") << error;
    EXPECT_EQ(Contents(LockPath()), stale);
    EXPECT_TRUE(Others(locks.Path(), { LockName() }).empty());
}

TEST_F(PortLockTest, AFailedOpeningLeavesNoLockBehind)
{
    // Another program holds the terminal without a lock file of its own.
    const int holder = open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(holder, 0);
    // A flock belongs to the open file description, so this one conflicts with the port's own
    // opening even though both are in the same process.
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    EXPECT_EQ(OpenError(port), Busy);
    close(holder);
    EXPECT_TRUE(fs::is_empty(locks.Path()));

    // A second way to fail: /dev/null can be opened but is no terminal.
    SerialPort notATerminal("/dev/null");
    notATerminal.SetLockFolder(locks.Path());
    EXPECT_EQ(OpenError(notATerminal), "Unable to open com port (Error: 25)");
    EXPECT_TRUE(fs::is_empty(locks.Path()));
}

TEST_F(PortLockTest, ALockOnALinksTargetRefusesTheLink)
{
    const fs::path link = locks / "ttyVirtual";
    fs::create_symlink(pty.SlavePath(), link);
    // The lock carries the name of the link's target, so the refusal below shows that the link is
    // resolved before the lock is looked up.
    Write(LockPath(), Hdb(getppid()));
    SerialPort throughLink(link);
    throughLink.SetLockFolder(locks.Path());
    EXPECT_EQ(OpenError(throughLink), Busy);

    fs::remove(LockPath());
    ASSERT_EQ(OpenError(throughLink), "opened");
    // The port's own lock goes under the target's name too, where programs using the real path
    // will find it.
    EXPECT_EQ(Contents(LockPath()), Hdb(getpid()));
}

TEST_F(PortLockTest, ASecondOpeningInThisProcessIsRefusedAndLeavesTheFirstsLock)
{
    ASSERT_EQ(OpenError(port), "opened");
    // The existing lock names this very process, so the owner's number alone cannot tell the two
    // ports apart; the second must still be refused, and its failure must not remove the first
    // one's lock.
    SerialPort other(pty.SlavePath());
    other.SetLockFolder(locks.Path());
    EXPECT_EQ(OpenError(other), Busy);
    EXPECT_EQ(Contents(LockPath()), Hdb(getpid()));
}

TEST_F(PortLockTest, ALockThatIsNoLongerItsOwnIsLeftOnClosing)
{
    ASSERT_EQ(OpenError(port), "opened");
    // Stands for another program taking over the lock while the port is open. Closing must
    // therefore look at the owner before it removes the file.
    fs::remove(LockPath());
    Write(LockPath(), Hdb(getppid()));
    port.Close();
    EXPECT_EQ(Contents(LockPath()), Hdb(getppid()));
}

TEST_F(PortLockTest, WhereNoLockCanBeWrittenThePortOpensWithoutOne)
{
    // The folder does not exist, so no lock can be created in it; that alone must not keep the
    // port closed.
    port.SetLockFolder(locks / "missing");
    EXPECT_EQ(OpenError(port), "opened");
}

// What may lie at the lock's name besides a lock: each refuses the port at
// once (a FIFO opened for reading would block) and is left as it was.
struct Squatter {
    // Names the case in a failure message.
    const char* what;
    void (*make)(const fs::path& at, const fs::path& folder);
    // The state that must not change.
    std::string (*state)(const fs::path& at, const fs::path& folder);
};

const Squatter Squatters[] = {
    { "symbolic link to a file",
      [](const fs::path& at, const fs::path& folder) {
          // The target holds a well-formed lock text, so the refusal has to come from the link
          // itself and not from unreadable content.
          Write(folder / "target", Hdb(getpid()));
          fs::create_symlink(folder / "target", at);
      },
      [](const fs::path& at, const fs::path& folder) {
          // Joins where the link points and what the target holds, so that both a replaced link
          // and a write through it would be noticed.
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
        // Taken after the entry is made and before the opening, as the reference for the
        // comparison below.
        const std::string before = s.state(LockPath(), locks.Path());
        EXPECT_EQ(OpenError(port), Busy) << s.what;
        EXPECT_EQ(s.state(LockPath(), locks.Path()), before) << s.what;
        // remove_all copes with files, folders and FIFOs alike but does not follow a link, so the
        // link's target is removed separately; where there is none, the call does nothing.
        fs::remove_all(LockPath());
        fs::remove_all(locks / "target");
    }
}

TEST(LockFileName, IsThePathUnderDevWithItsFoldersJoinedByUnderscores)
{
    // The leading /dev/ is dropped and each further slash becomes an underscore, a doubled slash
    // counting once. Paths that name nothing under /dev, or leave it through "..", have no lock
    // name.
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
    // The number must be plain digits within the range of a process number: 2147483647 still
    // passes, 99999999999 does not. Zero and negatives are refused because kill would take them
    // for process groups. The binary case gives its length explicitly, as its zero bytes would
    // otherwise end the string.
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
