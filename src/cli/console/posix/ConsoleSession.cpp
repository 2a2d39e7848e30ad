#include "cli/console/ConsoleSession.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

ConsoleSession::ConsoleSession()
{
    // open() takes the lowest free number, which is this one; read-only, so
    // that a write fails as it did on the closed descriptor. Without
    // /dev/null the run goes on as it was started.
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd)
        if (fcntl(fd, F_GETFD) < 0 && errno == EBADF)
            ::open("/dev/null", O_RDONLY);
    // For the rest of the process: the streams flush once more at its exit.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

ConsoleSession::~ConsoleSession() = default;
