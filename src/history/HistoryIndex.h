#pragma once

#include "history/HistoryEntry.h"

#include <string>
#include <string_view>
#include <vector>

// The history's index, historico.csv: UTF-8 with a byte order mark, ";"
// between fields, a header line, then a line per write, oldest first, with
// the same guard against formulas as the commissioning report.
namespace HistoryIndex {

// The byte order mark and the header line, for a new index.
std::string Head();
std::string Line(const HistoryEntry& entry);

// What an index holds: its entries, oldest first, and how many of its lines
// were no entry (edited by hand, or cut by a crash at the end).
struct Content {
    std::vector<HistoryEntry> entries;
    int unreadable = 0;
};
Content Read(std::string_view bytes);

// "StationAddress 5→6; Baudrate 19200→38400", and back.
std::string ChangesText(const std::vector<ParameterChange>& changes);
std::vector<ParameterChange> ChangesFrom(std::string_view text);

}
