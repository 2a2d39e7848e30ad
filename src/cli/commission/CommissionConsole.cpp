#include "cli/commission/CommissionConsole.h"

#include "files/FilePaths.h"
#include "messages/FileErrorText.h"

#include "messages/Alternatives.h"
#include "text/PrintableText.h"
#include "text/Utf8.h"

#include <algorithm>
#include <array>

namespace {

// "0:35", "12:03", "1:02:03".
std::string Waited(std::chrono::steady_clock::duration waited)
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(waited).count();
    const auto two = [](long long n) { return (n < 10 ? "0" : "") + std::to_string(n); };
    if (seconds >= 3600)
        return std::to_string(seconds / 3600) + ":" + two(seconds / 60 % 60) + ":" + two(seconds % 60);
    return std::to_string(seconds / 60) + ":" + two(seconds % 60);
}

// "linha 3 (Quadro 2)", "linhas 3 (Quadro 2) e 5 (Quadro 4)".
std::string RowsText(const Plan& plan, const std::vector<std::size_t>& rows)
{
    std::string text = rows.size() == 1 ? "linha " : "linhas ";
    for (std::size_t i = 0; i < rows.size(); ++i)
        text += (i == 0 ? "" : i + 1 == rows.size() ? " e " : ", ") + RowName(plan, rows[i]).substr(6);
    return text;
}

// How much the asking line says, from the most to the least.
enum class Form { Long, Short, Tight };

std::string Where(const Plan& plan, const Request& request, Form form)
{
    std::vector<std::string> ports;
    for (const Request::Place& place : request.places) {
        std::string port = Printable(place.port);
        if (place.occupied && form == Form::Long)
            port += place.occupiedBy
                ? " (tire antes o da linha " + std::to_string(plan.rows[*place.occupiedBy].row) + ")"
                : " (tire antes o que está nela)";
        else if (place.occupied && form == Form::Short)
            port += " (tire o anterior)";
        ports.push_back(port);
    }
    return Alternatives(ports);
}

std::string Body(const Plan& plan, const Request& request, Form form)
{
    const std::string where = Where(plan, request, form);
    if (form == Form::Tight)
        return where;
    if (form == Form::Short)
        return (request.reserved ? "o mesmo equipamento de antes, em " : "conecte-o em ") + where;
    const std::string at = request.places.size() == 1 ? "à porta " : "a uma das portas ";
    if (request.reserved)
        return "gravado numa execução anterior sem ser conferido; conecte esse mesmo equipamento " + at + where
            + " para conferi-lo.";
    return "conecte o equipamento " + at + where + ".";
}

std::string Line(const Plan& plan, const Request& request, Form form, const std::string& label,
                 const std::string& waited)
{
    const std::string head = "Linha " + std::to_string(plan.rows[request.row].row)
        + (label.empty() ? std::string() : " (" + label + ")") + (form == Form::Tight ? " \u2192 " : ": ");
    std::string tail;
    if (!waited.empty())
        tail = form == Form::Long ? " (esperando há " + waited + ")"
            : form == Form::Short ? " (há " + waited + ")"
                                  : " (" + waited + ")";
    return head + Body(plan, request, form) + tail;
}

// A label cut to fit, its end marked; at least a few characters of it, or
// none.
constexpr std::size_t LeastLabel = 4;
constexpr std::string_view Cut = "…";

}

std::string RequestLine(const Plan& plan, const Request& request, const std::string& waited, std::size_t width)
{
    const std::string label = Printable(plan.rows[request.row].label);
    const auto fits = [width](const std::string& line) { return DisplayWidth(line) <= width; };
    // The label whole in fewer words before a label cut short; a label cut
    // to a few characters before none.
    const auto cut = [&](Form form) -> std::optional<std::string> {
        if (label.empty())
            return std::nullopt;
        // The line with a label of one character shows how much room the
        // label has.
        const std::size_t rest = DisplayWidth(Line(plan, request, form, "x", waited)) - 1;
        if (rest + LeastLabel > width)
            return std::nullopt;
        return Line(plan, request, form, CutToWidth(label, width - rest - 1) + std::string(Cut), waited);
    };
    for (const Form form : { Form::Long, Form::Short })
        if (const std::string whole = Line(plan, request, form, label, waited); fits(whole))
            return whole;
    if (const auto shortened = cut(Form::Short))
        return *shortened;
    if (const std::string whole = Line(plan, request, Form::Tight, label, waited); fits(whole))
        return whole;
    if (const auto shortened = cut(Form::Tight))
        return *shortened;
    if (const std::string bare = Line(plan, request, Form::Tight, "", waited); fits(bare))
        return bare;
    return Line(plan, request, Form::Long, label, waited);
}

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
        shown_.clear();
        return;
    }
    Draw();
}

void CommissionConsole::Looked()
{
    const std::lock_guard lock(mutex_);
    Draw();
}

DeviceWorkView& CommissionConsole::Port(const std::string& port)
{
    return *ports_.at(port);
}

void CommissionConsole::PortProblem(const std::string& port, const LineSight& sight)
{
    Tell(Printable(port) + ": " + sight.text
         + (sight.portError == PortErrorKind::NoPermission ? "" : "; tentando de novo a cada segundo."));
}

void CommissionConsole::RowChanged(const RowState& state)
{
    if (state.phase == RowState::Phase::Skipped)
        Tell(RowNameAtStart(plan_, state.row) + ": já feita (" + ReportWord(*state.ending)
             + " no relatório); pulada.");
}

void CommissionConsole::ReportNotWritten(const std::string& port, std::size_t row, const FileError& error,
                                         ReportLoss loss)
{
    std::string line = "kv38t: o relatório " + PathText(report_) + " não pode ser escrito ("
        + FileErrorText(error) + ")";
    switch (loss) {
    case ReportLoss::BeforeTheDevice:
        line += "; a " + RowName(plan_, row) + " não foi gravada no equipamento.";
        break;
    case ReportLoss::DeviceWritten:
        line += ". O equipamento da " + RowName(plan_, row) + " foi gravado com " + ValuesText(plan_.rows[row])
            + " e não ficou registrado; a próxima execução o confere como dessa linha.";
        break;
    case ReportLoss::NothingSaved:
        line += ". A " + RowName(plan_, row) + " não foi salva no equipamento.";
        break;
    }
    Port(port).Tell(line + " A execução para aqui.");
}

void CommissionConsole::TellEnd(const CommissionEnding& ending)
{
    const std::vector<std::size_t> failedRows = ending.FailedRows();
    if (!ending.stopped && !ending.failed)
        Tell("Plano concluído: " + std::to_string(ending.endings.size()) + " equipamento(s), "
             + std::to_string(failedRows.size()) + " com falha.");
    if (!failedRows.empty())
        Tell("Com falha: " + RowsText(plan_, failedRows) + ".");
    std::vector<std::size_t> aside;
    std::copy_if(failedRows.begin(), failedRows.end(), std::back_inserter(aside),
                 [&](std::size_t i) { return InDoubt(*ending.endings[i]); });
    if (aside.size() == 1)
        Tell("Guarde à parte o equipamento da " + RowsText(plan_, aside)
             + ": ele pode ter os valores dela; conecte-o na próxima execução, que o confere.");
    else if (!aside.empty())
        Tell("Guarde à parte os equipamentos das " + RowsText(plan_, aside)
             + ": eles podem ter os valores delas; conecte-os na próxima execução, que os confere.");
    Tell("Relatório: " + PathText(report_));
    if (ending.stopped || ending.failed)
        Tell("Rode o mesmo comando para continuar: as linhas feitas são puladas.");
}

void CommissionConsole::Draw()
{
    if (!asked_)
        return;
    if (!env_.errIsTerminal) {
        const std::string line = RequestLine(plan_, *asked_, "", std::string::npos);
        if (line != shown_)
            env_.Tell(line);
        shown_ = line;
        return;
    }
    // The last column stays free: writing into it wraps some terminals.
    const std::size_t width = static_cast<std::size_t>(std::max(env_.columns - 1, 1));
    const std::string waited = Waited(std::chrono::steady_clock::now() - asked_->since);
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
