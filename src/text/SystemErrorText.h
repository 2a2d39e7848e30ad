#pragma once

#include <string>

// The operating system's own text for one of its error numbers, in UTF-8.
std::string SystemErrorText(int systemError);
