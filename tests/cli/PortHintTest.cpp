// A port that does not open: after the serial layer's own line, kv38t says
// in a few words what the user can do about it.

#include "messages/PortHint.h"
#include "DeviceKinds.h"
#include "HeldLocks.h"
#include "PtyDevice.h"
#include "platform/serial/SerialPortError.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(CliPortHint, EachKindOfRefusalHasItsHint)
{
    const struct {
        const char* what;
        SerialPortError error;
        std::string hint;
    } cases[] = {
        { "missing", SerialPortError::OpenFailed(ENOENT), "a porta não existe" },
        { "adapter gone", SerialPortError::OpenFailed(ENODEV), "a porta não existe" },
        { "no permission", SerialPortError::OpenFailed(EACCES), "sem permissão: entre no grupo dialout" },
        { "exclusive", SerialPortError::OpenFailed(EBUSY), "em uso por outro programa" },
        { "a lock naming a process", SerialPortError::Locked(EBUSY, PortHolder { 1234, "minicom" }),
          "em uso pelo processo 1234 (minicom)" },
        { "a process whose name is gone", SerialPortError::Locked(EBUSY, PortHolder { 1234, "" }),
          "em uso pelo processo 1234" },
        { "a program named with control characters", SerialPortError::Locked(EBUSY, PortHolder { 77, "a\x1B[2J\r\\b" }),
          "em uso pelo processo 77 (a\\x1B[2J\\x0D\\\\b)" },
        { "something that is no lock", SerialPortError::Locked(EBUSY, std::nullopt), "em uso por outro programa" },
        { "no terminal", SerialPortError::OpenFailed(ENOTTY), "erro do sistema: Inappropriate ioctl for device" },
        { "closed", SerialPortError::NotOpen("read from"), "a porta não está aberta" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(PortHint(c.error.Fault()), c.hint) << c.what;
}

namespace {

// What holds the port in one case, given back when it goes.
struct Scene {
    sim::PtyDevice device { AllKinds[0].Settings() };
    std::optional<ChildProcess> holder;
    int held = -1;

    ~Scene()
    {
        if (held >= 0)
            close(held);
        if (holder)
            fs::remove(LockFileOf(device.TerminalPath()));
    }

    // A real program holds the port through a lock file in the system's
    // lock folder, as minicom or cu would.
    std::string LockedBySleep()
    {
        holder.emplace("/usr/bin/sleep", std::vector<std::string> { "30" });
        std::ofstream(LockFileOf(device.TerminalPath())) << "     " << holder->Pid() << "\n";
        return "em uso pelo processo " + std::to_string(holder->Pid()) + " (sleep)";
    }
};

}

TEST(CliPortHint, Kv38tTellsWhyAPortDidNotOpenOnTheLineAfterTheSerialLayersText)
{
    const struct {
        const char* what;
        // Sets the scene up; the port's name and the hint expected.
        std::function<std::pair<std::string, std::string>(Scene&)> prepare;
        bool asOrdinaryUser;
        int error;
    } cases[] = {
        { "missing",
          [](Scene&) {
              return std::pair<std::string, std::string> { "/dev/kv38t-absent", "a porta não existe" };
          },
          false, 2 },
        { "missing, by a bare name",
          [](Scene&) {
              return std::pair<std::string, std::string> { "kv38t-absent", "a porta não existe" };
          },
          false, 2 },
        { "no permission",
          [](Scene& s) {
              chmod(s.device.TerminalPath().c_str(), 0);
              return std::pair { s.device.PortPath(), std::string("sem permissão: entre no grupo dialout") };
          },
          true, 13 },
        { "held by a lock file",
          [](Scene& s) {
              return std::pair { s.device.PortPath(), s.LockedBySleep() };
          },
          false, 16 },
        { "held by flock, without a lock file",
          [](Scene& s) {
              s.held = open(s.device.TerminalPath().c_str(), O_RDWR | O_NOCTTY);
              flock(s.held, LOCK_EX);
              return std::pair { s.device.PortPath(), std::string("em uso por outro programa") };
          },
          false, 16 },
    };
    for (const auto& c : cases) {
        Scene scene;
        const auto [port, hint] = c.prepare(scene);
        const std::vector<std::string> args { "-p", port, "identify" };
        const auto run = c.asOrdinaryUser ? RunProcessAsOrdinaryUser(KV38T_CLI, args) : RunProcess(KV38T_CLI, args);
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_EQ(run.err,
                  port + ": Unable to open com port (Error: " + std::to_string(c.error) + ")\n" + port + ": " + hint
                      + "\n")
            << c.what;
        EXPECT_EQ(run.out, "") << c.what;
        EXPECT_EQ(Exchanges(scene.device.Device()), "") << c.what;
    }
}
