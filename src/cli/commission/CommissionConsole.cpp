#include "cli/commission/CommissionConsole.h"

#include "text/Utf8.h"

#include <algorithm>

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

}

CommissionConsole::CommissionConsole(CliEnvironment& env)
    : env_(env)
    , line_(env.err)
{
}

void CommissionConsole::Tell(const std::string& line)
{
    const std::lock_guard lock(mutex_);
    line_.Clear();
    env_.Tell(line);
    Draw();
}

void CommissionConsole::Waiting(const std::string& line)
{
    const std::lock_guard lock(mutex_);
    line_.Clear();
    waiting_ = line;
    since_ = std::chrono::steady_clock::now();
    if (env_.errIsTerminal)
        Draw();
    else
        env_.Tell(line);
}

void CommissionConsole::Tick()
{
    const std::lock_guard lock(mutex_);
    Draw();
}

void CommissionConsole::EndWaiting()
{
    const std::lock_guard lock(mutex_);
    line_.Keep();
    waiting_.clear();
}

void CommissionConsole::Draw()
{
    if (!env_.errIsTerminal || waiting_.empty())
        return;
    // The last column stays free: writing into it wraps some terminals.
    line_.Draw(CutToWidth(waiting_ + " (esperando há " + Waited(std::chrono::steady_clock::now() - since_) + ")",
                          static_cast<std::size_t>(std::max(env_.columns - 1, 1))));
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
