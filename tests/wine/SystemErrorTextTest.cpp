/*
 * Checks the text given for system error codes, both for codes the system describes and for one it
 * does not.
 */
#include "text/SystemText.h"

#include <gtest/gtest.h>

#include <windows.h>

TEST(SystemErrorText, IsTheSystemsOwnTextWithoutTheLineBreak)
{
    for (const DWORD error : { ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_GEN_FAILURE }) {
        const std::string text = SystemErrorText(static_cast<int>(error));
        EXPECT_FALSE(text.empty()) << error;
        EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
        EXPECT_NE(text.back(), ' ') << text;
        // rfind from position 0 can match only at the start of the text.
        EXPECT_EQ(text.rfind("Unknown error", 0), std::string::npos) << text;
    }
}

TEST(SystemErrorText, ANumberTheSystemHasNoTextForIsNamed)
{
    // 0x2ABCDEF is 44813807: the number is written in decimal.
    EXPECT_EQ(SystemErrorText(0x2ABCDEF), "Unknown error 44813807");
}
