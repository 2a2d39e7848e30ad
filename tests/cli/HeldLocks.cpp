/*
 * Finds serial-port lock files in the default lock folder, by holder or by port, and gives the
 * short program name a holder goes by.
 */
#include "HeldLocks.h"

#include "platform/serial/SerialPort.h"
#include "platform/serial/posix/LockFile.h"

#include <cerrno>
#include <fstream>

std::vector<std::filesystem::path> LocksHeldBy(pid_t pid)
{
    std::vector<std::filesystem::path> held;
    std::error_code error;
    // The error code overload makes a folder that cannot be opened an empty list, not an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(SerialPort::DefaultLockFolder, error)) {
        if (entry.path().filename().string().rfind("LCK..", 0) != 0)
            continue;
        long number = 0;
        if (std::ifstream(entry.path()) >> number && number == pid)
            held.push_back(entry.path());
    }
    return held;
}

std::filesystem::path LockFileOf(const std::string& port)
{
    return std::filesystem::path(SerialPort::DefaultLockFolder) / LockFileName(port).value_or("");
}

std::string ThisProgram()
{
    return std::string(program_invocation_short_name).substr(0, 15);
}
