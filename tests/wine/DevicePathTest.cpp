/*
 * Checks DevicePath over pairs of name and expected path; the last name already has the prefix and
 * must not get a second.
 */
#include "OpenPort.h"

#include <gtest/gtest.h>

TEST(DevicePath, PlainNamesGetTheDeviceNamespaceAndPrefixedNamesStayAsTheyAre)
{
    const std::pair<std::string, std::string> cases[] = {
        { "COM1", R"(\\.\COM1)" },
        { "COM12", R"(\\.\COM12)" },
        { "COM200", R"(\\.\COM200)" },
        { R"(\\.\COM12)", R"(\\.\COM12)" },
    };
    for (const auto& [name, path] : cases)
        EXPECT_EQ(DevicePath(name), path) << name;
}
