#include "cli/device/ConsoleProgress.h"

#include "cli/device/ProgressLine.h"
#include "messages/TransferTexts.h"

#include <algorithm>

ConsoleProgress::ConsoleProgress(CliEnvironment& env)
    : env_(env)
{
}

void ConsoleProgress::Step(TransferStep step)
{
    step_ = step;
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
    if (env_.errIsTerminal && drawn_ > 0)
        env_.err << "\n";
    drawn_ = 0;
    env_.err.flush();
}

void ConsoleProgress::ClearLine()
{
    if (drawn_ == 0)
        return;
    env_.err << ('\r' + std::string(drawn_, ' ') + '\r') << std::flush;
    drawn_ = 0;
}

void ConsoleProgress::Say(const std::string& text)
{
    ClearLine();
    env_.Tell(text);
}

void ConsoleProgress::Interject(const std::string& text)
{
    const bool drawn = drawn_ > 0;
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
    const std::string line = ProgressLine(status_, position_, maximum_, env_.columns);
    const std::size_t width = DisplayWidth(line);
    // One write a redraw: the terminal never shows half a line.
    env_.err << ('\r' + line + std::string(drawn_ > width ? drawn_ - width : 0, ' ')) << std::flush;
    drawn_ = std::max(width, drawn_);
}
