#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class TfrmProgresso;
class ZqProtocolo;

// One worker run under the progress dialog, as the tool makes it: the worker
// starts, the dialog is shown modally until the run ends, and a failure is
// acknowledged with OK as a user would.
struct RunOutcome {
    bool ok = false;
    // The last status the run showed.
    std::string status;
};

struct ReadOutcome : RunOutcome {
    std::vector<std::uint8_t> block;
    std::uint8_t layoutVersion = 0;
};

ReadOutcome ReadUnderDialog(ZqProtocolo& protocolo, TfrmProgresso& dialog);
RunOutcome WriteUnderDialog(ZqProtocolo& protocolo, std::span<const std::uint8_t> block, TfrmProgresso& dialog);
