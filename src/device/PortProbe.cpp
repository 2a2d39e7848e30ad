/*
 * Opens one port, runs a single identification on it and gathers the result in a PortProbe. A port
 * that does not open returns early with its error; otherwise the transfer's outcome decides
 * whether identity, stopped or failure is filled in.
 */
#include "device/PortProbe.h"

#include "messages/FailureCause.h"
#include "messages/PortErrorText.h"
#include "messages/TransferTexts.h"
#include "platform/serial/SerialPortError.h"
#include "protocol/DeviceConnection.h"
#include "transfer/Transfer.h"
#include "transfer/TransferProgress.h"

namespace {

// These two failures concern a device that did answer, so ProbePort still reports its identity
// beside the failure.
bool LeavesAWholeIdentification(FailureKind kind)
{
    return kind == FailureKind::UnknownModel || kind == FailureKind::UnsupportedLayout;
}

}

PortProbe ProbePort(const std::string& port, const std::function<bool()>& stopRequested, FrameObserver* trace)
{
    PortProbe probe;
    probe.port = port;
    DeviceConnection connection(port);
    // Set before Open, so that the trace is in place before any exchange.
    connection.Link().SetObserver(trace);
    try {
        connection.Open();
    } catch (const SerialPortError& e) {
        probe.status = PortOpenFailure(e.Fault());
        probe.hint = PortHint(e.Fault());
        probe.portError = e.Kind();
        return probe;
    }
    SilentProgress progress;
    Transfer transfer(connection.Protocolo(), progress, { stopRequested, {} });
    switch (transfer.Identify()) {
    case TransferOutcome::Done:
        probe.identity = transfer.Identity();
        break;
    case TransferOutcome::Stopped:
        // Status stays empty here as well, so a caller must look at stopped before taking an empty
        // status for success.
        probe.stopped = true;
        break;
    default: {
        const TransferFailure& failure = *transfer.Failure();
        if (LeavesAWholeIdentification(failure.kind))
            probe.identity = transfer.Identity();
        const std::string detail = StatusDetail(failure);
        probe.status = std::string(StatusText(failure)) + (detail.empty() ? "" : " (" + detail + ")");
        if (failure.port)
            probe.hint = PortHint(*failure.port);
        probe.failure = failure;
        break;
    }
    }
    return probe;
}
