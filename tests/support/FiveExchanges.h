#pragma once

#include "transfer/TransferProgress.h"

#include <cstdint>
#include <vector>

class ZqProtocolo;

// What the five exchanges brought back.
struct FiveExchanges {
    // The reply's data to a read from address 64.
    std::vector<std::uint8_t> readAt64;
    // The piece written at address 128 and saved.
    std::vector<std::uint8_t> written;
};

// Each of the device's five exchanges once, through whatever port the
// command set speaks over, each of which must succeed: the identification,
// which must report the identity given; a read from address 64 of one
// reply's data (64 bytes, as the simulator sends them); a write of 128
// bytes at address 128 and the save; a read of them back; a restart.
FiveExchanges ExpectTheFiveExchanges(ZqProtocolo& protocolo, const DeviceIdentity& expected);
