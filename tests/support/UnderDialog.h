#pragma once

#include "ProgressProbe.h"
#include "protocol/Protocolo.h"
#include "ui/FormProgresso.h"
#include "ui/widgets/ModalResult.h"

#include <cstdint>
#include <span>
#include <vector>

// One worker run under the progress dialog, as the tool makes it: the
// worker starts, the dialog is shown modally until the run ends (a failure
// acknowledged with OK by the probe), then the worker is waited for.
struct ReadUnderDialogResult {
    ModalResult result = mrNone;
    std::vector<std::uint8_t> block;
    std::uint8_t layoutVersion = 0;
};
ReadUnderDialogResult ReadUnderDialog(ZqProtocolo& protocolo, ProgressProbe& probe, TfrmProgresso& dialog);
ModalResult WriteUnderDialog(ZqProtocolo& protocolo, std::span<const std::uint8_t> block, ProgressProbe& probe,
                             TfrmProgresso& dialog);
