#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// Why the command set gave up on an exchange.
enum class ExchangeFault {
    // Nothing arrived within the read's 500 ms.
    NoReply,
    // Bytes arrived, but their CRC does not check.
    BadCrc,
    // The reply is not as long as its length byte says, or too short for
    // the fields its command carries.
    BadLength,
    // The reply's letter is not the request's in lower case.
    WrongLetter,
    // A read reply echoes another address than the one asked for.
    WrongAddress,
    // A read reply carries no data: asking again would get nowhere.
    NoData,
    // More data than there is room for: a read reply beyond the caller's
    // room, or a write of more than 128 bytes (refused before sending).
    Overrun,
};

// The last failed exchange of a command set: why, which request, and what
// came back.
struct ExchangeFailure {
    ExchangeFault fault = ExchangeFault::NoReply;
    // The request's letter: 'I', 'R', 'W', 'S' or 'X'.
    std::uint8_t command = 0;
    // The address of a read or write.
    std::optional<std::uint32_t> address;
    // Every byte the reply brought, its CRC included; empty when none came
    // or nothing was sent.
    std::vector<std::uint8_t> received;
};
