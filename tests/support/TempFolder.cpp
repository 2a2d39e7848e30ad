#include "TempFolder.h"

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
    throw std::runtime_error("no temporary folder under " + parent.string());
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}
