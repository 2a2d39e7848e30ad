/*
 * Runs work in a forked child and brings its string back through a pipe.
 */
#include "OrdinaryUser.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool BecomeNobody()
{
    // Groups go first, since after setuid the process may no longer change them.
    return getuid() != 0 || (setgroups(0, nullptr) == 0 && setgid(NobodyId) == 0 && setuid(NobodyId) == 0);
}

}

std::string AsOrdinaryUser(const std::function<std::string()>& work)
{
    int out[2];
    if (pipe(out) != 0)
        return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        const std::string result = BecomeNobody() ? work() : "cannot become nobody";
        // Skips the exit handlers inherited from the test.
        _exit(write(out[1], result.data(), result.size()) == static_cast<ssize_t>(result.size()) ? 0 : 1);
    }
    // Otherwise the read loop would never see the end.
    close(out[1]);
    std::string result;
    char chunk[256];
    ssize_t n;
    while ((n = read(out[0], chunk, sizeof chunk)) > 0)
        result.append(chunk, static_cast<std::size_t>(n));
    close(out[0]);
    waitpid(child, nullptr, 0);
    return result;
}
