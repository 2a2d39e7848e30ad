#pragma once

#include <chrono>

class SerialPort;

// The other side of a port under test, made to send what the read rule is
// checked with: a pseudo-terminal's master on Linux, the line peer behind a
// COM port under Wine.
class ReadRulePeer {
public:
    virtual ~ReadRulePeer() = default;

    // The port under test, open.
    virtual SerialPort& Port() = 0;
    // 1 2 3, 120 ms of silence, 4 5.
    virtual void SendSplitReply() = 0;
    // 300 bytes numbered from 0, at once.
    virtual void SendBurst() = 0;
    // AB CD, once a read has waited its whole total timeout for them.
    virtual void SendLateReply() = 0;
};

// The read rule: a read ends after 500 ms with nothing, after 30 ms of
// silence once something came, or with the room full, and what it leaves
// waits for the next read. leastTimeout: the least a read with nothing must
// take on this system's clock.
void ExpectNothingArrivingEndsAReadAfterTheTotalTimeout(ReadRulePeer& peer, std::chrono::milliseconds leastTimeout);
void ExpectSilenceEndsARead(ReadRulePeer& peer);
void ExpectBytesBeyondTheRoomStayForTheNextRead(ReadRulePeer& peer);
void ExpectALateReplyGoesToTheNextRead(ReadRulePeer& peer);
