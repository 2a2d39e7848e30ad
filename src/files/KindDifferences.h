#pragma once

#include "transfer/DeviceIdentity.h"

#include <string>

// Where a device and a block from elsewhere differ in model, layout or
// size, in the tool's Portuguese: "modelo KV38T-M no equipamento, KV38T-B
// no backup; layout 0 no equipamento, 1 no backup", with where naming the
// other ("no backup", "na gravação"); empty where they are of one kind, and
// a block of either fits the other.
std::string KindDifferences(const DeviceIdentity& device, const DeviceIdentity& other, const std::string& where);

// Why a backup's block is not written to the device, without a full stop:
// "O backup não serve para este equipamento (modelo KV38T-M no
// equipamento, KV38T-B no backup)"; empty where it fits.
std::string BackupMisfitText(const DeviceIdentity& device, const DeviceIdentity& backup);
