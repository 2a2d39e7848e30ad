#pragma once

#include <ctime>
#include <string>

// The operating system's own text for one of its error numbers, in UTF-8.
std::string SystemErrorText(int systemError);

// The moment in the system's local time as strftime's format writes it;
// safe to call from several threads at once.
std::string LocalTimeText(std::time_t moment, const char* format);
