// Every input kept under tests/fuzz/regressions (seeds and former crashes)
// goes through the same checks as in its fuzz target.

#include "CodecCheck.h"
#include "ProtocolCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace {

struct StoredInput {
    std::string target;
    std::filesystem::path path;
};

// Names the input by its file in test reports.
void PrintTo(const StoredInput& input, std::ostream* out)
{
    *out << input.path.string();
}

using Check = std::string (*)(std::span<const std::uint8_t>);

Check CheckOf(const std::string& target)
{
    return target == "protocol" ? FirstProtocolFault : FirstCodecFault;
}

std::vector<StoredInput> StoredInputs()
{
    std::vector<StoredInput> inputs;
    for (const char* target : { "protocol", "codec" })
        for (const auto& entry :
             std::filesystem::directory_iterator(std::filesystem::path(KV38T_FUZZ_REGRESSIONS) / target))
            inputs.push_back({ target, entry.path() });
    std::sort(inputs.begin(), inputs.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
    return inputs;
}

std::vector<std::uint8_t> Contents(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
}

// The target and file name, with what a test name cannot hold as '_'.
std::string TestName(const testing::TestParamInfo<StoredInput>& info)
{
    std::string name = info.param.target + "_" + info.param.path.filename().string();
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

class FuzzRegression : public testing::TestWithParam<StoredInput> {};

}

TEST_P(FuzzRegression, StoredInputBreaksNoRule)
{
    const std::vector<std::uint8_t> input = Contents(GetParam().path);
    ASSERT_FALSE(input.empty()) << GetParam().path;
    EXPECT_EQ(CheckOf(GetParam().target)(input), "") << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(Stored, FuzzRegression, testing::ValuesIn(StoredInputs()), TestName);
