// A port that does not open: kv38t says so in Portuguese, with the system's
// number the windows' error box shows, and on the line after it, in a few
// words, what the user can do about it. A port that fails while in use is
// told in Portuguese too.

#include "DeviceKinds.h"
#include "HeldLocks.h"
#include "PtyDevice.h"
#include "messages/PortErrorText.h"
#include "platform/serial/SerialPortError.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

// Checks what a user reads when a port is refused or breaks, on two levels. The first two tests
// build SerialPortError values by hand and pass their Fault() to the text functions PortHint,
// PortOpenFailure and PortFailure. The last one runs the kv38t program as a child process against
// a simulated device whose port is missing, forbidden or held. There a Scene carries the obstacle:
// a case's prepare function sets it up and returns the port and the hint to expect, and the
// Scene's destructor takes it away.
TEST(CliPortHint, EachKindOfRefusalHasItsHint)
{
    // The hint follows from the kind, the number and the holder together. EBUSY alone, or Locked
    // without a holder, says only that another program has the port, while a holder adds its
    // process number and, unless empty, its name. That name goes through escaping: ESC becomes
    // \x1B, CR becomes \x0D and one backslash becomes two. EPIPE shows the fallback, the system's
    // own strerror text.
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
        { "no terminal", SerialPortError::OpenFailed(ENOTTY), "não é uma porta serial" },
        { "a number the table has no words for", SerialPortError::OpenFailed(EPIPE), std::strerror(EPIPE) },
        { "closed", SerialPortError::NotOpen("read from"), "a porta não está aberta" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PortHint(c.error.Fault()), c.hint) << c.what;
        // The windows' error box keeps the serial layer's own text.
        EXPECT_EQ(std::string(c.error.what()).rfind("Unable to ", 0), 0u) << c.what;
    }
    // EACCES is 13 on Linux, the number written out in the text.
    EXPECT_EQ(PortOpenFailure(SerialPortError::OpenFailed(EACCES).Fault()),
              "não foi possível abrir a porta (erro 13 do sistema)");
}

TEST(CliPortHint, APortThatFailsInUseIsToldFromItsKindAndNumber)
{
    // EIO and ENXIO get different words, so the number matters here, while "read from" or "write
    // to" does not show in the Portuguese text. A port that is not open has no number to tell.
    const struct {
        const char* what;
        SerialPortError error;
        std::string told;
    } cases[] = {
        { "an adapter pulled out", SerialPortError::TransferFailed("read from", EIO),
          "a porta falhou: erro de entrada e saída (o dispositivo falhou ou foi desconectado)" },
        { "a device gone", SerialPortError::TransferFailed("write to", ENXIO),
          "a porta falhou: o dispositivo não está presente (foi desconectado?)" },
        { "closed", SerialPortError::NotOpen("write to"), "a porta não está aberta" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(PortFailure(c.error.Fault()), c.told) << c.what;
}

namespace {

// What holds the port in one case, given back when it goes.
struct Scene {
    // Declared first and so destroyed last: the destructor below still needs its TerminalPath().
    sim::PtyDevice device { AllKinds[0].Settings() };
    std::optional<ChildProcess> holder;
    // -1 means no descriptor is held, which is also what a failed open would leave here.
    int held = -1;

    ~Scene()
    {
        if (held >= 0)
            close(held);
        // A holder exists only if LockedBySleep ran, so it also marks that a lock file was
        // written. Terminal numbers are reused, and a file left behind would speak for a later
        // device.
        if (holder)
            fs::remove(LockFileOf(device.TerminalPath()));
    }

    // A real program holds the port through a lock file in the system's
    // lock folder, as minicom or cu would.
    std::string LockedBySleep()
    {
        // The process must still be alive when kv38t looks up its number, since the expected hint
        // includes the name sleep. Thirty seconds leaves ample time for one run.
        holder.emplace("/usr/bin/sleep", std::vector<std::string> { "30" });
        // The temporary stream closes at the end of this statement, so the file is complete before
        // kv38t starts.
        std::ofstream(LockFileOf(device.TerminalPath())) << "     " << holder->Pid() << "\n";
        return "em uso pelo processo " + std::to_string(holder->Pid()) + " (sleep)";
    }
};

}

TEST(CliPortHint, Kv38tTellsWhyAPortDidNotOpenOnTheLineAfterItsOwn)
{
    const struct {
        const char* what;
        // Sets the scene up; the port's name and the hint expected.
        std::function<std::pair<std::string, std::string>(Scene&)> prepare;
        // Root passes over permission bits, so the mode 0 case proves something only when run as
        // an ordinary user.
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
              // The lock belongs to the open descriptor, so it lasts until the Scene closes it. No
              // lock file names a process, hence the general hint.
              flock(s.held, LOCK_EX);
              return std::pair { s.device.PortPath(), std::string("em uso por outro programa") };
          },
          false, 16 },
    };
    for (const auto& c : cases) {
        // A new Scene for each case keeps one obstacle from reaching the next.
        Scene scene;
        const auto [port, hint] = c.prepare(scene);
        const std::vector<std::string> args { "-p", port, "identify" };
        const auto run = c.asOrdinaryUser ? RunProcessAsOrdinaryUser(KV38T_CLI, args) : RunProcess(KV38T_CLI, args);
        EXPECT_EQ(run.status, 1) << c.what;
        // Both lines begin with the port exactly as it was given, so the bare name kv38t-absent
        // stays bare.
        EXPECT_EQ(run.err,
                  port + ": não foi possível abrir a porta (erro " + std::to_string(c.error) + " do sistema)\n" + port
                      + ": " + hint + "\n")
            << c.what;
        EXPECT_EQ(run.out, "") << c.what;
        // A refused port must not have cost the device a single request.
        EXPECT_EQ(Exchanges(scene.device.Device()), "") << c.what;
    }
}
