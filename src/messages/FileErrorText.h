#pragma once

#include "files/FileError.h"

#include <string>

// Why a file could not be read or written, in the tool's Portuguese: the
// system's error in the tool's words (SystemErrorWords), who holds a file
// in use, or the error's own text where the reason is the tool's own.
std::string FileErrorText(const FileError& error);
