/*
 * Turns a history entry into a line of the index and back, without touching a file. Line and
 * EntryFrom mirror each other: text cells guarded on the way out go through SpreadsheetText on the
 * way in. Reading rejects a record whose field count, result, layout or size does not fit, but
 * tolerates unreadable device ids and changes, so that a write is not lost from the list over a
 * lesser cell.
 */
#include "history/HistoryIndex.h"

#include "files/CsvTable.h"
#include "history/HistoryFileName.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr std::string_view Arrow = "\xE2\x86\x92";
constexpr std::string_view None = "-";
constexpr std::string_view Planned = "planejado, não salvo: ";
constexpr std::string_view CrcPrefix = "0x";

const std::vector<std::string>& Header()
{
    static const std::vector<std::string> header { "quando",          "programa",   "porta",     "modelo",
                                                   "versao",          "layout",     "tamanho",   "DeviceID_antes",
                                                   "DeviceID_depois", "alteracoes", "resultado", "detalhe",
                                                   "crc32_gravado",   "arquivo" };
    return header;
}

// Positions in Header(): a column added or moved has to change here, in Header() and in Line
// together, or cells are read as something else.
enum Column {
    When,
    Program,
    Port,
    Model,
    Version,
    Layout,
    Size,
    IdBefore,
    IdAfter,
    Changes,
    Result,
    Detail,
    Crc,
    File
};

std::optional<std::uint32_t> NumberFrom(std::string_view text)
{
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number that fits 32 bits: "", "-", "12x" and "4294967296" all give
    // none. That is how the "-" written for a missing value reads back as missing.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string ValueText(const std::optional<std::uint32_t>& value)
{
    return value ? std::to_string(*value) : std::string(None);
}

std::string CrcCell(const std::string& crc)
{
    return crc.empty() ? std::string() : std::string(CrcPrefix) + crc;
}

std::string CrcFrom(std::string_view cell)
{
    if (cell.starts_with(CrcPrefix))
        cell.remove_prefix(CrcPrefix.size());
    return std::string(cell);
}

}

namespace HistoryIndex {

std::string Head()
{
    return std::string(Utf8ByteOrderMark) + CsvRecord(Header(), Separator);
}

std::string Line(const HistoryEntry& e)
{
    return CsvRecord({ e.when, GuardedCell(e.program), GuardedCell(e.port), GuardedCell(e.identity.Modelo),
                       GuardedCell(e.identity.Versao), std::to_string(e.identity.VersaoConfig),
                       std::to_string(e.identity.Tamanho), NumberCell(e.deviceIdBefore), NumberCell(e.deviceIdAfter),
                       ChangesTextOf(e), HistoryWord(e.ending), GuardedCell(e.detail), CrcCell(e.writtenCrc32),
                       GuardedCell(e.file) },
                     Separator);
}

bool IsHead(const std::vector<std::string>& fields)
{
    return fields == Header();
}

std::optional<HistoryEntry> EntryFrom(const std::vector<std::string>& f)
{
    // Checked before anything is indexed, since a shorter record would be read past its end.
    if (f.size() != Header().size())
        return std::nullopt;
    const auto result = EndingOfHistoryWord(f[Result]);
    const auto layout = NumberFrom(f[Layout]);
    const auto size = NumberFrom(f[Size]);
    // The layout is narrowed to 8 bits below: 255 passes, while 256 makes the record no entry
    // instead of wrapping to 0.
    if (!result || !layout || *layout > 255 || !size)
        return std::nullopt;
    HistoryEntry entry;
    entry.when = f[When];
    entry.program = SpreadsheetText(f[Program]);
    entry.port = SpreadsheetText(f[Port]);
    entry.identity = { SpreadsheetText(f[Model]), SpreadsheetText(f[Version]), static_cast<std::uint8_t>(*layout),
                       *size };
    entry.deviceIdBefore = NumberFrom(f[IdBefore]);
    entry.deviceIdAfter = NumberFrom(f[IdAfter]);
    entry.changes = ChangesFrom(f[Changes]);
    entry.ending = *result;
    entry.detail = SpreadsheetText(f[Detail]);
    entry.writtenCrc32 = CrcFrom(f[Crc]);
    std::string file = SpreadsheetText(f[File]);
    // An entry gets either a file or a refusedFile. An empty cell counts as refused too, with
    // refusedFile set to an empty string.
    if (PlainFileName(file))
        entry.file = std::move(file);
    else
        entry.refusedFile = std::move(file);
    return entry;
}

std::string ChangesText(const std::vector<ParameterChange>& changes)
{
    std::string text;
    for (const ParameterChange& c : changes)
        text += (text.empty() ? "" : "; ") + c.name + " " + ValueText(c.before) + std::string(Arrow)
            + ValueText(c.after);
    return text;
}

std::string ChangesTextOf(const HistoryEntry& entry)
{
    const std::string text = ChangesText(entry.changes);
    // The prefix goes only before actual changes; without them the cell stays empty even where
    // nothing was saved.
    return SavedNothing(entry.ending) && !text.empty() ? std::string(Planned) + text : text;
}

std::vector<ParameterChange> ChangesFrom(std::string_view text)
{
    if (text.starts_with(Planned))
        text.remove_prefix(Planned.size());
    std::vector<ParameterChange> changes;
    while (!text.empty()) {
        const auto end = std::min(text.find("; "), text.size());
        const std::string_view item = text.substr(0, end);
        // In "A 5→6; B 1→2" the arrow takes three bytes, so the first item ends at 7 and 9 bytes
        // go, leaving "B 1→2". The last item has no separator after it, and the min keeps the
        // removal within the text.
        text.remove_prefix(std::min(end + 2, text.size()));
        const auto blank = item.find(' ');
        const auto arrow = item.find(Arrow);
        // An item lacking a blank followed by an arrow is skipped alone, and those after it are
        // still read. In "A 5→6" the blank is at 1 and the arrow at 3, so the old value is the 3 -
        // 1 - 1 = 1 byte between them.
        if (blank == std::string_view::npos || arrow == std::string_view::npos || arrow < blank)
            continue;
        changes.push_back({ std::string(item.substr(0, blank)), NumberFrom(item.substr(blank + 1, arrow - blank - 1)),
                            NumberFrom(item.substr(arrow + Arrow.size())) });
    }
    return changes;
}

}
