#include "history/HistoryEntry.h"

#include <array>
#include <utility>

namespace {

constexpr std::array Names {
    std::pair { EntryResult::Saved, "salvo" },
    std::pair { EntryResult::SavedRestartUnconfirmed, "salvo-reinicio-nao-confirmado" },
    std::pair { EntryResult::Failed, "falhou" },
    std::pair { EntryResult::Interrupted, "interrompido" },
    std::pair { EntryResult::Refused, "recusado" },
    std::pair { EntryResult::Unrecorded, "sem-registro" },
};

}

const char* EntryResultName(EntryResult result)
{
    for (const auto& [r, name] : Names)
        if (r == result)
            return name;
    return "sem-registro";
}

std::optional<EntryResult> EntryResultNamed(const std::string& name)
{
    for (const auto& [r, n] : Names)
        if (name == n)
            return r;
    return std::nullopt;
}

bool SavedResult(EntryResult result)
{
    return result == EntryResult::Saved || result == EntryResult::SavedRestartUnconfirmed;
}
