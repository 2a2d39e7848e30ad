#pragma once

#include "CliEnvironment.h"
#include "transfer/TransferProgress.h"

#include <functional>
#include <string>

// A transfer's progress on standard error, in the tool's Portuguese: on a
// terminal the status and a bar on one line redrawn in place, elsewhere each
// status on a line of its own. A failed step's text stays, followed by the
// port's own reason when the port failed. Asks the environment whether to
// stop before each exchange, and the command's check whether to go on with
// the identified device.
class ConsoleProgress final : public TransferProgress {
public:
    explicit ConsoleProgress(CliEnvironment& env);

    void Status(const std::string& text) override;
    void Maximum(int value) override;
    void Position(int value) override;
    void Failed(const std::string& cause) override;
    void Done() override {}
    bool StopRequested() override;
    bool Accept(const DeviceIdentity& identity) override;

    // For the transfers to come; none accepts every device.
    void SetAcceptCheck(std::function<bool(const DeviceIdentity&)> check) { accept_ = std::move(check); }
    // Removes the line drawn in place, so that what follows starts clean.
    void ClearLine();
    // A line of its own on standard error.
    void Say(const std::string& text);

    const std::string& LastStatus() const { return status_; }
    int PositionReached() const { return position_; }
    int MaximumReported() const { return maximum_; }

private:
    void Draw();

    CliEnvironment& env_;
    std::function<bool(const DeviceIdentity&)> accept_;
    std::string status_;
    int position_ = 0;
    int maximum_ = 0;
    // What the line drawn in place covers now, in columns.
    std::size_t drawn_ = 0;
};
