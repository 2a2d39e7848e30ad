/*
 * Measures a program's peak memory by spawning it, sleeping, and reading its status file.
 */
#include "ProgramPeak.h"

#include "ProcStatus.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

long ProgramPeakKiB(const std::string& program, std::chrono::milliseconds runFor)
{
    char* argv[] = { const_cast<char*>(program.c_str()), nullptr };
    // Its warnings (a headless platform has no window manager) would only
    // clutter the report.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // Actions run in the order added, so standard error follows standard output to /dev/null.
    posix_spawn_file_actions_adddup2(&quiet, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    const int error = posix_spawn(&pid, program.c_str(), &quiet, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (error != 0)
        return 0;
    std::this_thread::sleep_for(runFor);
    // Read before the signal, because an ended process no longer shows its memory figures.
    const long peak = StatusKiB("/proc/" + std::to_string(pid) + "/status", "VmHWM");
    kill(pid, SIGTERM);
    // Reaps the child, so that repeated measurements leave no zombies.
    waitpid(pid, nullptr, 0);
    return peak;
}
