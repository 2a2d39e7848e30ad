#include "WorkerRuns.h"

#include "workers/ThreadEscrita.h"
#include "workers/ThreadLeitura.h"

ReadUnderDialogResult ReadUnderDialog(ZqProtocolo& protocolo, ProgressProbe& probe, TfrmProgresso& dialog)
{
    ThreadLeitura worker(protocolo, probe);
    const ModalResult result = dialog.ShowModal();
    worker.WaitFor();
    return { result, worker.Buffer, worker.VersaoConfig };
}

ModalResult WriteUnderDialog(ZqProtocolo& protocolo, std::span<const std::uint8_t> block, ProgressProbe& probe,
                             TfrmProgresso& dialog)
{
    ThreadEscrita worker(protocolo, block, probe);
    const ModalResult result = dialog.ShowModal();
    worker.WaitFor();
    return result;
}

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
