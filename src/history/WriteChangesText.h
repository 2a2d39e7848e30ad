#pragma once

#include "transfer/TransferProgress.h"

#include <cstdint>
#include <span>
#include <string>

// What a write is about to change on the device, in the words undo and the
// history use, without a full stop: "DeviceID 555→1234; StationAddress
// 5→6", or that no parameter changes and how many bytes outside them do,
// or that nothing does. before is the block read from the device, after
// the one to be written, of the same size.
std::string WriteChangesText(const DeviceIdentity& identity, std::span<const std::uint8_t> before,
                             std::span<const std::uint8_t> after);
