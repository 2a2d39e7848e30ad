/*
 * Ties each row result to the word the report holds for it, through one table searched in both
 * directions, so that what ResultName writes ResultNamed reads back.
 */
#include "cli/commission/ReportRow.h"

#include <array>
#include <utility>

namespace {

// A result missing here would be written as "falhou" and come back from the report as Failed.
constexpr std::array Names {
    std::pair { RowResult::Ok, "ok" },
    std::pair { RowResult::RestartUnconfirmed, "ok-reinicio-nao-confirmado" },
    std::pair { RowResult::Failed, "falhou" },
    std::pair { RowResult::FailedAfterSave, "falhou-depois-de-salvar" },
    std::pair { RowResult::InProgress, "em-andamento" },
};

}

bool Done(RowResult result)
{
    return result == RowResult::Ok || result == RowResult::RestartUnconfirmed;
}

// Failed is in neither this group nor Done's.
bool MayHoldValues(RowResult result)
{
    return result == RowResult::FailedAfterSave || result == RowResult::InProgress;
}

const char* ResultName(RowResult result)
{
    for (const auto& [r, name] : Names)
        if (r == result)
            return name;
    return "falhou";
}

// The match is exact, capitals included; for an unknown word the result is empty, and ReportFile
// then refuses the line.
std::optional<RowResult> ResultNamed(const std::string& name)
{
    for (const auto& [r, n] : Names)
        if (name == n)
            return r;
    return std::nullopt;
}
