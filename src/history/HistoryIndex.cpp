#include "history/HistoryIndex.h"

#include "files/CsvTable.h"

#include <algorithm>
#include <charconv>
#include <iterator>

namespace {

constexpr char Separator = ';';
constexpr std::string_view Arrow = "\xE2\x86\x92";
constexpr std::string_view None = "-";

const std::vector<std::string>& Header()
{
    static const std::vector<std::string> header { "quando",          "programa",   "porta",     "modelo",
                                                   "versao",          "layout",     "tamanho",   "DeviceID_antes",
                                                   "DeviceID_depois", "alteracoes", "resultado", "detalhe",
                                                   "crc32_gravado",   "arquivo" };
    return header;
}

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
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string ValueText(const std::optional<std::uint32_t>& value)
{
    return value ? std::to_string(*value) : std::string(None);
}

// An entry from the fields of one line; none when they are not one.
std::optional<HistoryEntry> EntryFrom(const std::vector<std::string>& f)
{
    if (f.size() != Header().size())
        return std::nullopt;
    const auto result = EntryResultNamed(f[Result]);
    const auto layout = NumberFrom(f[Layout]);
    const auto size = NumberFrom(f[Size]);
    if (!result || !layout || *layout > 255 || !size || f[File].empty())
        return std::nullopt;
    HistoryEntry entry;
    entry.when = f[When];
    entry.program = SpreadsheetText(f[Program]);
    entry.port = SpreadsheetText(f[Port]);
    entry.identity = { SpreadsheetText(f[Model]), SpreadsheetText(f[Version]), static_cast<std::uint8_t>(*layout),
                       *size };
    entry.deviceIdBefore = NumberFrom(f[IdBefore]);
    entry.deviceIdAfter = NumberFrom(f[IdAfter]);
    entry.changes = HistoryIndex::ChangesFrom(f[Changes]);
    entry.result = *result;
    entry.detail = SpreadsheetText(f[Detail]);
    entry.writtenCrc32 = f[Crc];
    entry.file = SpreadsheetText(f[File]);
    return entry;
}

void Add(std::vector<CsvTable::Record>& records, std::string_view bytes)
{
    std::vector<CsvTable::Record> more = ReadCsv(bytes, Separator).records;
    records.insert(records.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

// The index's records. A record that cannot be read (a line cut by a crash
// at the end, one edited by hand) is left out to the end of its first line
// and counted, and the lines after it are read.
std::vector<CsvTable::Record> ReadWhatStands(std::string_view bytes, int& leftOut)
{
    std::vector<CsvTable::Record> records;
    while (!bytes.empty()) {
        try {
            Add(records, bytes);
            break;
        } catch (const CsvError& e) {
            Add(records, bytes.substr(0, e.Offset()));
            ++leftOut;
            const auto lineEnd = bytes.find('\n', e.Offset());
            bytes = lineEnd == std::string_view::npos ? std::string_view() : bytes.substr(lineEnd + 1);
        }
    }
    return records;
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
                       ChangesText(e.changes), EntryResultName(e.result), GuardedCell(e.detail), e.writtenCrc32,
                       GuardedCell(e.file) },
                     Separator);
}

Content Read(std::string_view bytes)
{
    if (bytes.starts_with(Utf8ByteOrderMark))
        bytes.remove_prefix(Utf8ByteOrderMark.size());
    Content content;
    const std::vector<CsvTable::Record> records = ReadWhatStands(bytes, content.unreadable);
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i == 0 && records[i].fields == Header())
            continue;
        if (auto entry = EntryFrom(records[i].fields))
            content.entries.push_back(std::move(*entry));
        else
            ++content.unreadable;
    }
    return content;
}

std::string ChangesText(const std::vector<ParameterChange>& changes)
{
    std::string text;
    for (const ParameterChange& c : changes)
        text += (text.empty() ? "" : "; ") + c.name + " " + ValueText(c.before) + std::string(Arrow)
            + ValueText(c.after);
    return text;
}

std::vector<ParameterChange> ChangesFrom(std::string_view text)
{
    std::vector<ParameterChange> changes;
    while (!text.empty()) {
        const auto end = std::min(text.find("; "), text.size());
        const std::string_view item = text.substr(0, end);
        text.remove_prefix(std::min(end + 2, text.size()));
        const auto blank = item.find(' ');
        const auto arrow = item.find(Arrow);
        if (blank == std::string_view::npos || arrow == std::string_view::npos || arrow < blank)
            continue;
        changes.push_back({ std::string(item.substr(0, blank)), NumberFrom(item.substr(blank + 1, arrow - blank - 1)),
                            NumberFrom(item.substr(arrow + Arrow.size())) });
    }
    return changes;
}

}
