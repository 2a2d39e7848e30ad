#pragma once

#include <stdexcept>
#include <string>

// A file that is no backup the tool restores, or cannot be read as one; the
// message names what is wrong, for the user.
class BackupRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
