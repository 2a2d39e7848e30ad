/*
 * Reads and extends the history's index, a CSV file whose last record may be cut short. Both sides
 * rest on CutLineStart: AddToIndex moves what it finds into another file before appending, and
 * ReadEntries stops its IndexReader there and reports the rest apart. RecordsFrom keeps the byte
 * order mark out of the first record's text, while the offsets given out still count it as part of
 * that record.
 */
#include "history/IndexFiles.h"

#include "files/CsvTable.h"
#include "files/ExclusiveFile.h"
#include "files/FileError.h"
#include "history/HistoryIndex.h"

#include <algorithm>
#include <string>

namespace {

namespace fs = std::filesystem;

// Bounds the memory a move takes, since a quote left open can make the cut record long: 2.5 MiB go
// over in three pieces when each read is full.
constexpr std::size_t PieceSize = 1024 * 1024;

// Moves the index's bytes from cut on to the end of CutLines, a line end
// after them, then cuts the index there; where the move fails the index is
// left as it is.
fs::path SetAside(const fs::path& folder, ExclusiveFile& index, std::uint64_t cut)
{
    const fs::path aside = folder / IndexFiles::CutLines;
    ExclusiveFile into(aside, Links::Refuse);
    const std::uint64_t size = index.Size();
    std::string piece;
    // The step is what was really read, so a short read goes on from the right byte; an empty one
    // must end the loop, as it would no longer advance.
    for (std::uint64_t at = cut; at < size; at += piece.size()) {
        piece.resize(static_cast<std::size_t>(std::min<std::uint64_t>(PieceSize, size - at)));
        piece.resize(index.ReadAt(at, piece.data(), piece.size()));
        if (piece.empty())
            break;
        into.Append(piece);
    }
    into.Append("\r\n");
    // Cutting comes last, so an exception above leaves the bytes in the index. A later try then
    // appends them whole again, after whatever part the failed one had left in the other file.
    index.CutTo(cut);
    return aside;
}

}

namespace IndexFiles {

std::optional<fs::path> AddToIndex(const fs::path& folder, std::string_view line)
{
    ExclusiveFile index(folder / Index, Links::Refuse);
    std::optional<fs::path> aside;
    if (const auto cut = CutLineStart(index))
        aside = SetAside(folder, index, *cut);
    // The size is asked after the setting aside: a cut at 0 has just emptied the index, which then
    // needs its head again.
    const std::string bytes = index.Size() == 0 ? HistoryIndex::Head() + std::string(line) : std::string(line);
    if (!bytes.empty())
        index.Append(bytes);
    return aside;
}

}

namespace {

// Where the records begin: past the byte order mark at the index's start.
std::uint64_t RecordsFrom(const ReadableFile& index, std::uint64_t from)
{
    // Another offset must already be where a record begins; nothing here looks for the next line
    // end.
    if (from != 0)
        return from;
    char start[Utf8ByteOrderMark.size()];
    const std::size_t n = index.ReadAt(0, start, sizeof start);
    return std::string_view(start, n) == Utf8ByteOrderMark ? Utf8ByteOrderMark.size() : 0;
}

}

IndexReader::IndexReader(const ReadableFile& index, std::uint64_t from, std::uint64_t to)
    : records_(index, HistoryIndex::Separator, RecordsFrom(index, from), to)
    , atStart_(from == 0)
{
}

std::optional<IndexRecord> IndexReader::Next()
{
    for (;;) {
        std::optional<CsvRecordStream::Record> read = records_.Next();
        if (!read)
            return std::nullopt;
        // Starts as NoEntry, and stays so for a record that is neither whole nor unended, and for
        // a whole line that EntryFrom turns down.
        IndexRecord record;
        // The byte order mark goes with the first line.
        record.begin = atStart_ ? 0 : read->begin;
        record.end = read->end;
        if (read->kind == CsvRecordStream::Record::Kind::Unended) {
            record.kind = IndexRecord::Kind::Unended;
        } else if (read->kind == CsvRecordStream::Record::Kind::Whole) {
            const std::vector<std::string> fields = CsvFields(read->text, HistoryIndex::Separator);
            // Blank rows leave atStart_ as it is, so a header below them is still known as the
            // header, and its record begins at 0.
            if (fields.empty())
                continue;
            if (atStart_ && HistoryIndex::IsHead(fields)) {
                record.kind = IndexRecord::Kind::Head;
            } else if (auto entry = HistoryIndex::EntryFrom(fields)) {
                record.kind = IndexRecord::Kind::Entry;
                record.entry = std::move(*entry);
                record.text = std::move(read->text);
            }
        }
        atStart_ = false;
        return record;
    }
}

std::optional<std::uint64_t> CutLineStart(const ReadableFile& index)
{
    // Lines are read as entries only after a record the end came in the
    // middle of: the scan of a whole index reads no field.
    CsvRecordStream records(index, HistoryIndex::Separator, RecordsFrom(index, 0), index.Size());
    // The first unended record stays the candidate until an entry clears it. Unended at 500, an
    // entry at 620 and unended at 900 give 900; without that entry the result is 500.
    std::optional<std::uint64_t> cut;
    bool first = true;
    while (const auto record = records.Next()) {
        // The byte order mark goes with the first line.
        const std::uint64_t begin = first ? 0 : record->begin;
        first = false;
        if (record->kind == CsvRecordStream::Record::Kind::Unended && !cut)
            cut = begin;
        else if (cut && record->kind == CsvRecordStream::Record::Kind::Whole
                 && HistoryIndex::EntryFrom(CsvFields(record->text, HistoryIndex::Separator)))
            cut.reset();
    }
    // Bytes without a single record, such as a lone byte order mark.
    if (first && index.Size() > 0)
        return 0;
    return cut;
}

std::unique_ptr<ReadOnlyFile> OpenIndex(const std::filesystem::path& folder)
{
    const std::filesystem::path path = folder / IndexFiles::Index;
    std::error_code error;
    // The link itself is looked at, not its target: a link to a missing file does not pass for a
    // missing index, but goes on to be refused by the opening.
    if (std::filesystem::symlink_status(path, error).type() == std::filesystem::file_type::not_found)
        return nullptr;
    return std::make_unique<ReadOnlyFile>(path, Links::Refuse);
}

bool HistoryThere(const std::filesystem::path& folder)
{
    std::error_code error;
    if (!std::filesystem::exists(folder, error))
        return false;
    // This check follows links, so a link to a folder is accepted here, unlike one in the index's
    // place.
    if (!std::filesystem::is_directory(folder, error))
        throw FileError(std::make_error_code(std::errc::not_a_directory).message(),
                        std::make_error_code(std::errc::not_a_directory));
    return true;
}

HistoryIndex::Notes ReadEntries(const ReadableFile& index, const std::function<void(IndexRecord&)>& each,
                                const std::function<void(const IndexRecord&)>& damaged)
{
    HistoryIndex::Notes notes;
    const std::optional<std::uint64_t> cut = CutLineStart(index);
    notes.cutLast = cut.has_value();
    // Ending at the cut keeps that last record out of the unreadable count; cutLast alone tells of
    // it.
    IndexReader reader(index, 0, cut.value_or(index.Size()));
    while (auto record = reader.Next()) {
        switch (record->kind) {
        case IndexRecord::Kind::Head:
        // Never read: told below.
        case IndexRecord::Kind::CutLast:
            break;
        case IndexRecord::Kind::Entry:
            // Counted before the call, because each gets the record to change and may move the
            // entry out.
            if (record->entry.refusedFile)
                ++notes.refusedFiles;
            each(*record);
            break;
        case IndexRecord::Kind::NoEntry:
        // An unended record met here has an entry somewhere after it, or the cut would have come
        // no later than it.
        case IndexRecord::Kind::Unended:
            ++notes.unreadable;
            if (damaged)
                damaged(*record);
            break;
        }
    }
    if (cut && damaged) {
        IndexRecord last;
        last.kind = IndexRecord::Kind::CutLast;
        last.begin = *cut;
        last.end = index.Size();
        damaged(last);
    }
    return notes;
}
