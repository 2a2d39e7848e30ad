#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

// The folder a file goes into: "." for a bare name.
std::filesystem::path FolderOf(const std::filesystem::path& path);

// A hidden name beside path, for the file that is to become path, with 48
// bits of random in it. Never longer than the longest name the common file
// systems take (255 bytes here, 255 UTF-16 units on Windows): the part of
// path's name in it is cut where needed, between characters, so that every
// name that is valid for the file is valid for its temporary one too.
std::filesystem::path TemporaryNameBeside(const std::filesystem::path& path, std::uint64_t random);

// Makes a new file beside path under one of these names: tryCreate makes
// the file and returns true, returns false when the name is taken, and
// raises for any other failure. Returns the name the file was made under;
// when a hundred names were all taken, raises FileError with the system's
// text for nameTaken, its error number for a name that exists.
std::filesystem::path CreateBeside(const std::filesystem::path& path, int nameTaken,
                                   const std::function<bool(const std::filesystem::path&)>& tryCreate);
