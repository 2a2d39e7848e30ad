/*
 * Runs a read or write worker while the progress dialog's modal loop holds the calling thread.
 */
#include "UnderDialog.h"

#include "workers/ThreadEscrita.h"
#include "workers/ThreadLeitura.h"

ReadUnderDialogResult ReadUnderDialog(ZqProtocolo& protocolo, ProgressProbe& probe, TfrmProgresso& dialog)
{
    ThreadLeitura worker(protocolo, probe);
    const ModalResult result = dialog.ShowModal();
    // The worker's results are copied only after its run has ended.
    worker.WaitFor();
    return { result, worker.Buffer, worker.VersaoConfig };
}

ModalResult WriteUnderDialog(ZqProtocolo& protocolo, std::span<const std::uint8_t> block, ProgressProbe& probe,
                             TfrmProgresso& dialog)
{
    ThreadEscrita worker(protocolo, block, probe);
    const ModalResult result = dialog.ShowModal();
    // block is a view, so the caller's bytes must last until this wait returns.
    worker.WaitFor();
    return result;
}
