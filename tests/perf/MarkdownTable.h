#pragma once

#include <string>
#include <vector>

// Lines of a Markdown table, each cell padded to its column's heading so
// that the table also reads well on a terminal, row by row as figures come.
class MarkdownTable {
public:
    explicit MarkdownTable(std::vector<std::string> headings);

    // The heading line and the rule under it.
    std::string Heading() const;
    std::string Row(const std::vector<std::string>& cells) const;

private:
    std::vector<std::string> headings_;
};

// A figure for a cell or a line, as printf's format makes it ("%.3f s").
std::string Format(const char* format, double value);
