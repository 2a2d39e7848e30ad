#pragma once

#include <stdexcept>
#include <string>

// What kv38t's exit status tells a script.
namespace ExitStatus {
inline constexpr int Ok = 0;
// The device, the port or the backup file failed; for ports --probe, no
// device answered on any port.
inline constexpr int Failure = 1;
// A usage or input error: unknown command or option, bad parameter,
// unreadable, malformed or altered backup. Nothing was written to the
// device; an identification request may have been sent (set's parameters
// are checked against the variant the device reports).
inline constexpr int Usage = 2;
// The device did not confirm the restart; it may already be restarting.
// For set and restore this comes after a successful save.
inline constexpr int RestartUnconfirmed = 3;
// The save request went out and its reply never came whole: the device may
// hold the new configuration, saved, or the old one.
inline constexpr int SaveUnconfirmed = 4;
// Stopped by Ctrl-C, SIGTERM or SIGHUP (128 + SIGINT, as shells report it).
inline constexpr int Interrupted = 130;
}

// Ends a command early with an exit status, once the reason has been told
// on standard error.
class RunEnded {
public:
    explicit RunEnded(int status)
        : status_(status)
    {
    }

    int Status() const { return status_; }

private:
    int status_;
};

// A command line or an input the tool refuses before anything is written;
// the message names what is wrong and what is allowed. Ends the run with
// the usage exit status.
class UsageError : public std::runtime_error {
public:
    // showHelpHint: point to --help, for errors in the command line itself.
    explicit UsageError(const std::string& message, bool showHelpHint = false)
        : std::runtime_error(message)
        , showHelpHint_(showHelpHint)
    {
    }

    bool ShowHelpHint() const { return showHelpHint_; }

private:
    bool showHelpHint_;
};
