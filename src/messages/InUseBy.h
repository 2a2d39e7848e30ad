#pragma once

#include <string>

// Who holds a port or a file, in the tool's Portuguese: "em uso pelo
// processo 1234 (minicom)", or "em uso por outro programa" where the holder
// is not known (process 0). The program's name, another program's text, is
// made printable.
std::string InUseBy(int processId, const std::string& program);
