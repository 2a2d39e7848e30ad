#pragma once

#include <string>
#include <vector>

// "a, b ou c": the items as a choice in a sentence.
std::string Alternatives(const std::vector<std::string>& items);
