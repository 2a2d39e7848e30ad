#include "commission/LineWatch.h"

#include "messages/FailureCause.h"
#include "messages/PortErrorText.h"
#include "messages/TransferTexts.h"
#include "platform/serial/SerialPort.h"
#include "platform/serial/SerialPortError.h"
#include "text/PrintableText.h"
#include "transfer/Transfer.h"
#include "transfer/TransferProgress.h"

#include <algorithm>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Long enough for a slow device's first answer; a device that answered is
// then waited for a few times as long as it took, within these bounds.
constexpr auto FirstWait = 250ms;
constexpr auto LeastWait = 60ms;
constexpr int WaitFactor = 4;

std::string Describe(const DeviceIdentity& identity)
{
    return Printable(identity.Modelo) + ", versão " + Printable(identity.Versao) + ", layout "
        + std::to_string(identity.VersaoConfig);
}

}

LineWatch::LineWatch(std::string port, std::string_view model, FrameObserver* trace)
    : port_(std::move(port))
    , model_(model)
    , connection_(port_)
    , wait_(FirstWait)
{
    connection_.Link().SetObserver(trace);
}

LineSight LineWatch::Look(const std::function<bool()>& stopRequested)
{
    if (stopRequested())
        return { LineSight::Kind::Stopped, {}, {}, {} };
    SerialPort& port = connection_.Port();
    try {
        port.Open();
        port.SetReadTotal(wait_);
        port.DiscardInput();
    } catch (const SerialPortError& e) {
        return PortFailed(PortOpenFailure(e.Fault()) + " — " + PortHint(e.Fault()), e.Kind());
    }
    SilentProgress progress;
    Transfer transfer(connection_.Protocolo(), progress, { stopRequested, {} });
    const auto asked = Clock::now();
    const TransferOutcome outcome = transfer.Identify();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asked);
    LineSight sight;
    sight.identity = transfer.Identity();
    if (outcome == TransferOutcome::Stopped)
        return { LineSight::Kind::Stopped, {}, {}, {} };
    if (outcome == TransferOutcome::Done) {
        wait_ = std::clamp<std::chrono::milliseconds>(took * WaitFactor, LeastWait, FirstWait);
        sight.kind = sight.identity.Modelo == model_ ? LineSight::Kind::Device : LineSight::Kind::Foreign;
        if (sight.kind == LineSight::Kind::Foreign)
            sight.text = Describe(sight.identity) + ": o plano é para " + std::string(model_);
        return sight;
    }
    const TransferFailure& failure = *transfer.Failure();
    if (failure.kind == FailureKind::UnknownModel || failure.kind == FailureKind::UnsupportedLayout) {
        const std::string detail = StatusDetail(failure);
        sight.kind = LineSight::Kind::Foreign;
        sight.text = Describe(sight.identity) + ": " + std::string(StatusText(failure))
            + (detail.empty() ? "" : " (" + detail + ")");
        return sight;
    }
    if (failure.kind == FailureKind::PortFailed)
        return PortFailed(PortFailure(*failure.port) + " — " + PortHint(*failure.port), std::nullopt);
    // Nothing at all came: no device; a longer wait for the next one.
    wait_ = FirstWait;
    const bool garbled = failure.exchange && !failure.exchange->received.empty();
    sight.kind = garbled ? LineSight::Kind::Garbled : LineSight::Kind::Silent;
    return sight;
}

std::optional<LineWatch::Read> LineWatch::ReadBlock(const std::function<bool()>& stopRequested)
{
    SilentProgress progress;
    Read read;
    try {
        connection_.Port().SetReadTotal(SerialTimeouts::ReadTotal);
        Transfer transfer(connection_.Protocolo(), progress, { stopRequested, {} });
        if (transfer.Read(read.block) == TransferOutcome::Done) {
            read.identity = transfer.Identity();
            return read;
        }
    } catch (const SerialPortError&) {
        // The next look finds the port's trouble and tells it.
    }
    return std::nullopt;
}

DeviceConnection& LineWatch::Connection()
{
    connection_.Port().SetReadTotal(SerialTimeouts::ReadTotal);
    return connection_;
}

LineSight LineWatch::PortFailed(const std::string& text, std::optional<PortErrorKind> kind)
{
    connection_.Close();
    wait_ = FirstWait;
    LineSight sight;
    sight.kind = LineSight::Kind::PortProblem;
    sight.text = text;
    sight.portError = kind;
    return sight;
}
