#pragma once

#include <stdexcept>
#include <string>

// A file that cannot be read or written; the message is the system's text.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file larger than the reader allows.
class FileTooLarge : public FileError {
public:
    using FileError::FileError;
};

// A file that is there already and is not to be replaced.
class FileExists : public FileError {
public:
    using FileError::FileError;
};
