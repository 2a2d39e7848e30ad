#pragma once

#include <stdexcept>
#include <string>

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
