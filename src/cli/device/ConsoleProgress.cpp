/*
 * Shows a device's work as a status with an optional bar. Step and Failed go through Show, which
 * resets the bar, so Maximum and Position count only for the step they follow. On a terminal each
 * change redraws the line; elsewhere only the statuses are written and the numbers are just
 * stored.
 */
#include "cli/device/ConsoleProgress.h"

#include "cli/device/ProgressLine.h"
#include "messages/TransferTexts.h"

#include <algorithm>

ConsoleProgress::ConsoleProgress(CliEnvironment& env)
    : env_(env)
    , line_(env.err)
{
}

void ConsoleProgress::Step(TransferStep step)
{
    Show(StatusText(step));
}

void ConsoleProgress::Maximum(int value)
{
    maximum_ = value;
    if (env_.errIsTerminal)
        Draw();
}

void ConsoleProgress::Position(int value)
{
    position_ = value;
    if (env_.errIsTerminal)
        Draw();
}

void ConsoleProgress::Failed(const TransferFailure& failure)
{
    Show(StatusText(failure));
    // The failed step's text stays on the terminal's line.
    line_.Keep();
}

void ConsoleProgress::ClearLine()
{
    line_.Clear();
}

void ConsoleProgress::Say(const std::string& text)
{
    // Otherwise the text would run on from the line drawn in place.
    ClearLine();
    env_.Tell(text);
}

void ConsoleProgress::Interject(const std::string& text)
{
    // Asked before Say, which clears the line.
    const bool drawn = line_.Drawn();
    Say(text);
    if (drawn)
        Draw();
}

void ConsoleProgress::Show(std::string_view status)
{
    // A new status shows no bar until its step reports a maximum.
    status_ = status;
    position_ = 0;
    maximum_ = 0;
    if (env_.errIsTerminal)
        Draw();
    else
        env_.Tell(status_);
}

void ConsoleProgress::Draw()
{
    line_.Draw(ProgressLine(status_, position_, maximum_, env_.columns));
}
