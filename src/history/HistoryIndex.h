#pragma once

#include "history/HistoryEntry.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The history's index, historico.csv: UTF-8 with a byte order mark, ";"
// between fields, a header line, then a line per write in the order the
// writes ended, with the same guard against formulas as the commissioning
// report.
namespace HistoryIndex {

inline constexpr char Separator = ';';

// The byte order mark and the header line, for a new index.
std::string Head();
// A write's line. The CRC-32 written goes as "0x" and its 8 hex digits,
// which spreadsheets keep as text ("07083900" alone would become the number
// 7083900, "00001e50" 1E+50); the changes as ChangesTextOf writes them.
std::string Line(const HistoryEntry& entry);

// Whether a record is the header line.
bool IsHead(const std::vector<std::string>& fields);
// The entry a record holds; none when it holds none. The CRC-32 is read in
// either form, "0x07083900" or the "07083900" of earlier versions. An
// arquivo that is no plain name in the folder (PlainFileName) goes to
// refusedFile, leaving file empty.
std::optional<HistoryEntry> EntryFrom(const std::vector<std::string>& fields);

// What reading an index found beside its entries.
struct Notes {
    // Lines that are no entry: written by hand, or garbled.
    int unreadable = 0;
    // Entries whose arquivo is no plain name in the folder.
    int refusedFiles = 0;
    // The last line is cut short (a program stopped in the middle of it);
    // the next change of the index sets it aside.
    bool cutLast = false;
};

// What an index holds: its entries and what else was found.
struct Content {
    std::vector<HistoryEntry> entries;
    Notes notes;
};

// "StationAddress 5→6; Baudrate 19200→38400".
std::string ChangesText(const std::vector<ParameterChange>& changes);
// The same for a write's line; for a write that saved nothing, as planned:
// "planejado, não salvo: DeviceID 1234→103".
std::string ChangesTextOf(const HistoryEntry& entry);
// The changes of either text.
std::vector<ParameterChange> ChangesFrom(std::string_view text);

}
