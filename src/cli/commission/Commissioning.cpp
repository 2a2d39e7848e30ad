/*
 * Runs a plan over the given ports and turns what came of it into an exit status. Run tells the
 * rows already done, builds one PortWorker per port on the shared context_ and lets them work
 * until all have ended. Only then does it finish the report, take the results from the context's
 * book, print the closing lines and choose the status. The workers fill that book as they go, so
 * results read before the join would not be final.
 */
#include "cli/commission/Commissioning.h"

#include "cli/commission/PortWorker.h"
#include "cli/invocation/ExitStatus.h"
#include "files/FileError.h"
#include "files/FilePaths.h"
#include "history/FileErrorText.h"

#include <algorithm>
#include <list>
#include <thread>

namespace {

// "linha 3 (Quadro 2)", "linhas 3 (Quadro 2) e 5 (Quadro 4)".
std::string RowsText(const CommissionConsole& console, const std::vector<std::size_t>& rows)
{
    std::string text = rows.size() == 1 ? "linha " : "linhas ";
    // Row's text is cut after six bytes, the length of "linha ", so the word stands once, in
    // front; Row must keep starting with it. Three rows come out as "linhas 3, 5 e 7", without
    // their labels here.
    for (std::size_t i = 0; i < rows.size(); ++i)
        text += (i == 0 ? "" : i + 1 == rows.size() ? " e " : ", ") + console.Row(rows[i]).substr(6);
    return text;
}

}

Commissioning::Commissioning(const Plan& plan, ReportFile& report, const Invocation& invocation, CliEnvironment& env)
    : context_(plan, report, invocation, env)
{
}

int Commissioning::Run()
{
    TellSkipped();
    // A list never moves its elements. A worker must stay where it was built, as its trace
    // callback holds its own address and the threads below hold references to it.
    std::list<PortWorker> workers;
    for (const std::string& port : context_.invocation.ports)
        workers.emplace_back(context_, port);
    context_.RowsChanged();
    if (workers.size() == 1) {
        workers.front().Run();
    } else {
        std::vector<std::thread> threads;
        for (PortWorker& worker : workers)
            threads.emplace_back([&worker] { worker.Run(); });
        // Each thread must be joined before the vector goes: destroying a joinable std::thread
        // ends the program.
        for (std::thread& thread : threads)
            thread.join();
    }
    context_.StopAsking();
    // A failure here is only told. It does not touch the exit status, which comes from the workers
    // and the results.
    try {
        context_.report.Finish();
    } catch (const FileError& e) {
        context_.console.Tell(
            "Nota: o relatório não pôde ser reescrito com uma linha por equipamento (" + FileErrorText(e)
            + "); ele pode ter também a linha em-andamento dos equipamentos desta execução, e vale "
              "assim: conta a última linha de cada linha do plano. A próxima execução tenta de novo.");
    }
    const bool stopped = std::any_of(workers.begin(), workers.end(), [](const PortWorker& w) { return w.Stopped(); });
    const bool failed = std::any_of(workers.begin(), workers.end(), [](const PortWorker& w) { return w.Failed(); });
    const auto results = context_.book.Results();
    const std::vector<std::size_t> failedRows = FailedRows(results);
    TellEnd(stopped, failed, results, failedRows);
    // A report that could not be written failed its port too.
    if (failed)
        return ExitStatus::Failure;
    // Tested before the failed rows: a run stopped after one row failed ends as Interrupted, not
    // as Failure.
    if (stopped)
        return ExitStatus::Interrupted;
    if (!failedRows.empty())
        return ExitStatus::Failure;
    // Reached only with no failed row, so an unconfirmed restart cannot hide a failure. An empty
    // optional equals no value, so rows without a result are passed over.
    if (std::find(results.begin(), results.end(), RowResult::RestartUnconfirmed) != results.end())
        return ExitStatus::RestartUnconfirmed;
    return ExitStatus::Ok;
}

std::vector<std::size_t> Commissioning::FailedRows(const std::vector<std::optional<RowResult>>& results)
{
    std::vector<std::size_t> rows;
    // A row without a result was not finished by any port and does not count as failed. The
    // indexes come out in plan order.
    for (std::size_t i = 0; i < results.size(); ++i)
        if (results[i] && !Done(*results[i]))
            rows.push_back(i);
    return rows;
}

// Before the ports start, the book's results are the rows done before.
void Commissioning::TellSkipped()
{
    const auto results = context_.book.Results();
    for (std::size_t i = 0; i < results.size(); ++i)
        if (results[i])
            context_.console.Tell(context_.console.RowAtStart(i) + ": já feita (" + ResultName(*results[i])
                                  + " no relatório); pulada.");
}

void Commissioning::TellEnd(bool stopped, bool failed, const std::vector<std::optional<RowResult>>& results,
                            const std::vector<std::size_t>& failedRows)
{
    CommissionConsole& console = context_.console;
    if (!stopped && !failed)
        console.Tell("Plano concluído: " + std::to_string(results.size()) + " equipamento(s), "
                     + std::to_string(failedRows.size()) + " com falha.");
    if (!failedRows.empty())
        console.Tell("Com falha: " + RowsText(console, failedRows) + ".");
    std::vector<std::size_t> aside;
    // The dereference relies on FailedRows, which lists only rows that have a result.
    std::copy_if(failedRows.begin(), failedRows.end(), std::back_inserter(aside),
                 [&](std::size_t i) { return MayHoldValues(*results[i]); });
    if (aside.size() == 1)
        console.Tell("Guarde à parte o equipamento da " + RowsText(console, aside)
                     + ": ele pode ter os valores dela; conecte-o na próxima execução, que o confere.");
    else if (!aside.empty())
        console.Tell("Guarde à parte os equipamentos das " + RowsText(console, aside)
                     + ": eles podem ter os valores delas; conecte-os na próxima execução, que os confere.");
    console.Tell("Relatório: " + PathText(context_.report.Path()));
    if (stopped || failed)
        console.Tell("Rode o mesmo comando para continuar: as linhas feitas são puladas.");
}
