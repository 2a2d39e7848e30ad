#include "history/HistoryEntry.h"

#include "text/NamedValues.h"

namespace {

constexpr NamedValues<EntryResult, 7> Names({ {
    { EntryResult::Unrecorded, "sem-registro" },
    { EntryResult::Saved, "salvo" },
    { EntryResult::SavedRestartUnconfirmed, "salvo-reinicio-nao-confirmado" },
    { EntryResult::MaybeSaved, "talvez-salvo" },
    { EntryResult::Failed, "falhou" },
    { EntryResult::Interrupted, "interrompido" },
    { EntryResult::Refused, "recusado" },
} });

}

const char* EntryResultName(EntryResult result)
{
    return Names.NameOf(result);
}

std::optional<EntryResult> EntryResultNamed(const std::string& name)
{
    return Names.Named(name);
}

bool SavedResult(EntryResult result)
{
    return result == EntryResult::Saved || result == EntryResult::SavedRestartUnconfirmed;
}

bool MayHoldWrittenBlock(EntryResult result)
{
    return SavedResult(result) || result == EntryResult::MaybeSaved;
}

bool SavedNothing(EntryResult result)
{
    return result == EntryResult::Failed || result == EntryResult::Interrupted || result == EntryResult::Refused;
}

std::vector<ParameterChange> ChangesBetween(const std::vector<ParameterValue>& was,
                                            const std::vector<ParameterValue>& is)
{
    std::vector<ParameterChange> changes;
    for (std::size_t i = 0; i < was.size() && i < is.size(); ++i)
        if (was[i].value != is[i].value)
            changes.push_back({ std::string(was[i].parameter->name), was[i].value, is[i].value });
    return changes;
}
