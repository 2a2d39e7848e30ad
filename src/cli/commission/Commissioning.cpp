#include "cli/commission/Commissioning.h"

#include "cli/commission/PortWorker.h"
#include "cli/invocation/ExitStatus.h"
#include "files/FilePaths.h"

#include <algorithm>
#include <list>
#include <thread>

Commissioning::Commissioning(const Plan& plan, ReportFile& report, const Invocation& invocation, CliEnvironment& env)
    : context_(plan, report, invocation, env)
{
}

int Commissioning::Run()
{
    TellSkipped();
    std::list<PortWorker> workers;
    for (const std::string& port : context_.invocation.ports)
        workers.emplace_back(context_, port);
    context_.PortsStart();
    if (workers.size() == 1) {
        workers.front().Run();
    } else {
        std::vector<std::thread> threads;
        for (PortWorker& worker : workers)
            threads.emplace_back([&worker] { worker.Run(); });
        for (std::thread& thread : threads)
            thread.join();
    }
    context_.console.EndWaiting();
    const bool stopped = std::any_of(workers.begin(), workers.end(), [](const PortWorker& w) { return w.Stopped(); });
    const bool failed = std::any_of(workers.begin(), workers.end(), [](const PortWorker& w) { return w.Failed(); });
    TellEnd(stopped, failed);
    const auto results = context_.book.Results();
    const auto any = [&](auto test) { return std::any_of(results.begin(), results.end(), test); };
    if (failed || context_.ReportHasFailed())
        return ExitStatus::Failure;
    if (stopped)
        return ExitStatus::Interrupted;
    if (any([](const std::optional<RowResult>& r) { return r && !Done(*r); }))
        return ExitStatus::Failure;
    if (any([](const std::optional<RowResult>& r) { return r == RowResult::RestartUnconfirmed; }))
        return ExitStatus::RestartUnconfirmed;
    return ExitStatus::Ok;
}

void Commissioning::TellSkipped()
{
    for (std::size_t i = 0; i < context_.plan.rows.size(); ++i) {
        const auto earlier = context_.report.EarlierRow(context_.plan.rows[i].row);
        if (context_.book.DoneBefore(i))
            context_.console.Tell(context_.Title(i) + ": já feito (" + ResultName(earlier->result)
                                  + " no relatório); pulado.");
    }
}

void Commissioning::TellEnd(bool stopped, bool failed)
{
    const auto results = context_.book.Results();
    std::string failures;
    for (std::size_t i = 0; i < results.size(); ++i)
        if (results[i] && !Done(*results[i]))
            failures += (failures.empty() ? "" : ", ") + context_.RowName(i);
    CommissionConsole& console = context_.console;
    if (!stopped && !failed) {
        const auto count = std::count_if(results.begin(), results.end(),
                                         [](const std::optional<RowResult>& r) { return r && !Done(*r); });
        console.Tell("Plano concluído: " + std::to_string(results.size()) + " equipamento(s), " + std::to_string(count)
                     + " com falha.");
    }
    if (!failures.empty())
        console.Tell("Linhas com falha: " + failures + ".");
    console.Tell("Relatório: " + PathText(context_.report.Path()));
    if (stopped || failed)
        console.Tell("Rode o mesmo comando para continuar: as linhas feitas são puladas.");
}
