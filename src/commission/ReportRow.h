#pragma once

#include "transfer/DeviceIdentity.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// How a plan's row stands on its device.
enum class RowResult {
    Ok,
    // Saved and verified; the restart was not confirmed.
    RestartUnconfirmed,
    // Nothing was saved: the device keeps what it had.
    Failed,
    // Saved, then the verification or the restart's port failed: the device
    // may hold the row's values.
    FailedAfterSave,
    // The save request went out and its reply never came whole: the device
    // may hold the row's values.
    MaybeSaved,
    // Recorded before the device is written: while the report's last line
    // of a row says so, that row's device may hold its values or not.
    InProgress,
};

// The row was done: ok, its restart confirmed or not.
bool Done(RowResult result);
// The row's device may hold its values without the row being done.
bool MayHoldValues(RowResult result);

// What the report keeps of one device handled.
struct ReportRow {
    // Local time, "2026-12-15 18:04:05".
    std::string when;
    int row = 0;
    std::string label;
    std::string segment;
    std::string port;
    // Empty until the device identified itself.
    std::optional<DeviceIdentity> identity;
    // The values of the variant's parameters, in the order of its dialog: as
    // first read, as the plan gives them, and as read back; none where
    // nothing was read or the plan gives none.
    std::vector<std::optional<std::uint32_t>> before;
    std::vector<std::optional<std::uint32_t>> planned;
    std::vector<std::optional<std::uint32_t>> after;
    RowResult result = RowResult::Failed;
    // The failed step's text and cause, or what else is worth knowing.
    std::string cause;
    // The plan's notes for the row, as they are.
    std::vector<std::string> notes;
};

// "ok", "ok-reinicio-nao-confirmado", "falhou", "falhou-depois-de-salvar",
// "talvez-salvo", "em-andamento".
const char* ResultName(RowResult result);
std::optional<RowResult> ResultNamed(const std::string& name);
