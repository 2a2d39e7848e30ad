/*
 * Starts a program with posix_spawn and gathers its exit status, resource usage and output. The
 * child writes into unnamed files rather than pipes, so it can't block on output that nobody reads
 * yet; Wait reads them once the process is over. The process number is positive while there is a
 * child to reap and -1 afterwards, which is why Wait serves only once and the destructor and
 * Signal then leave processes alone.
 */
#include "ChildProcess.h"

#include "OrdinaryUser.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// An unnamed file: it goes with its last descriptor.
int UnnamedFile()
{
    char name[] = "/tmp/kv38t-child-XXXXXX";
    // The name is filled in within the array itself. Close-on-exec keeps this descriptor out of
    // the child, which gets only the copies made by dup2, where the flag is off.
    const int fd = mkostemp(name, O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error(std::string("child output: ") + std::strerror(errno));
    unlink(name);
    return fd;
}

// The child's copy shares its file position with this descriptor, so a plain read would start
// where the child stopped writing. pread takes its own position, from 0.
std::string Contents(int fd)
{
    std::string text;
    char chunk[4096];
    ssize_t n;
    for (off_t at = 0; (n = pread(fd, chunk, sizeof chunk, at)) > 0; at += n)
        text.append(chunk, static_cast<std::size_t>(n));
    return text;
}

// Returns as soon as the process ends (its descriptor turns readable), or
// after the limit.
bool EndsWithin(pid_t pid, std::chrono::milliseconds limit)
{
    // Watching the descriptor does not reap the process, so its status is still there for wait4.
    const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0)
        throw std::runtime_error(std::string("pidfd_open: ") + std::strerror(errno));
    pollfd p { fd, POLLIN, 0 };
    int ready;
    // A signal handled by the test interrupts poll without an answer, so it is asked again.
    while ((ready = poll(&p, 1, static_cast<int>(limit.count()))) < 0 && errno == EINTR) {}
    close(fd);
    return ready > 0;
}

// The child's descriptor target as output says; kept is its file of its own.
void Direct(posix_spawn_file_actions_t& actions, const ChildProcess::Output& output, int kept, int target)
{
    switch (output.kind) {
    case ChildProcess::Output::Kind::Kept:
        posix_spawn_file_actions_adddup2(&actions, kept, target);
        break;
    case ChildProcess::Output::Kind::Descriptor:
        posix_spawn_file_actions_adddup2(&actions, output.fd, target);
        break;
    case ChildProcess::Output::Kind::Closed:
        posix_spawn_file_actions_addclose(&actions, target);
        break;
    }
}

}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args, Output out, Output err)
    : out_(UnnamedFile())
    , err_(UnnamedFile())
{
    // The pointers lead into program and args, which outlive the spawn call; the list must end
    // with a null pointer.
    std::vector<char*> argv { const_cast<char*>(program.c_str()) };
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    Direct(actions, out, out_, STDOUT_FILENO);
    Direct(actions, err, err_, STDERR_FILENO);
    // The path is used as given, without a search of PATH, and the error is the return value, not
    // errno.
    const int error = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        // The destructor doesn't run when a constructor throws, so the files are closed here.
        close(out_);
        close(err_);
        throw std::runtime_error(program + ": " + std::strerror(error));
    }
}

ChildProcess::~ChildProcess()
{
    // kill with -1 would signal every process the test may reach, hence the check.
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    close(out_);
    close(err_);
}

void ChildProcess::Signal(int signal) const
{
    if (pid_ > 0)
        kill(pid_, signal);
}

ChildProcess::Ended ChildProcess::Wait(std::chrono::milliseconds limit)
{
    Ended ended;
    if (!EndsWithin(pid_, limit)) {
        ADD_FAILURE() << "process " << pid_ << " still running after " << limit.count() << " ms";
        // Without this, wait4 below would block for as long as the child runs.
        kill(pid_, SIGKILL);
    }
    int status = 0;
    wait4(pid_, &status, 0, &ended.usage);
    pid_ = -1;
    // An exit with 3 gives 3; SIGKILL, number 9, gives 137.
    ended.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    ended.out = Contents(out_);
    ended.err = Contents(err_);
    return ended;
}

ChildProcess::Ended RunProcess(const std::string& program, const std::vector<std::string>& args)
{
    return ChildProcess(program, args).Wait();
}

ChildProcess::Ended RunProcessAsOrdinaryUser(const std::string& program, std::vector<std::string> args)
{
    if (geteuid() != 0)
        return RunProcess(program, args);
    const std::string nobody = std::to_string(NobodyId);
    // setpriv takes its options up to the program's name and passes the rest on. It then becomes
    // the program, so status and usage are the program's own.
    args.insert(args.begin(), { "--reuid=" + nobody, "--regid=" + nobody, "--clear-groups", program });
    return RunProcess("/usr/bin/setpriv", args);
}
