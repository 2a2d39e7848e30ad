#pragma once

#include "transfer/TransferProgress.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

// A failure as --json puts it on standard output, alone:
// {"error": {"step": S, "failure": F, "cause": TEXT, "address": N or null}}.

// A port that could not be opened: step "open", failure "port", the port's text.
nlohmann::ordered_json OpenErrorJson(const std::string& portText);
nlohmann::ordered_json TransferErrorJson(const TransferFailure& failure);

// "port" for an error the port raised, as the error object names it.
inline constexpr std::string_view PortFailureName = "port";
// "no-answer", "bad-crc", "unknown-model", ...
std::string_view FailureName(const TransferFailure& failure);
