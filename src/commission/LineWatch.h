#pragma once

#include "platform/serial/SerialPortError.h"
#include "protocol/DeviceConnection.h"
#include "transfer/TransferProgress.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class FrameObserver;

// What one identification request found on the commissioning line.
struct LineSight {
    enum class Kind {
        // Nothing at all came back: no device on the line.
        Silent,
        // Bytes came back, but no whole identification: something is there.
        Garbled,
        // A device of the plan's model and of a layout the tool knows.
        Device,
        // A device of another model or of a layout the tool does not know.
        Foreign,
        // The port did not open, or failed.
        PortProblem,
        // A stop was asked before the request went out.
        Stopped,
    };

    Kind kind = Kind::Silent;
    DeviceIdentity identity;
    // Foreign: what the device is and why it is not taken; PortProblem: the
    // port's error and what it means.
    std::string text;
    std::optional<PortErrorKind> portError;
};

// One port's line during a commissioning run, looked at by the tool's own
// presence checks: the port stays open between them, stale bytes are
// dropped before each request, and once a device answered, its reply is
// waited for only about as long as it takes to answer, so that its leaving
// is seen at once. A request never follows an unanswered one before that
// one's reply could have come: a slow device's late reply is dropped, never
// taken for the answer to another request. The work on a device borrows the connection,
// with the usual timeouts of every exchange.
class LineWatch {
public:
    // The trace, when given, is told of every frame; it must outlive this.
    LineWatch(std::string port, std::string_view model, FrameObserver* trace);

    // One identification request, the port opened first where it is closed.
    // A port that fails is closed, to be opened again at the next look.
    LineSight Look(const std::function<bool()>& stopRequested);
    // A device read whole.
    struct Read {
        DeviceIdentity identity;
        std::vector<std::uint8_t> block;
    };
    // The whole block of the device on the line, read as any read is, with
    // nothing shown; none where the read fails or a stop is asked.
    std::optional<Read> ReadBlock(const std::function<bool()>& stopRequested);

    // The open connection, for the work on the device: exchanges with the
    // usual timeouts until the next look.
    DeviceConnection& Connection();
    void Close() noexcept { connection_.Close(); }

private:
    LineSight PortFailed(const std::string& text, std::optional<PortErrorKind> kind);

    std::string port_;
    std::string_view model_;
    DeviceConnection connection_;
    // How long a look waits for its reply: long for a line where no device
    // answered last, a few times its answer's time for one that did.
    std::chrono::milliseconds wait_;
    // The next request waits for this: a late reply to an unanswered one
    // could come until then.
    std::chrono::steady_clock::time_point quietFrom_;
};
