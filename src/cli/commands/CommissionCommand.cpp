#include "cli/commands/Commands.h"

#include "cli/commission/CommissionConsole.h"
#include "cli/device/HistoryPlace.h"
#include "cli/invocation/ExitStatus.h"
#include "commission/Plan.h"
#include "commission/ReportFile.h"
#include "commission/RunTexts.h"
#include "files/FileError.h"
#include "files/FilePaths.h"
#include "history/History.h"
#include "history/HistoryText.h"
#include "messages/FileErrorText.h"
#include "messages/InUseBy.h"
#include "text/PrintableText.h"

#include <algorithm>

namespace {

Plan LoadPlan(const std::filesystem::path& path, CliEnvironment& env)
{
    try {
        Plan plan = ReadPlanFile(path);
        if (plan.encoding == PlanEncoding::Windows1252)
            env.Tell(PlanEncodingNote(path));
        return plan;
    } catch (const FileError& e) {
        throw UsageError("o plano " + PathText(path) + " não pode ser lido: " + FileErrorText(e));
    } catch (const PlanRefused& refused) {
        for (const PlanProblem& problem : refused.Problems())
            env.Tell("kv38t: " + PathText(path) + ": " + problem.Text());
        env.Tell("Nada foi feito: o plano inteiro é conferido antes de abrir a porta.");
        throw RunEnded(ExitStatus::Usage);
    }
}

std::filesystem::path ReportPath(const Invocation& invocation, const std::filesystem::path& plan)
{
    if (invocation.report)
        return PathFromUtf8(*invocation.report);
    return ReportPathBeside(plan);
}

// A row done, or one whose device may hold its values, is another row
// where the plan changed its label, segment or values since: its device
// was set as the report says. Refused unless asked for with a new report.
void RefuseChangedRows(const Plan& plan, const ReportFile& report)
{
    if (const std::string changed = ChangedDoneRows(plan, report); !changed.empty())
        throw UsageError("o relatório " + PathText(report.Path()) + " tem como feitas linhas que mudaram no plano ("
                         + changed + "); para fazê-las de novo, dê um relatório novo com --report");
}

// Another run, or a program such as a spreadsheet, holds the report.
[[noreturn]] void InUse(const std::filesystem::path& path, const FileInUse& e, CliEnvironment& env)
{
    env.Tell("kv38t: o relatório " + PathText(path) + " está " + InUseBy(e.HolderProcess(), e.HolderProgram())
             + ": outra execução do commission, ou uma planilha que o tem aberto. Espere que ela termine, feche a "
               "planilha, ou dê outro relatório com --report.");
    throw RunEnded(ExitStatus::Usage);
}

// The history must take every device's old block: better said before the
// first device than at it.
void CheckHistory(const Invocation& invocation, CliEnvironment& env)
{
    if (invocation.noHistory)
        return;
    try {
        if (const auto aside = History(HistoryFolderOf(env)).Prepare())
            env.Tell("Nota: " + CutLineSetAsideText(*aside) + ".");
    } catch (const FileError& e) {
        env.Tell("kv38t: o histórico não pode ser escrito em " + HistoryFolderText(env) + ": " + FileErrorText(e)
                 + ". Nada foi feito; para configurar sem guardar o que os equipamentos tinham, use --no-history.");
        throw RunEnded(ExitStatus::Failure);
    }
}

// The run on the console, its report rewritten with one line per device
// once it ends, however it ends. The exit status: 0 when every row is ok, 3
// when some restart was not confirmed, 1 when some row failed, a port may
// not be opened or the report could not be written, 130 when stopped.
int Commission(const Plan& plan, ReportFile& report, const Invocation& invocation, CliEnvironment& env)
{
    CommissionOptions options;
    options.restart = !invocation.noRestart;
    options.trace = invocation.trace;
    if (!invocation.noHistory)
        options.history = HistoryFolderOf(env);
    options.program = "kv38t commission";
    options.stopRequested = env.stopRequested;
    CommissionConsole console(env, plan, invocation.ports, report.Path());
    const CommissionEnding ending = CommissionRun(plan, report, invocation.ports, options, console).Run();
    try {
        report.Finish();
    } catch (const FileError& e) {
        console.Tell("Nota: " + ReportNotRewrittenText(e));
    }
    console.TellEnd(ending);
    // A report that could not be written failed its port too.
    if (ending.failed)
        return ExitStatus::Failure;
    if (ending.stopped)
        return ExitStatus::Interrupted;
    if (!ending.FailedRows().empty())
        return ExitStatus::Failure;
    if (std::find(ending.endings.begin(), ending.endings.end(), WriteEnding::SavedRestartUnconfirmed)
        != ending.endings.end())
        return ExitStatus::RestartUnconfirmed;
    return ExitStatus::Ok;
}

}

int RunCommission(const Invocation& invocation, CliEnvironment& env)
{
    const std::filesystem::path planPath = PathFromUtf8(invocation.operands.front());
    const Plan plan = LoadPlan(planPath, env);
    const std::filesystem::path reportPath = ReportPath(invocation, planPath);
    CheckHistory(invocation, env);
    try {
        ReportFile report(reportPath, plan);
        RefuseChangedRows(plan, report);
        env.Tell("Relatório: " + PathText(reportPath));
        if (const auto& aside = report.CutLineSetAside())
            env.Tell(ReportCutLineNote(*aside));
        return Commission(plan, report, invocation, env);
    } catch (const FileInUse& e) {
        InUse(reportPath, e, env);
    } catch (const FileError& e) {
        env.Tell("kv38t: o relatório " + PathText(reportPath) + " não pode ser escrito: " + FileErrorText(e));
        throw RunEnded(ExitStatus::Failure);
    }
}
