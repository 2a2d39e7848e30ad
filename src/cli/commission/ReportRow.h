#pragma once

#include "transfer/DeviceIdentity.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// How a plan's row ended on its device.
enum class RowResult { Ok, RestartUnconfirmed, Failed };

// What the report keeps of one device handled.
struct ReportRow {
    // Local time, "2026-12-15 18:04:05".
    std::string when;
    int row = 0;
    std::string label;
    std::string port;
    // Empty until the device identified itself.
    std::optional<DeviceIdentity> identity;
    // The values of the variant's parameters, in the order of its dialog, as
    // first read and as read back; none where nothing was read.
    std::vector<std::optional<std::uint32_t>> before;
    std::vector<std::optional<std::uint32_t>> after;
    RowResult result = RowResult::Failed;
    // The failed step's text and cause, or what else is worth knowing.
    std::string cause;
};

// "ok", "ok-reinicio-nao-confirmado", "falhou".
const char* ResultName(RowResult result);
std::optional<RowResult> ResultNamed(const std::string& name);
