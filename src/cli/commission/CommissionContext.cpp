/*
 * Works out which row's device the person should connect next and at which ports. SetLine and
 * RowsChanged take the mutex and call Ask, which gets the request from Next and passes it on only
 * if it differs from the last one. Ending the run sets an atomic flag and withdraws the request,
 * and from then on Next returns none.
 */
#include "cli/commission/CommissionContext.h"

#include <algorithm>

CommissionContext::CommissionContext(const Plan& plan_, ReportFile& report_, const Invocation& invocation_,
                                     CliEnvironment& env_)
    : plan(plan_)
    , report(report_)
    , invocation(invocation_)
    , env(env_)
    , book(plan_, report_)
    , console(env_, plan_)
    , start(std::chrono::steady_clock::now())
{
    // Each port gets an Empty line at the start, because Next looks ports up with at, which throws
    // for a missing one.
    for (const std::string& port : invocation.ports)
        lines_[port] = {};
}

bool CommissionContext::StopRequested() const
{
    return ended_ || env.stopRequested();
}

void CommissionContext::EndRun()
{
    ended_ = true;
    StopAsking();
}

void CommissionContext::ReportFailed()
{
    // Set before EndRun, so that a port that sees the run ended can already see that the report
    // was the cause.
    reportFailed_ = true;
    EndRun();
}

void CommissionContext::SetLine(const std::string& port, PortLine line)
{
    const std::lock_guard lock(mutex_);
    lines_[port] = line;
    Ask();
}

void CommissionContext::RowsChanged()
{
    const std::lock_guard lock(mutex_);
    Ask();
}

void CommissionContext::StopAsking()
{
    const std::lock_guard lock(mutex_);
    asking_ = false;
    asked_.reset();
    console.Ask(std::nullopt);
}

std::optional<Request> CommissionContext::Next() const
{
    if (!asking_ || StopRequested())
        return std::nullopt;
    // A device that a port has just found will take the next free row: the
    // one after it is asked for at once.
    const auto found = std::count_if(lines_.begin(), lines_.end(), [](const auto& line) {
        return line.second.kind == PortLine::Kind::Working && !line.second.row;
    });
    // Two ports working without a row make found 2; a port stops counting once its row is set.
    const auto row = book.NextToAsk(static_cast<std::size_t>(found));
    if (!row)
        return std::nullopt;
    Request request;
    request.row = *row;
    request.reserved = book.Reserved(*row);
    for (const std::string& port : invocation.ports) {
        const PortLine& line = lines_.at(port);
        if (line.kind == PortLine::Kind::Empty || line.kind == PortLine::Kind::Occupied)
            request.places.push_back({ port, line.kind == PortLine::Kind::Occupied, line.row });
    }
    if (request.places.empty())
        return std::nullopt;
    return request;
}

void CommissionContext::Ask()
{
    std::optional<Request> next = Next();
    // While the row stays the same, its starting time is carried over, so a change of places alone
    // does not reset the wait.
    if (next && asked_ && asked_->row == next->row)
        next->since = asked_->since;
    if (next == asked_)
        return;
    asked_ = next;
    console.Ask(asked_);
}
