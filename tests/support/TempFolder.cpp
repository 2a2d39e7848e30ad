/*
 * Makes a randomly named folder that its object owns and deletes, and lists the names in a folder.
 */
#include "TempFolder.h"

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>

TempFolder::TempFolder()
{
    std::random_device random;
    const std::filesystem::path parent = std::filesystem::temp_directory_path();
    // A name nobody else took: create_directory reports whether it made it.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path candidate = parent / ("kv38t-test-" + std::to_string(random()));
        if (std::filesystem::create_directory(candidate)) {
            path_ = std::move(candidate);
            return;
        }
    }
    // Reached after 100 names that were all taken; other errors make create_directory throw by
    // itself.
    throw std::runtime_error("no temporary folder under " + parent.string());
}

TempFolder::~TempFolder()
{
    // With an error_code remove_all reports a failure here instead of throwing it out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> FilesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives its entries in no fixed order.
    std::sort(names.begin(), names.end());
    return names;
}
