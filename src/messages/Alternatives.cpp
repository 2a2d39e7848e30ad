/*
 * Joins items with commas and the last with "ou"; no items give empty text.
 */
#include "messages/Alternatives.h"

std::string Alternatives(const std::vector<std::string>& items)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i)
        text += (i == 0 ? "" : i + 1 == items.size() ? " ou " : ", ") + items[i];
    return text;
}
