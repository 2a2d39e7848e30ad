#pragma once

#include "transfer/TransferProgress.h"

#include <cstdint>
#include <span>
#include <string>

// What a write is about to change on the device, in the words undo and the
// history use: "Gravando o backup antes.json: DeviceID 555→1234.", or that
// no parameter changes, and whether the block's other bytes do. writing
// names the write ("Gravando"); before is the block read from the device,
// after the one to be written, of the same size.
std::string WriteChangesLine(const std::string& writing, const DeviceIdentity& identity,
                             std::span<const std::uint8_t> before, std::span<const std::uint8_t> after);
