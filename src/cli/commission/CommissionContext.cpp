#include "cli/commission/CommissionContext.h"

#include "messages/Alternatives.h"
#include "text/PrintableText.h"

#include <algorithm>

CommissionContext::CommissionContext(const Plan& plan_, ReportFile& report_, const Invocation& invocation_,
                                     CliEnvironment& env_)
    : plan(plan_)
    , report(report_)
    , invocation(invocation_)
    , env(env_)
    , book(plan_, report_)
    , console(env_)
    , start(std::chrono::steady_clock::now())
{
}

std::string CommissionContext::Title(std::size_t index) const
{
    const std::string& label = plan.rows[index].label;
    return "Equipamento " + std::to_string(index + 1) + " de " + std::to_string(plan.rows.size())
        + (label.empty() ? "" : " (" + Printable(label) + ")");
}

std::string CommissionContext::RowName(std::size_t index) const
{
    const std::string& label = plan.rows[index].label;
    return std::to_string(plan.rows[index].row) + (label.empty() ? "" : " (" + Printable(label) + ")");
}

bool CommissionContext::StopRequested() const
{
    return ended_ || env.stopRequested();
}

void CommissionContext::PortsStart()
{
    const std::lock_guard lock(mutex_);
    idle_ = invocation.ports;
    AskForNext();
}

void CommissionContext::PortIdle(const std::string& port, bool idle)
{
    const std::lock_guard lock(mutex_);
    const auto at = std::find(idle_.begin(), idle_.end(), port);
    if (!idle) {
        if (at != idle_.end())
            idle_.erase(at);
        return;
    }
    if (at == idle_.end())
        idle_.push_back(port);
    AskForNext();
}

void CommissionContext::RowsChanged()
{
    const std::lock_guard lock(mutex_);
    if (book.NextToAsk() != asked_)
        AskForNext();
}

void CommissionContext::AskForNext()
{
    asked_ = book.NextToAsk();
    if (!asked_ || idle_.empty() || StopRequested())
        return;
    std::vector<std::string> ports;
    for (const std::string& port : invocation.ports)
        if (std::find(idle_.begin(), idle_.end(), port) != idle_.end())
            ports.push_back(Printable(port));
    const std::string where = ports.size() == 1 ? "à porta " + ports.front()
                                                : "a uma das portas " + Alternatives(ports);
    if (book.Reserved(*asked_))
        console.Waiting(Title(*asked_) + ": gravado numa execução anterior sem ser conferido; conecte esse mesmo "
                        + "equipamento " + where + " para conferi-lo.");
    else
        console.Waiting(Title(*asked_) + ": conecte-o " + where + ".");
}
