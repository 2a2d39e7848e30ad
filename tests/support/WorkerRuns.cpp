/*
 * Joins a simulated connection, the progress dialog and its probe into one worker run. Run stores
 * the dialog's result and returns the object itself, so that a check can follow in the same
 * expression.
 */
#include "WorkerRuns.h"

ReadRun::ReadRun(sim::DeviceSettings settings, const std::vector<sim::Fault>& faults)
    : connection(std::move(settings), faults)
{
}

ReadRun& ReadRun::Run()
{
    const ReadUnderDialogResult read = ReadUnderDialog(connection.protocolo, probe, dialog);
    result = read.result;
    buffer = read.block;
    return *this;
}

WriteRun::WriteRun(std::size_t deviceSize, const std::vector<sim::Fault>& faults)
    : connection(ZeroDevice(deviceSize), faults)
{
}

WriteRun& WriteRun::Run(const Bytes& block)
{
    result = WriteUnderDialog(connection.protocolo, block, probe, dialog);
    return *this;
}
