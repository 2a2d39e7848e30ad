/*
 * Sorts port names without regard to case and drops exact duplicates.
 */
#include "SerialPortNames.h"

#include <algorithm>
#include <cctype>

namespace {

bool BeforeIgnoringCase(const std::string& a, const std::string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

}

std::vector<std::string> InPortNameOrder(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    // unique drops only neighbours, hence the sort before it.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    // Stable, so names differing only in case keep their byte order: "COM3" before "com3".
    std::stable_sort(names.begin(), names.end(), BeforeIgnoringCase);
    return names;
}
