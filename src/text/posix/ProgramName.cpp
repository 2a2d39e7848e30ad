#include "text/posix/ProgramName.h"

#include <fstream>
#include <iterator>

std::string ProgramName(pid_t pid)
{
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm", std::ios::binary);
    // The kernel's name is short; anything longer is not its.
    constexpr std::size_t Limit = 64;
    std::string name;
    for (std::istreambuf_iterator<char> byte(comm), end; byte != end && name.size() < Limit; ++byte)
        name += *byte;
    if (!name.empty() && name.back() == '\n')
        name.pop_back();
    return name;
}
