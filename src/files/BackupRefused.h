#pragma once

#include <stdexcept>
#include <string>
#include <system_error>

// A file that is no backup the tool restores, or cannot be read as one; the
// message names what is wrong, for the user.
class BackupRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A backup file the system could not read (not there, no permission): the
// message names the file and gives the system's text; the system's error
// goes with it, for texts in the tool's words.
class BackupUnreadable : public BackupRefused {
public:
    BackupUnreadable(const std::string& text, std::error_code systemError)
        : BackupRefused(text)
        , systemError_(systemError)
    {
    }

    const std::error_code& SystemError() const noexcept { return systemError_; }

private:
    std::error_code systemError_;
};
