// What a port that does not open means: the kind of failure, the system's
// number and, for a port held through a lock file, the holder. On a
// pseudo-terminal with a lock folder of the test's own.

#include "platform/serial/SerialPort.h"
#include "platform/serial/SerialPortError.h"
#include "platform/serial/posix/OpenPort.h"
#include "support/OrdinaryUser.h"
#include "support/PortCalls.h"
#include "support/PtyPair.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const char* KindName(PortErrorKind kind)
{
    switch (kind) {
    case PortErrorKind::NotFound:
        return "not found";
    case PortErrorKind::NoPermission:
        return "no permission";
    case PortErrorKind::InUse:
        return "in use";
    case PortErrorKind::NotOpen:
        return "not open";
    case PortErrorKind::Failed:
        return "failed";
    }
    return "?";
}

// Folds kind, number and holder into one text, so that a single comparison covers them all and a
// mismatch prints readably, for instance "in use, error 16, held by 1234 (name)".
std::string Meaning(PortErrorKind kind, int systemError, const std::optional<PortHolder>& holder = std::nullopt)
{
    std::string text = std::string(KindName(kind)) + ", error " + std::to_string(systemError);
    if (holder)
        text += ", held by " + std::to_string(holder->processId) + " (" + holder->program + ")";
    return text;
}

// What opening the port raised, told as Meaning does; "opened" where it
// opened.
std::string OpenMeaning(SerialPort& port)
{
    // Only port errors become text; an exception of another type passes through and fails the
    // test.
    try {
        port.Open();
    } catch (const SerialPortError& e) {
        return Meaning(e.Kind(), e.SystemError(), e.Holder());
    }
    return "opened";
}

// A port, and what another program may do to it.
struct Scene {
    TempFolder locks;
    PtyPair pty;
    // Negative means that no descriptor is held, so the destructor closes only what Hold() opened.
    int held = -1;

    ~Scene()
    {
        if (held >= 0)
            close(held);
    }

    // Another program's descriptor on the terminal.
    int Hold()
    {
        // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process.
        held = open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
        return held;
    }
    // For /dev/pts/3 this gives LCK..pts_3: the path below /dev with its slash replaced, as a
    // slash cannot stand in a file name.
    std::string LockPath() const { return (locks / ("LCK..pts_" + fs::path(pty.SlavePath()).filename().string())); }
};

// A process of the test's own that names its program and waits to be
// killed: the holder a lock file names.
class NamedProcess {
public:
    // The constructor returns only once the child has named itself. Otherwise the port could look
    // the process up too early and find the name inherited from the test program.
    explicit NamedProcess(const char* program)
    {
        int ready[2];
        if (pipe(ready) != 0)
            throw std::runtime_error("no pipe");
        pid_ = fork();
        if (pid_ == 0) {
            // Linux keeps at most 15 characters of this name, so names used here must not be
            // longer if they are to be compared in full.
            prctl(PR_SET_NAME, program);
            const char named = 1;
            if (write(ready[1], &named, 1) != 1)
                _exit(1);
            // The child must never return from here, or it would go on running the tests as a
            // second copy.
            for (;;)
                pause();
        }
        // Closed before reading, so that the read ends without a byte if the child dies or the
        // fork failed, instead of waiting forever.
        close(ready[1]);
        char named = 0;
        const bool started = read(ready[0], &named, 1) == 1;
        close(ready[0]);
        if (!started)
            throw std::runtime_error("the holder did not start");
    }
    ~NamedProcess()
    {
        // SIGKILL cannot be ignored, and waiting for the child afterwards leaves no zombie behind.
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    // A copy would kill and await the same process number a second time, when it may already
    // belong to another process.
    NamedProcess(const NamedProcess&) = delete;
    NamedProcess& operator=(const NamedProcess&) = delete;

    pid_t Pid() const { return pid_; }

private:
    pid_t pid_ = -1;
};

// Process number in decimal and a line end. The stream is a temporary, so the file is written and
// closed before the function returns.
void WriteLock(const std::string& path, pid_t pid)
{
    std::ofstream(path) << std::to_string(pid) << "\n";
}

}

TEST(OpenFailures, EachRefusalHasTheKindAUserCanActOn)
{
    // The system's number is compared along with the kind, because several numbers share a kind:
    // ENOENT and ENOTDIR both mean not found.
    const struct {
        const char* what;
        // Sets the scene up; the name of the port to open.
        std::string (*prepare)(Scene&);
        // Opened by the user nobody where the test runs as root, whom neither
        // file permissions nor exclusive mode stop.
        bool asOrdinaryUser;
        std::string meaning;
    } cases[] = {
        { "missing path", [](Scene&) -> std::string { return "/dev/kv38t-no-such-port"; }, false,
          Meaning(PortErrorKind::NotFound, ENOENT) },
        { "missing bare name", [](Scene&) -> std::string { return "kv38t-no-such-port"; }, false,
          Meaning(PortErrorKind::NotFound, ENOENT) },
        { "a path through a file", [](Scene& s) { return s.pty.SlavePath() + "/x"; }, false,
          Meaning(PortErrorKind::NotFound, ENOTDIR) },
        { "no permission",
          [](Scene& s) {
              chmod(s.pty.SlavePath().c_str(), 0);
              return s.pty.SlavePath();
          },
          true, Meaning(PortErrorKind::NoPermission, EACCES) },
        { "exclusive mode of another program",
          [](Scene& s) {
              chmod(s.pty.SlavePath().c_str(), 0666);
              // After TIOCEXCL the kernel refuses further opens of the terminal with EBUSY, except
              // to a privileged user.
              ioctl(s.Hold(), TIOCEXCL);
              return s.pty.SlavePath();
          },
          true, Meaning(PortErrorKind::InUse, EBUSY) },
        { "flock of another program",
          [](Scene& s) {
              // Such a lock belongs to the open file description, not to the process. A second
              // open within this same test therefore meets it just as another program would.
              flock(s.Hold(), LOCK_EX);
              return s.pty.SlavePath();
          },
          false, Meaning(PortErrorKind::InUse, EBUSY) },
        { "something that is no lock at the lock's name",
          [](Scene& s) {
              // A directory can be neither read as a lock nor replaced by one. The port counts as
              // in use, but with no holder to name.
              fs::create_directory(s.LockPath());
              return s.pty.SlavePath();
          },
          false, Meaning(PortErrorKind::InUse, EBUSY) },
        { "no terminal", [](Scene&) -> std::string { return "/dev/null"; }, false,
          Meaning(PortErrorKind::Failed, ENOTTY) },
    };
    for (const auto& c : cases) {
        // A new terminal and lock folder for each case, so that a mode, a lock or a held
        // descriptor cannot affect the next one.
        Scene scene;
        SerialPort port(c.prepare(scene));
        port.SetLockFolder(scene.locks.Path());
        const std::string meaning = c.asOrdinaryUser ? AsOrdinaryUser([&] { return OpenMeaning(port); })
                                                     : OpenMeaning(port);
        EXPECT_EQ(meaning, c.meaning) << c.what;
        EXPECT_FALSE(port.IsOpen()) << c.what;
    }
}

TEST(OpenFailures, ALockFileNamesTheProcessThatHoldsThePortAndItsProgram)
{
    // Under the port's own name, or under another name of the same device:
    // the node's last part, as cu writes it.
    for (const bool byAnotherName : { false, true }) {
        Scene scene;
        const NamedProcess holder("kv38t-holder");
        // For /dev/pts/3 this is LCK..3, whereas the port's own lock name is LCK..pts_3. Either
        // one has to keep the port from opening while its process is alive.
        const std::string lastPart = "LCK.." + fs::path(scene.pty.SlavePath()).filename().string();
        WriteLock(byAnotherName ? (scene.locks / lastPart).string() : scene.LockPath(), holder.Pid());
        SerialPort port(scene.pty.SlavePath());
        port.SetLockFolder(scene.locks.Path());
        EXPECT_EQ(OpenMeaning(port), Meaning(PortErrorKind::InUse, EBUSY, PortHolder { holder.Pid(), "kv38t-holder" }))
            << byAnotherName;
    }
}

// The name contains an escape sequence and a backslash and must arrive unaltered. Whoever shows it
// on a terminal has to make it printable first.
TEST(OpenFailures, AHoldersProgramNameIsKeptAsTheSystemHasIt)
{
    Scene scene;
    const NamedProcess holder("a\x1b[2Jb\\c");
    WriteLock(scene.LockPath(), holder.Pid());
    SerialPort port(scene.pty.SlavePath());
    port.SetLockFolder(scene.locks.Path());
    try {
        port.Open();
        FAIL() << "opened";
    } catch (const SerialPortError& e) {
        // The message carries just the number, 16 for EBUSY on Linux. The holder is available only
        // through Holder().
        EXPECT_EQ(std::string(e.what()), "Unable to open com port (Error: 16)");
        ASSERT_TRUE(e.Holder().has_value());
        EXPECT_EQ(e.Holder()->program, "a\x1b[2Jb\\c");
    }
}

// A port that was never opened and one that was closed again must behave alike.
TEST(OpenFailures, UsingAClosedPortIsAnErrorOfItsOwnKindNamingTheOperation)
{
    TempFolder locks;
    PtyPair pty;
    SerialPort neverOpened(pty.SlavePath());
    SerialPort closed(pty.SlavePath());
    closed.SetLockFolder(locks.Path());
    closed.Open();
    closed.Close();
    ExpectUseRefusedAsNotOpen(neverOpened);
    ExpectUseRefusedAsNotOpen(closed);
    // The refused calls must not have let any byte through to the other end of the terminal.
    EXPECT_TRUE(pty.Drain().empty());
}

// A slash anywhere in the name marks it as a path, which stays as it is: pts/3 does not become
// /dev/pts/3. An empty name stays empty and does not turn into the folder /dev/ itself.
TEST(DevicePath, ANameWithoutAFolderIsADeviceInDev)
{
    const std::pair<std::string, std::string> cases[] = {
        { "ttyUSB0", "/dev/ttyUSB0" },
        { "ttyS0", "/dev/ttyS0" },
        { "/dev/ttyUSB0", "/dev/ttyUSB0" },
        { "/dev/serial/by-id/usb-FTDI_A1-if00", "/dev/serial/by-id/usb-FTDI_A1-if00" },
        { "pts/3", "pts/3" },
        { "./ttyKV38T", "./ttyKV38T" },
        { "", "" },
    };
    for (const auto& [name, path] : cases)
        EXPECT_EQ(DevicePath(name), path) << name;
}
