/*
 * Checks the conversions between wide text and UTF-8 in both directions, including text that has
 * no proper form on the other side.
 */
#include "text/win32/WideText.h"

#include <gtest/gtest.h>

TEST(WideText, ConvertsBothWays)
{
    // U+1F50C lies beyond 16 bits: where wchar_t has 16 bits it is a surrogate pair, while UTF-8
    // takes four bytes.
    const std::pair<std::wstring, std::string> cases[] = {
        { L"", "" },
        { L"COM12", "COM12" },
        { L"O sistema n\u00e3o pode encontrar o arquivo especificado.",
          "O sistema n\xc3\xa3o pode encontrar o arquivo especificado." },
        { L"\u20ac \U0001F50C", "\xe2\x82\xac \xf0\x9f\x94\x8c" },
    };
    for (const auto& [wide, utf8] : cases) {
        EXPECT_EQ(Utf8FromWide(wide), utf8);
        EXPECT_EQ(WideFromUtf8(utf8), wide) << utf8;
    }
}

TEST(WideText, TextThatIsNoUtf8HasNoWideForm)
{
    EXPECT_EQ(WideFromUtf8("COM\xff"), std::nullopt);
    EXPECT_EQ(WideFromUtf8("\xc3"), std::nullopt);
}

TEST(WideText, AnUnpairedSurrogateBecomesTheReplacementCharacter)
{
    const std::wstring unpaired { L'a', wchar_t(0xD800), L'b' };
    EXPECT_EQ(Utf8FromWide(unpaired), "a\uFFFDb");
}
