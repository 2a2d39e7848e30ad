/*
 * Turns row results into the report's words and back through one table, and tells which results
 * finish a row and which leave its device in doubt.
 */
#include "commission/ReportRow.h"

#include "text/NamedValues.h"

namespace {

constexpr NamedValues<RowResult, 6> Names({ {
    { RowResult::Failed, "falhou" },
    { RowResult::Ok, "ok" },
    { RowResult::RestartUnconfirmed, "ok-reinicio-nao-confirmado" },
    { RowResult::FailedAfterSave, "falhou-depois-de-salvar" },
    { RowResult::MaybeSaved, "talvez-salvo" },
    { RowResult::InProgress, "em-andamento" },
} });

}

bool Done(RowResult result)
{
    return result == RowResult::Ok || result == RowResult::RestartUnconfirmed;
}

// Failed is left out, as nothing was saved, and so are the two that Done accepts.
bool MayHoldValues(RowResult result)
{
    return result == RowResult::FailedAfterSave || result == RowResult::MaybeSaved || result == RowResult::InProgress;
}

const char* ResultName(RowResult result)
{
    return Names.NameOf(result);
}

std::optional<RowResult> ResultNamed(const std::string& name)
{
    return Names.Named(name);
}
