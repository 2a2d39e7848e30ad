/*
 * Pairs two lists of decoded parameters by position, so both must follow the same order; values
 * past the shorter list are ignored.
 */
#include "history/HistoryEntry.h"

std::vector<ParameterChange> ChangesBetween(const std::vector<ParameterValue>& was,
                                            const std::vector<ParameterValue>& is)
{
    std::vector<ParameterChange> changes;
    for (std::size_t i = 0; i < was.size() && i < is.size(); ++i)
        if (was[i].value != is[i].value)
            changes.push_back({ std::string(was[i].parameter->name), was[i].value, is[i].value });
    return changes;
}
