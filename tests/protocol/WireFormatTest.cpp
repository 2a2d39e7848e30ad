// The frame format every side of the line shares, against frames known
// from the device's documentation rather than against itself.

#include "protocol/WireFormat.h"

#include <gtest/gtest.h>

#include <vector>

using Bytes = std::vector<std::uint8_t>;

TEST(WireFormat, CrcIsAppendedLowByteFirstAndChecksOverTheWholeFrame)
{
    // For the save request the CRC is 0x403D, which travels as 3D 40.
    const struct {
        const char* name;
        Bytes frame;
        Bytes wire;
    } cases[] = {
        { "identification request", { 0x49, 0x43, 0x46, 0x47 }, { 0x49, 0x43, 0x46, 0x47, 0x95, 0xFE } },
        { "read request at 0", { 0x52, 0x04, 0, 0, 0, 0 }, { 0x52, 0x04, 0, 0, 0, 0, 0xFC, 0x69 } },
        { "read request at 128", { 0x52, 0x04, 0, 0, 0, 0x80 }, { 0x52, 0x04, 0, 0, 0, 0x80, 0xFD, 0xC9 } },
        { "save request", { 0x53, 0x00 }, { 0x53, 0x00, 0x3D, 0x40 } },
        { "restart request", { 0x58, 0x00 }, { 0x58, 0x00, 0x3A, 0x70 } },
        { "save reply", { 0x73, 0x00 }, { 0x73, 0x00, 0x24, 0x80 } },
    };
    for (const auto& c : cases) {
        Bytes frame = c.frame;
        WireFormat::AppendCrc(frame);
        EXPECT_EQ(frame, c.wire) << c.name;
        EXPECT_TRUE(WireFormat::CrcChecks(c.wire.data(), c.wire.size())) << c.name;
        // One flipped bit in the last CRC byte is enough to refuse the frame, which shows that
        // both CRC bytes are compared.
        Bytes damaged = c.wire;
        damaged.back() ^= 0x01;
        EXPECT_FALSE(WireFormat::CrcChecks(damaged.data(), damaged.size())) << c.name;
    }
}

// A frame shorter than its own CRC has to be refused before the two bytes are subtracted from its
// length, as the unsigned result would wrap around.
TEST(WireFormat, FewerThanTwoBytesNeverCheck)
{
    const std::uint8_t one[] = { 0x00 };
    EXPECT_FALSE(WireFormat::CrcChecks(one, 0));
    EXPECT_FALSE(WireFormat::CrcChecks(one, 1));
    // The CRC starts at 0xFFFF and stays there when there is no data, so these two bytes form the
    // shortest valid frame.
    const std::uint8_t crcOfNothing[] = { 0xFF, 0xFF };
    EXPECT_TRUE(WireFormat::CrcChecks(crcOfNothing, 2));
}

TEST(WireFormat, NumbersTravelBigEndian)
{
    // The byte already present must survive, since numbers are appended behind the letter and the
    // length.
    Bytes frame { 0xAA };
    WireFormat::AppendBigEndian(frame, 0x01020304);
    EXPECT_EQ(frame, (Bytes { 0xAA, 0x01, 0x02, 0x03, 0x04 }));
    std::uint8_t at[4] {};
    // The highest bit is set, so a shift that treated the number as signed would be noticed.
    WireFormat::PutBigEndian(at, 0x80000001);
    EXPECT_EQ(Bytes(at, at + 4), (Bytes { 0x80, 0x00, 0x00, 0x01 }));
    // 0x012C is 1 * 256 + 44 = 300.
    const std::uint8_t size[] = { 0x00, 0x00, 0x01, 0x2C };
    EXPECT_EQ(WireFormat::BigEndianAt(size), 300u);
}

// Client and device both depend on this rule, for a reply is matched to its request by the letter.
TEST(WireFormat, AReplyCarriesItsRequestsLetterInLowerCase)
{
    const struct {
        char request;
        char reply;
    } cases[] = { { 'I', 'i' }, { 'R', 'r' }, { 'W', 'w' }, { 'S', 's' }, { 'X', 'x' } };
    for (const auto& c : cases)
        EXPECT_EQ(WireFormat::ReplyLetter(static_cast<std::uint8_t>(c.request)), c.reply) << c.request;
}
