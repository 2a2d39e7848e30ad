/*
 * Checks the read rule through ReadOnce calls on the peer's open port, comparing what comes back
 * with what the peer was made to send, if anything. The silence, burst and late-reply checks make
 * two reads in a row, because the second must return what the first left or missed.
 */
#include "ReadRuleChecks.h"

#include "PortCalls.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;

void ExpectNothingArrivingEndsAReadAfterTheTotalTimeout(ReadRulePeer& peer, std::chrono::milliseconds leastTimeout)
{
    const auto start = Clock::now();
    EXPECT_TRUE(ReadOnce(peer.Port()).empty());
    const auto took = Clock::now() - start;
    EXPECT_GE(took, leastTimeout);
    // Far above the 500 ms total timeout, so only a read that grossly overstays it fails here.
    EXPECT_LT(took, 5s);
}

void ExpectSilenceEndsARead(ReadRulePeer& peer)
{
    peer.SendSplitReply();
    EXPECT_EQ(ReadOnce(peer.Port()), (Bytes { 1, 2, 3 }));
    EXPECT_EQ(ReadOnce(peer.Port()), (Bytes { 4, 5 }));
}

void ExpectBytesBeyondTheRoomStayForTheNextRead(ReadRulePeer& peer)
{
    peer.SendBurst();
    const Bytes first = ReadOnce(peer.Port(), 256);
    const Bytes rest = ReadOnce(peer.Port(), 256);
    ASSERT_EQ(first.size(), 256u);
    ASSERT_EQ(rest.size(), 300u - 256u);
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(first[i], static_cast<std::uint8_t>(i));
    // The numbering wraps at a byte: position 256 carries 0 and the last one, 299, carries 43.
    for (std::size_t i = 0; i < rest.size(); ++i)
        EXPECT_EQ(rest[i], static_cast<std::uint8_t>(256 + i));
}

void ExpectALateReplyGoesToTheNextRead(ReadRulePeer& peer)
{
    peer.SendLateReply();
    EXPECT_TRUE(ReadOnce(peer.Port()).empty());
    EXPECT_EQ(ReadOnce(peer.Port()), (Bytes { 0xAB, 0xCD }));
}
