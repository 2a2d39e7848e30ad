// Debian's own serial programs beside this one on one port, each holding it
// while the other tries: cu (UUCP lock files; it runs as the user uucp) and
// picocom (flock). cu's lock folder is fixed (/run/lock), so the port's
// locks are taken there too, as the windows and kv38t take them, under
// names of the test's own: its links in /dev, as a port's are.

#include "PtyDevice.h"
#include "platform/serial/SerialPort.h"
#include "platform/serial/posix/LockFile.h"
#include "support/ChildProcess.h"
#include "support/DeviceLink.h"
#include "support/PortCalls.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string Cu = "/usr/bin/cu";
const std::string Picocom = "/usr/bin/picocom";
const std::string Busy = "Unable to open com port (Error: 16)";

fs::path LockPath(const std::string& name)
{
    return fs::path(SerialPort::DefaultLockFolder) / name;
}

// Waits until a lock under the name names a live process (owner 0) or the
// given one; false when none does within a few seconds.
bool Locked(const std::string& name, pid_t owner = 0)
{
    for (int tries = 0; tries < 200; ++tries) {
        const LockFile lock = LockFile::At(LockPath(name));
        if (lock.OwnerAlive() && (owner == 0 || lock.pid == owner))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Removes, when it goes, what a program that the test started and that
// ended badly may have left under the names: locks whose process is gone.
class LeftLocks {
public:
    explicit LeftLocks(std::vector<std::string> names)
        : names_(std::move(names))
    {
    }
    ~LeftLocks()
    {
        for (const std::string& name : names_) {
            const LockFile lock = LockFile::At(LockPath(name));
            if (lock.state == LockFile::State::NamesProcess && !lock.OwnerAlive())
                fs::remove(LockPath(name));
        }
    }
    LeftLocks(const LeftLocks&) = delete;
    LeftLocks& operator=(const LeftLocks&) = delete;

private:
    std::vector<std::string> names_;
};

// A simulated device behind a pseudo-terminal that cu, as the user uucp,
// may open, and a link to it in /dev.
struct LinkedDevice {
    sim::PtyDevice device;
    DeviceLink link;

    explicit LinkedDevice(const std::string& prefix, sim::DeviceSettings settings = {})
        : device(std::move(settings))
        , link(UniqueName(prefix), device.TerminalPath())
    {
        if (chmod(device.TerminalPath().c_str(), 0666) != 0)
            throw std::runtime_error("cannot open the terminal to cu");
    }

    std::string Node() const { return device.TerminalPath(); }
    std::string Link() const { return link.Path().string(); }
    // The lock names cu and kv38t write: a path's last part, and the path
    // under /dev with '/' as '_'.
    std::string LinkLock() const { return "LCK.." + link.Name(); }
    std::string NodeLastPartLock() const { return "LCK.." + fs::path(Node()).filename().string(); }
    std::string NodeLock() const { return "LCK..pts_" + fs::path(Node()).filename().string(); }
};

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

void SkipUnlessRoot()
{
    if (getuid() != 0)
        GTEST_SKIP() << "needs root: links in /dev, and cu, which takes the user uucp";
}

}

TEST(SerialPeers, CuHoldingThePortByItsLinkRefusesKv38tAndTheWindowsPortByEitherName)
{
    SkipUnlessRoot();
    LinkedDevice port("ttyKV38Tcu-");
    const LeftLocks left({ port.LinkLock() });
    ChildProcess cu(Cu, { "-l", port.Link(), "-s", "19200" });
    ASSERT_TRUE(Locked(port.LinkLock(), cu.Pid())) << "cu took no lock";

    for (const std::string& picked : { port.Link(), port.Node() }) {
        {
            // As the windows open the port; closed again before kv38t tries.
            SerialPort windows(picked);
            EXPECT_EQ(OpenError(windows), Busy) << picked;
        }
        const auto run = RunProcess(KV38T_CLI, { "-p", picked, "identify" });
        EXPECT_EQ(run.status, 1) << picked;
        // The same system number as the windows' error box, in kv38t's words.
        EXPECT_TRUE(Has(run.err, picked + ": não foi possível abrir a porta (erro 16 do sistema)\n"))
            << picked << ": " << run.err;
        // The holder named, by its process number and program.
        EXPECT_TRUE(Has(run.err, picked + ": em uso pelo processo " + std::to_string(cu.Pid()) + " (cu)\n"))
            << picked << ": " << run.err;
    }
    EXPECT_TRUE(port.device.Device().Record().empty()) << "a request reached the line cu holds";

    cu.Signal(SIGTERM);
    const auto ended = cu.Wait();
    EXPECT_TRUE(Has(ended.out + ended.err, "Connected.")) << ended.out << ended.err;
    EXPECT_FALSE(fs::exists(LockPath(port.LinkLock())));
    // With cu gone, the same port serves.
    EXPECT_EQ(RunProcess(KV38T_CLI, { "-p", port.Node(), "identify" }).status, 0);
}

TEST(SerialPeers, Kv38tHoldingThePortByItsLinkRefusesCuAndPicocomByEitherName)
{
    SkipUnlessRoot();
    // A long paced read keeps kv38t on the port until it is interrupted.
    sim::DeviceSettings slow;
    slow.block = std::vector<std::uint8_t>(100'000, 0x55);
    slow.pacing = true;
    LinkedDevice port("ttyKV38Tpeer-", slow);
    // What a cu that was not refused would leave.
    const LeftLocks left({ port.LinkLock(), port.NodeLastPartLock(), port.NodeLock() });
    ChildProcess kv38t(KV38T_CLI, { "-p", port.Link(), "show" });
    ASSERT_TRUE(Locked(port.LinkLock(), kv38t.Pid())) << "kv38t took no lock under the link's name";
    ASSERT_TRUE(Locked(port.NodeLock(), kv38t.Pid())) << "kv38t took no lock under the node's name";

    for (const std::string& path : { port.Link(), port.Node() }) {
        const auto cu = ChildProcess(Cu, { "-l", path, "-s", "19200" }).Wait(std::chrono::seconds(10));
        EXPECT_EQ(cu.status, 1) << path;
        EXPECT_TRUE(Has(cu.err, "Line in use")) << path << ": " << cu.err;
        const auto picocom
            = ChildProcess(Picocom, { "-q", "-x", "500", "-b", "19200", path }).Wait(std::chrono::seconds(10));
        EXPECT_NE(picocom.status, 0) << path;
        EXPECT_TRUE(Has(picocom.out + picocom.err, "cannot lock")) << path << ": " << picocom.out << picocom.err;
    }

    kv38t.Signal(SIGINT);
    EXPECT_EQ(kv38t.Wait().status, 130);
    EXPECT_FALSE(fs::exists(LockPath(port.LinkLock())));
    EXPECT_FALSE(fs::exists(LockPath(port.NodeLock())));
}
