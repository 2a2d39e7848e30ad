#pragma once

#include <string>
#include <vector>

// The program's arguments after its name, in UTF-8 whatever the system's
// code page.
std::vector<std::string> CommandArguments(int argc, char** argv);
