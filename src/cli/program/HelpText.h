#pragma once

#include <string>

struct CommandSpec;

// kv38t --help: the commands, options, parameters, exit statuses and an
// example of each command, in Portuguese.
std::string HelpText();
// kv38t help COMMAND, kv38t COMMAND --help: what the command does and takes.
std::string CommandHelpText(const CommandSpec& command);
// kv38t --version.
std::string VersionText();
