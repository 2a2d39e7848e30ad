#pragma once

#include <string>
#include <vector>

// Port names sorted by name without regard to case, as the window's port
// picker lists them, each name once.
std::vector<std::string> InPortNameOrder(std::vector<std::string> names);
