#pragma once

#include <functional>
#include <string>
#include <sys/types.h>

// The user nobody, whom a test run as root becomes to meet what an ordinary
// user meets: root passes every permission check and exclusive mode.
inline constexpr uid_t NobodyId = 65534;

// Runs work in a child process that, where the test runs as root, first
// becomes the user nobody without any group of root's; returns what work
// returned, or why it could not run.
std::string AsOrdinaryUser(const std::function<std::string()>& work);
