#pragma once

#include <filesystem>
#include <string>

// Paths from and to the UTF-8 the command line and the messages use, the
// same on every system.
std::filesystem::path PathFromUtf8(const std::string& text);
std::string PathText(const std::filesystem::path& path);
