/*
 * Builds the table's lines, taking each column's width from the length of its heading.
 */
#include "MarkdownTable.h"

#include <algorithm>
#include <cstdio>

MarkdownTable::MarkdownTable(std::vector<std::string> headings)
    : headings_(std::move(headings))
{
}

std::string MarkdownTable::Heading() const
{
    std::string rule;
    for (const auto& h : headings_)
        rule += "|" + std::string(h.size() + 2, '-');
    return Row(headings_) + "\n" + rule + "|";
}

std::string MarkdownTable::Row(const std::vector<std::string>& cells) const
{
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // A cell longer than its heading gets no padding: under "time" (4), "0.123 s" (7) gives 4
        // - 4 = 0. A cell beyond the last heading has width 0.
        const std::size_t width = i < headings_.size() ? headings_[i].size() : 0;
        line += "| " + cells[i] + std::string(width - std::min(width, cells[i].size()), ' ') + " ";
    }
    return line + "|";
}

std::string Format(const char* format, double value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}
