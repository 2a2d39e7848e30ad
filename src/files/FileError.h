#pragma once

#include <filesystem>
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

// A name that is a symbolic link (on Windows, a reparse point) where links
// are refused; the message names it and says why.
class FileIsLink : public FileError {
public:
    using FileError::FileError;
};

// Raises FileIsLink for the path.
[[noreturn]] void RefuseLink(const std::filesystem::path& path);

// A file that is there already and is not to be replaced.
class FileExists : public FileError {
public:
    using FileError::FileError;
};

// A file that another program holds for its own use.
class FileInUse : public FileError {
public:
    // holderProcess 0: the holder is not known; the program's name may be
    // empty, and is another program's text.
    FileInUse(const std::string& text, int holderProcess, std::string holderProgram)
        : FileError(text)
        , holderProcess_(holderProcess)
        , holderProgram_(std::move(holderProgram))
    {
    }

    int HolderProcess() const { return holderProcess_; }
    const std::string& HolderProgram() const { return holderProgram_; }

private:
    int holderProcess_;
    std::string holderProgram_;
};
