#pragma once

#include "ProgressProbe.h"
#include "TransferRuns.h"
#include "ui/FormProgresso.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// One worker run under the progress dialog, as the tool makes it: the
// worker starts, the dialog is shown modally until the run ends (a failure
// acknowledged with OK by the probe), then the worker is waited for.
struct ReadUnderDialogResult {
    ModalResult result = mrNone;
    Bytes block;
    std::uint8_t layoutVersion = 0;
};
ReadUnderDialogResult ReadUnderDialog(ZqProtocolo& protocolo, ProgressProbe& probe, TfrmProgresso& dialog);
ModalResult WriteUnderDialog(ZqProtocolo& protocolo, std::span<const std::uint8_t> block, ProgressProbe& probe,
                             TfrmProgresso& dialog);

// One read run under the real progress dialog against a simulated device.
struct ReadRun {
    SimulatedConnection connection;
    TfrmProgresso dialog;
    ProgressProbe probe { dialog };
    ModalResult result = mrNone;
    Bytes buffer;

    explicit ReadRun(sim::DeviceSettings settings, const std::vector<sim::Fault>& faults = {});
    ReadRun& Run();
    std::string LastStatus() const { return probe.LastStatus(); }
};

// One write run under the real progress dialog, to a simulated device that
// holds deviceSize zeros.
struct WriteRun {
    SimulatedConnection connection;
    TfrmProgresso dialog;
    ProgressProbe probe { dialog };
    ModalResult result = mrNone;

    explicit WriteRun(std::size_t deviceSize, const std::vector<sim::Fault>& faults = {});
    WriteRun& Run(const Bytes& block);
    std::size_t Saves() { return connection.Device().Requests('S').size(); }
    std::string LastStatus() const { return probe.LastStatus(); }
};
