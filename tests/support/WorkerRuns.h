#pragma once

#include "ProgressProbe.h"
#include "TransferRuns.h"
#include "UnderDialog.h"
#include "ui/FormProgresso.h"

#include <string>
#include <vector>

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
