/*
 * Brings the output of one or more ports together on standard error while a single request line is
 * kept up to date. With several ports, each port's progress is gathered into whole lines that
 * reach CommissionConsole::Tell; a single port draws its progress directly. Tell, Asking and
 * Looked take the mutex and then call Draw, which relies on it being held. The mutex is not
 * recursive, so code that holds it must not call Tell.
 */
#include "cli/commission/CommissionConsole.h"

#include "commission/RunTexts.h"
#include "files/FilePaths.h"
#include "text/PrintableText.h"
#include "text/Utf8.h"

#include <algorithm>

// One port's part of the console: its progress, and its lines, with its
// name before them where several ports work.
class CommissionConsole::PortConsole final : public DeviceWorkView {
public:
    PortConsole(CommissionConsole& console, const std::string& port, bool several)
        : console_(console)
        , prefix_(several ? Printable(port) + ": " : std::string())
        , lines_(console, prefix_)
        , stream_(&lines_)
        , env_(console.env_.out, several ? stream_ : console.env_.err)
        , progress_(env_)
    {
        // Several ports cannot share one line drawn in place, so their progress is treated as
        // output to something other than a terminal.
        env_.errIsTerminal = several ? false : console.env_.errIsTerminal;
        env_.columns = console.env_.columns;
    }

    void Step(TransferStep step) override { progress_.Step(step); }
    void Maximum(int value) override { progress_.Maximum(value); }
    void Position(int value) override { progress_.Position(value); }
    void Failed(const TransferFailure& failure) override { progress_.Failed(failure); }
    void Done() override { progress_.Done(); }
    void Tell(const std::string& line) override
    {
        // Progress drawn in place may still occupy the line, so it is cleared before the message
        // is told.
        progress_.ClearLine();
        console_.Tell(prefix_ + line);
    }

private:
    // Whole lines of the port's progress, each given to the console with
    // the port's name before it.
    class Lines final : public std::streambuf {
    public:
        Lines(CommissionConsole& console, std::string prefix)
            : console_(console)
            , prefix_(std::move(prefix))
        {
        }

    protected:
        // The buffer sets up no put area, so characters arrive here or in xsputn. An eof carries
        // no character, and not_eof turns it into a value that signals success.
        int_type overflow(int_type c) override
        {
            if (c != traits_type::eof())
                Take(static_cast<char>(c));
            return traits_type::not_eof(c);
        }
        std::streamsize xsputn(const char* s, std::streamsize n) override
        {
            for (std::streamsize i = 0; i < n; ++i)
                Take(s[i]);
            return n;
        }

    private:
        // Holds text back until its newline: "ab" followed by "c\n" makes one Tell of "abc". The
        // console's mutex is thus taken once for each whole line, not for each character.
        void Take(char c)
        {
            if (c != '\n') {
                line_ += c;
                return;
            }
            console_.Tell(prefix_ + line_);
            line_.clear();
        }

        CommissionConsole& console_;
        std::string prefix_;
        std::string line_;
    };

    // The order of these members matters, as each is built from earlier ones: lines_ from prefix_,
    // stream_ from lines_, env_ from stream_, and progress_ from env_.
    CommissionConsole& console_;
    std::string prefix_;
    Lines lines_;
    std::ostream stream_;
    CliEnvironment env_;
    ConsoleProgress progress_;
};

CommissionConsole::CommissionConsole(CliEnvironment& env, const Plan& plan, const std::vector<std::string>& ports,
                                     std::filesystem::path report)
    : env_(env)
    , plan_(plan)
    , report_(std::move(report))
    , line_(env.err)
{
    for (const std::string& port : ports)
        ports_[port] = std::make_unique<PortConsole>(*this, port, ports.size() > 1);
}

CommissionConsole::~CommissionConsole() = default;

void CommissionConsole::Tell(const std::string& line)
{
    const std::lock_guard lock(mutex_);
    // The request line is removed first so that the message does not run into it. Emptying drawn_
    // makes Draw put it back even if its text has not changed.
    line_.Clear();
    drawn_.clear();
    env_.Tell(line);
    Draw();
}

void CommissionConsole::Asking(const std::optional<Request>& request)
{
    const std::lock_guard lock(mutex_);
    asked_ = request;
    if (!asked_) {
        // What was asked stays on the terminal, with how long it waited.
        line_.Keep();
        drawn_.clear();
        // Forgetting both texts lets the next request appear even if it reads the same as this
        // one.
        shown_.clear();
        return;
    }
    Draw();
}

void CommissionConsole::Looked()
{
    const std::lock_guard lock(mutex_);
    // The request is unchanged here: a terminal gets the new waiting time, and elsewhere the same
    // line is not repeated.
    Draw();
}

DeviceWorkView& CommissionConsole::Port(const std::string& port)
{
    // The map is filled in the constructor and not changed afterwards, so the lookup takes no
    // lock. A port that was not given there makes at throw.
    return *ports_.at(port);
}

void CommissionConsole::PortProblem(const std::string& port, const LineSight& sight)
{
    Tell(PortProblemText(port, sight));
}

void CommissionConsole::RowChanged(const RowState& state)
{
    if (state.phase == RowState::Phase::Skipped)
        Tell(RowNameAtStart(plan_, state.row) + ": já feita (" + ReportWord(*state.ending) + " no relatório); pulada.");
}

void CommissionConsole::ReportNotWritten(const std::string& port, std::size_t row, const FileError& error,
                                         ReportLoss loss)
{
    Port(port).Tell("kv38t: " + ReportLossText(plan_, report_, row, error, loss));
}

void CommissionConsole::TellEnd(const CommissionEnding& ending)
{
    for (const std::string& line : EndSummary(plan_, ending))
        Tell(line);
    Tell("Relatório: " + PathText(report_));
    if (ending.stopped || ending.failed)
        Tell("Rode o mesmo comando para continuar: as linhas feitas são puladas.");
}

void CommissionConsole::Draw()
{
    if (!asked_)
        return;
    if (!env_.errIsTerminal) {
        // No waiting time is passed in, so the text differs only when the request does, and time
        // passing alone adds no lines.
        const std::string line = RequestLine(plan_, *asked_, "", std::string::npos);
        if (line != shown_)
            env_.Tell(line);
        shown_ = line;
        return;
    }
    // The last column stays free: writing into it wraps some terminals.
    const std::size_t width = static_cast<std::size_t>(std::max(env_.columns - 1, 1));
    // For 80 columns the width is 79. It is never below 1, and taking the maximum before the cast
    // keeps a negative number from becoming a huge size.
    const std::string waited = WaitedText(std::chrono::steady_clock::now() - asked_->since);
    std::string line = RequestLine(plan_, *asked_, waited, width);
    if (DisplayWidth(line) > width) {
        // Too long for one line even so: told whole once, and only the time
        // waited drawn in place below it.
        const std::string whole = RequestLine(plan_, *asked_, "", std::string::npos);
        if (whole != shown_) {
            line_.Clear();
            env_.Tell(whole);
            shown_ = whole;
            drawn_.clear();
        }
        line = CutToWidth("(esperando há " + waited + ")", width);
    }
    if (line != drawn_)
        line_.Draw(line);
    drawn_ = line;
}
