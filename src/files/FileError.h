#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

// A file that cannot be read or written: the message is the system's text,
// or the tool's own words for a reason of its own; the system's error, when
// it reported one, goes with it, for texts in the tool's words.
class FileError : public std::runtime_error {
public:
    explicit FileError(const std::string& text)
        : std::runtime_error(text)
    {
    }

    FileError(const std::string& text, std::error_code systemError)
        : std::runtime_error(text)
        , systemError_(systemError)
    {
    }

    // Empty (0) where the reason is the tool's own.
    const std::error_code& SystemError() const noexcept { return systemError_; }

private:
    std::error_code systemError_;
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
