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
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A line where no device answered last is waited for as long as any
// exchange waits, so that a device that takes its time is seen too; one that
// answered is then waited for a few times as long as it took, within these
// bounds, so that its leaving is seen at once.
constexpr auto FirstWait = SerialTimeouts::ReadTotal;
constexpr auto LeastWait = 60ms;
constexpr int WaitFactor = 4;
// A device may still answer a request for as long as an exchange waits for
// it, and a little more for its reply to pass. After a look that got no
// whole reply the line is left to it that long: the line is half duplex, and
// a late reply must neither meet the next request nor be taken for its
// answer.
constexpr auto LateReply = SerialTimeouts::ReadTotal + 50ms;
constexpr auto StopCheck = 20ms;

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
    for (auto now = Clock::now(); now < quietFrom_; now = Clock::now()) {
        if (stopRequested())
            return { LineSight::Kind::Stopped, {}, {}, {} };
        std::this_thread::sleep_for(std::min<Clock::duration>(StopCheck, quietFrom_ - now));
    }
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
    // No whole reply came: no device, or one that left or is slow; a longer
    // wait for the next look, once a late reply had its time.
    wait_ = FirstWait;
    quietFrom_ = asked + LateReply;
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
