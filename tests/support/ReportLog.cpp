/*
 * Filters the logged reports by the word they start with.
 */
#include "ReportLog.h"

std::vector<std::string> ReportLog::Only(const std::string& kind) const
{
    std::vector<std::string> selected;
    // The space after the kind is part of the match, so the bare "erro" and "concluir" are not
    // selected.
    for (const auto& entry : entries_)
        if (entry.rfind(kind + " ", 0) == 0)
            selected.push_back(entry.substr(kind.size() + 1));
    return selected;
}

std::string ReportLog::LastStatus() const
{
    const auto statuses = Only("status");
    return statuses.empty() ? std::string() : statuses.back();
}
