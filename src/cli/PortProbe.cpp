/*
 * Tries one port and reports what answers there: it opens the port, runs the identification and
 * returns the findings in a PortProbe. A port that cannot be opened and an identification that
 * fails become texts in the result instead of exceptions, so the caller can go on to another port.
 */
#include "PortProbe.h"

#include "PortHint.h"
#include "platform/serial/SerialPort.h"
#include "platform/serial/SerialPortError.h"
#include "protocol/Protocolo.h"
#include "protocol/ProtocoloLow.h"
#include "transfer/StatusTexts.h"
#include "transfer/Transfer.h"
#include "transfer/TransferProgress.h"

namespace {

// Keeps what the identification check reports, and shows nothing: the
// results are the probe's output.
class ProbeProgress final : public TransferProgress {
public:
    explicit ProbeProgress(const std::function<bool()>& stopRequested)
        : stopRequested_(stopRequested)
    {
    }

    void Status(const std::string& text) override { status = text; }
    void Maximum(int) override {}
    void Position(int) override {}
    void Failed(const std::string& failure) override { cause = failure; }
    void Done() override {}
    bool StopRequested() override { return stopRequested_(); }

    std::string status;
    std::string cause;

private:
    // Held by reference, so the callable must outlive this object; ProbePort's parameter does.
    const std::function<bool()>& stopRequested_;
};

}

PortProbe ProbePort(const std::string& port, const std::function<bool()>& stopRequested)
{
    PortProbe probe { port, std::nullopt, {}, {}, false };
    SerialPort serial(port);
    // The link keeps the port's address and the protocol is built on the link, so the port is
    // declared first and destroyed last.
    ZqProtocoloLow link(&serial);
    ZqProtocolo protocolo(link);
    try {
        link.Abrir();
    } catch (const SerialPortError& e) {
        probe.status = e.what();
        probe.hint = PortHint(e);
        return probe;
    }
    ProbeProgress progress(stopRequested);
    Transfer transfer(protocolo, progress);
    switch (transfer.Identify()) {
    case TransferOutcome::Done:
        probe.identity = transfer.Identity();
        break;
    case TransferOutcome::Stopped:
        // A stopped probe carries no identity and no status, only this flag.
        probe.stopped = true;
        break;
    default:
        // Only an unknown model or layout leaves a whole identification.
        if (progress.status != StatusTexts::ErroIdentificando)
            probe.identity = transfer.Identity();
        // The cause is added in parentheses only when one was reported.
        probe.status = progress.status + (progress.cause.empty() ? "" : " (" + progress.cause + ")");
        break;
    }
    return probe;
}
