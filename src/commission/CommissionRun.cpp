/*
 * Hands a plan's rows to one piece of work per port, waits for all of them and sums up how the run
 * ended. While they work, the ports report what their lines hold, and from that and the row book
 * the run derives the one request shown to the person at the bench. One mutex guards the lines and
 * the current request; the two end flags are atomic, so they can be read without it.
 */
#include "commission/CommissionRun.h"

#include "commission/PortWork.h"

#include <algorithm>
#include <list>
#include <thread>

std::vector<std::size_t> CommissionEnding::FailedRows() const
{
    std::vector<std::size_t> rows;
    for (std::size_t i = 0; i < endings.size(); ++i)
        if (endings[i] && !Done(*endings[i]))
            rows.push_back(i);
    return rows;
}

CommissionRun::CommissionRun(const Plan& plan_, ReportFile& report_, std::vector<std::string> ports,
                             CommissionOptions options_, CommissionView& view_)
    : plan(plan_)
    , report(report_)
    , book(plan_, report_)
    , options(std::move(options_))
    , view(view_)
    , start(std::chrono::steady_clock::now())
    , ports_(std::move(ports))
{
    // Every port has its entry, Empty at first, before any work starts; Next looks ports up with
    // at(), which throws for a missing one.
    for (const std::string& port : ports_)
        lines_[port] = {};
}

CommissionRun::~CommissionRun() = default;

CommissionEnding CommissionRun::Run()
{
    // Before the ports start, the book's results are the rows done before.
    const auto earlier = book.Endings();
    for (std::size_t i = 0; i < earlier.size(); ++i)
        if (earlier[i])
            view.RowChanged({ i, RowState::Phase::Skipped, {}, {}, earlier[i], {} });
    // A list builds each work in place and never moves it, so the references the threads hold stay
    // valid.
    std::list<PortWork> works;
    for (const std::string& port : ports_)
        works.emplace_back(*this, port);
    RowsChanged();
    if (works.size() == 1) {
        works.front().Run();
    } else {
        std::vector<std::thread> threads;
        for (PortWork& work : works)
            threads.emplace_back([&work] { work.Run(); });
        // The works are read below and destroyed on return, so every thread must have finished
        // first.
        for (std::thread& thread : threads)
            thread.join();
    }
    StopAsking();
    CommissionEnding ending;
    ending.stopped = std::any_of(works.begin(), works.end(), [](const PortWork& w) { return w.Stopped(); });
    ending.failed = std::any_of(works.begin(), works.end(), [](const PortWork& w) { return w.Failed(); });
    ending.endings = book.Endings();
    return ending;
}

bool CommissionRun::StopRequested() const
{
    // Next calls this with the mutex held, so neither it nor the stopRequested callback may take
    // that mutex.
    return ended_ || options.stopRequested();
}

void CommissionRun::EndRun()
{
    ended_ = true;
    StopAsking();
}

void CommissionRun::ReportFailed()
{
    // Set before the run ends, so a port that stops because of ended_ already finds the report
    // marked as failed.
    reportFailed_ = true;
    EndRun();
}

void CommissionRun::SetLine(const std::string& port, PortLine line)
{
    const std::lock_guard lock(mutex_);
    lines_[port] = line;
    // The view is told under the lock, which keeps requests in order; its Asking must not call
    // back into SetLine or RowsChanged, or it would deadlock.
    Ask();
}

void CommissionRun::RowsChanged()
{
    const std::lock_guard lock(mutex_);
    Ask();
}

void CommissionRun::StopAsking()
{
    const std::lock_guard lock(mutex_);
    // Nothing sets this back, so a port that still reports its line later can't bring a request up
    // again.
    asking_ = false;
    asked_.reset();
    view.Asking(std::nullopt);
}

std::optional<Request> CommissionRun::Next() const
{
    if (!asking_ || StopRequested())
        return std::nullopt;
    // A device that a port has just found will take the next free row: the
    // one after it is asked for at once.
    const auto found = std::count_if(lines_.begin(), lines_.end(), [](const auto& line) {
        return line.second.kind == PortLine::Kind::Working && !line.second.row;
    });
    const auto row = book.NextToAsk(static_cast<std::size_t>(found));
    if (!row)
        return std::nullopt;
    Request request;
    request.row = *row;
    request.reserved = book.Reserved(*row);
    // Goes by ports_ to keep the order the ports were given in; the map would sort them by name.
    for (const std::string& port : ports_) {
        const PortLine& line = lines_.at(port);
        if (line.kind == PortLine::Kind::Empty || line.kind == PortLine::Kind::Occupied)
            request.places.push_back({ port, line.kind == PortLine::Kind::Occupied, line.row });
    }
    if (request.places.empty())
        return std::nullopt;
    return request;
}

void CommissionRun::Ask()
{
    std::optional<Request> next = Next();
    // A new Request carries the current time, and the comparison below includes it. Without the
    // earlier time, an unchanged request would look new at every call and its waiting time would
    // start over.
    if (next && asked_ && asked_->row == next->row)
        next->since = asked_->since;
    if (next == asked_)
        return;
    asked_ = next;
    view.Asking(asked_);
}
