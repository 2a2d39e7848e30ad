#include "cli/commands/Commands.h"

#include "cli/commission/Commissioning.h"
#include "cli/commission/Plan.h"
#include "cli/commission/ReportFile.h"
#include "cli/invocation/ExitStatus.h"
#include "cli/invocation/RunEnded.h"
#include "cli/invocation/UsageError.h"
#include "files/FileError.h"
#include "files/FilePaths.h"
#include "files/FileReading.h"

namespace {

// Far beyond any building's plan; keeps a wrong file from filling memory.
constexpr std::size_t LargestPlan = 16 * 1024 * 1024;

Plan LoadPlan(const std::filesystem::path& path, CliEnvironment& env)
{
    std::string bytes;
    try {
        bytes = ReadFileUpTo(path, LargestPlan);
    } catch (const FileError& e) {
        throw UsageError("o plano " + PathText(path) + " não pode ser lido: " + e.what());
    }
    try {
        Plan plan = ReadPlan(bytes);
        if (plan.fromWindows1252)
            env.Tell("Nota: " + PathText(path) + " não está em UTF-8; foi lido como Windows-1252.");
        return plan;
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
    return plan.parent_path() / PathFromUtf8(PathText(plan.stem()) + "-relatorio.csv");
}

// A row done with values the plan no longer has is not done again unless
// asked for with a new report: its device was set as the report says.
void RefuseChangedRows(const Plan& plan, const ReportFile& report)
{
    std::string changed;
    for (const PlanRow& row : plan.rows) {
        const auto earlier = report.EarlierRow(row.row);
        if (!earlier || !earlier->Done())
            continue;
        for (const std::string& difference : earlier->Differences(row))
            changed += (changed.empty() ? "linha " : "; linha ") + std::to_string(row.row) + ", " + difference;
    }
    if (!changed.empty())
        throw UsageError("o relatório " + PathText(report.Path())
                         + " tem como feitas linhas cujos valores mudaram no plano (" + changed
                         + "); para fazê-las de novo, dê um relatório novo com --report");
}

}

int RunCommission(const Invocation& invocation, CliEnvironment& env)
{
    const std::filesystem::path planPath = PathFromUtf8(invocation.operands.front());
    const Plan plan = LoadPlan(planPath, env);
    const std::filesystem::path reportPath = ReportPath(invocation, planPath);
    try {
        ReportFile report(reportPath, plan);
        RefuseChangedRows(plan, report);
        env.Tell("Relatório: " + PathText(reportPath));
        return Commissioning(plan, report, invocation, env).Run();
    } catch (const FileError& e) {
        env.Tell("kv38t: o relatório " + PathText(reportPath) + " não pode ser escrito: " + e.what());
        throw RunEnded(ExitStatus::Failure);
    }
}
