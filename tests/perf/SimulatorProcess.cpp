/*
 * Starts the simulator with its standard output in a temporary file and polls that file until the
 * first line, the port's path, is complete. The constructor returns only once the path is known,
 * and throws otherwise. Stop ends the process and closes the file, for the destructor as for a
 * failed start.
 */
#include "SimulatorProcess.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

constexpr auto StartLimit = std::chrono::seconds(5);

std::vector<char*> Arguments(const std::string& program, const std::vector<std::string>& options)
{
    // The pointers borrow the strings' own text, so program and options must outlive the returned
    // vector.
    std::vector<char*> argv { const_cast<char*>(program.c_str()) };
    for (const auto& o : options)
        argv.push_back(const_cast<char*>(o.c_str()));
    argv.push_back(nullptr);
    return argv;
}

}

SimulatorProcess::SimulatorProcess(const std::string& program, const std::vector<std::string>& options)
{
    char name[] = "/tmp/kv38t-sim-output-XXXXXX";
    output_ = mkstemp(name);
    if (output_ < 0)
        throw std::runtime_error(std::string("simulator output: ") + std::strerror(errno));
    // The name goes at once; the open descriptor keeps the file alive until it is closed.
    unlink(name);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output_, STDOUT_FILENO);
    const auto argv = Arguments(program, options);
    const int error = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        close(output_);
        throw std::runtime_error(program + ": " + std::strerror(error));
    }

    const auto limit = std::chrono::steady_clock::now() + StartLimit;
    while ((portPath_ = FirstLine()).empty()) {
        if (std::chrono::steady_clock::now() > limit || waitpid(pid_, nullptr, WNOHANG) != 0) {
            // The destructor does not run when a constructor throws, so the clean-up is called
            // here.
            Stop();
            throw std::runtime_error(program + " did not start");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

SimulatorProcess::~SimulatorProcess()
{
    Stop();
}

void SimulatorProcess::Stop() noexcept
{
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    if (output_ >= 0)
        close(output_);
    output_ = -1;
}

std::string SimulatorProcess::FirstLine() const
{
    char text[256];
    // The child shares this descriptor's file offset. pread leaves it alone, where a plain read
    // would move the place the child writes at.
    const ssize_t n = pread(output_, text, sizeof text, 0);
    const std::string output(text, static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
    const std::size_t end = output.find('\n');
    // A line without its newline counts as none, so a half-written path is not taken.
    return end == std::string::npos ? std::string() : output.substr(0, end);
}
