#include "cli/commission/CommissionConsole.h"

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

CommissionConsole::CommissionConsole(CliEnvironment& env, const Plan& plan)
    : env_(env)
    , plan_(plan)
    , line_(env.err)
{
}

void CommissionConsole::Tell(const std::string& line)
{
    const std::lock_guard lock(mutex_);
    line_.Clear();
    drawn_.clear();
    env_.Tell(line);
    Draw();
}

void CommissionConsole::Ask(const std::optional<Request>& request)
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

void CommissionConsole::Tick()
{
    const std::lock_guard lock(mutex_);
    Draw();
}

std::string CommissionConsole::Row(std::size_t index) const
{
    const std::string& label = plan_.rows[index].label;
    return "linha " + std::to_string(plan_.rows[index].row) + (label.empty() ? "" : " (" + Printable(label) + ")");
}

std::string CommissionConsole::RowAtStart(std::size_t index) const
{
    return "L" + Row(index).substr(1);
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

PortLines::PortLines(CommissionConsole& console, std::string name)
    : console_(console)
    , name_(std::move(name))
{
}

PortLines::int_type PortLines::overflow(int_type c)
{
    if (c != traits_type::eof())
        Take(static_cast<char>(c));
    return traits_type::not_eof(c);
}

std::streamsize PortLines::xsputn(const char* s, std::streamsize n)
{
    for (std::streamsize i = 0; i < n; ++i)
        Take(s[i]);
    return n;
}

void PortLines::Take(char c)
{
    if (c != '\n') {
        line_ += c;
        return;
    }
    // A line that names the port already (the port's own failure to open,
    // told as set tells it) is not named twice.
    console_.Tell(line_.starts_with(name_ + ": ") ? line_ : name_ + ": " + line_);
    line_.clear();
}
