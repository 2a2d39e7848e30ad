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
