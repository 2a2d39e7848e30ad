/*
 * Runs a read or a write worker while the progress dialog is shown modally, and gathers the result
 * from the dialog, the probe and the worker.
 */
#include "DialogRuns.h"

#include "support/ProgressProbe.h"
#include "ui/FormProgresso.h"
#include "workers/ThreadEscrita.h"
#include "workers/ThreadLeitura.h"

namespace {

RunOutcome Outcome(ModalResult result, const ProgressProbe& probe)
{
    const auto statuses = probe.Only("status");
    // A run that reported no status gives an empty text, since back() needs at least one element.
    return { result == mrOk, statuses.empty() ? std::string() : statuses.back() };
}

}

ReadOutcome ReadUnderDialog(ZqProtocolo& protocolo, TfrmProgresso& dialog)
{
    ProgressProbe probe(dialog);
    ThreadLeitura worker(protocolo, probe);
    const ModalResult result = dialog.ShowModal();
    // The worker's fields are read only after this wait.
    worker.WaitFor();
    return { Outcome(result, probe), worker.Buffer, worker.VersaoConfig };
}

RunOutcome WriteUnderDialog(ZqProtocolo& protocolo, std::span<const std::uint8_t> block, TfrmProgresso& dialog)
{
    ProgressProbe probe(dialog);
    ThreadEscrita worker(protocolo, block, probe);
    const ModalResult result = dialog.ShowModal();
    worker.WaitFor();
    return Outcome(result, probe);
}
