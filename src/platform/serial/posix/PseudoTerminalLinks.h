#pragma once

#include <string>
#include <vector>

// The symbolic links directly in folder that lead to pseudo-terminals:
// virtual ports such as those of socat or kv38t-sim --link.
std::vector<std::string> PseudoTerminalLinks(const std::string& folder);
