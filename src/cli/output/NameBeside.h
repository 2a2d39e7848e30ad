#pragma once

#include <cstdint>
#include <filesystem>

// The folder a file goes into: "." for a bare name.
std::filesystem::path FolderOf(const std::filesystem::path& path);

// A hidden name beside path, for the file that is to become path, with 48
// bits of random in it. Never longer than the longest name the common file
// systems take (255 bytes here, 255 UTF-16 units on Windows): the part of
// path's name in it is cut where needed, between characters, so that every
// name that is valid for the file is valid for its temporary one too.
std::filesystem::path TemporaryNameBeside(const std::filesystem::path& path, std::uint64_t random);
