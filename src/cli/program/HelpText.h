#pragma once

#include <string>

// kv38t --help: the commands, options, parameters, exit statuses and an
// example of each command, in Portuguese.
std::string HelpText();
// kv38t --version.
std::string VersionText();
