#pragma once

#include "cli/device/LineInPlace.h"
#include "cli/invocation/CliEnvironment.h"
#include "device/DeviceWork.h"

#include <string>
#include <string_view>

// A device's work on standard error, in the tool's Portuguese: on a
// terminal the status and a bar on one line redrawn in place, elsewhere each
// status on a line of its own; what the work tells, each on a line of its
// own. A failed step's text stays.
class ConsoleProgress final : public DeviceWorkView {
public:
    explicit ConsoleProgress(CliEnvironment& env);

    void Step(TransferStep step) override;
    void Maximum(int value) override;
    void Position(int value) override;
    void Failed(const TransferFailure& failure) override;
    void Done() override {}
    void Tell(const std::string& line) override { Say(line); }

    // Removes the line drawn in place, so that what follows starts clean.
    void ClearLine();
    // A line of its own on standard error.
    void Say(const std::string& text);
    // A line of its own in the middle of a step, e.g. a traced frame: the
    // line drawn in place comes back below it.
    void Interject(const std::string& text);

private:
    void Show(std::string_view status);
    void Draw();

    CliEnvironment& env_;
    std::string status_;
    int position_ = 0;
    int maximum_ = 0;
    LineInPlace line_;
};
