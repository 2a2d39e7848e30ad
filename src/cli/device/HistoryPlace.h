#pragma once

#include "cli/invocation/CliEnvironment.h"

#include <filesystem>
#include <string>

// The history folder of this run: the environment's, else the user's
// (HistoryFolder). Raises FileError when there is none.
std::filesystem::path HistoryFolderOf(const CliEnvironment& env);
// The same for messages; where there is none, why.
std::string HistoryFolderText(const CliEnvironment& env);
