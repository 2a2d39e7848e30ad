/*
 * Cuts a byte range of a file into records by feeding each byte to the CsvQuoting state machine.
 * Next reads through Load, which keeps one chunk of the file in memory; for a record that does not
 * end properly it falls back on PastLineEnd, which moves that same chunk. Each record's end
 * becomes the next one's start.
 */
#include "files/CsvRecordStream.h"

#include "files/CsvQuoting.h"
#include "files/CsvTable.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t ChunkSize = 64 * 1024;

using CsvQuoting::After;
using CsvQuoting::State;

}

CsvRecordStream::CsvRecordStream(const ReadableFile& file, char separator, std::uint64_t from, std::uint64_t to)
    : file_(file)
    , separator_(separator)
    , at_(from)
    , to_(to)
    , chunk_(ChunkSize)
{
}

std::optional<CsvRecordStream::Record> CsvRecordStream::Next()
{
    if (at_ >= to_)
        return std::nullopt;
    Record record;
    record.begin = at_;
    State state = State::FieldStart;
    std::uint64_t at = at_;
    const auto reading = [&state] { return state != State::Ended && state != State::Bad; };
    // A chunk's bytes at a time, the record's text taken in whole runs.
    while (reading() && Load(at)) {
        // A record that ended at exactly LongestRecord bytes has left the loop by now; only one
        // still open at that size gets here.
        if (record.text.size() == LongestRecord) {
            state = State::Bad;
            break;
        }
        const char* bytes = chunk_.data() + (at - chunkAt_);
        const auto run = std::min<std::uint64_t>(chunkAt_ + chunkSize_ - at, LongestRecord - record.text.size());
        std::size_t n = 0;
        while (n < run && reading())
            state = After(state, bytes[n++], separator_);
        record.text.append(bytes, n);
        at += n;
    }
    if (state == State::Ended) {
        record.end = at;
    } else {
        record.text.clear();
        // Searches from the record's start and ignores quotes, so a quote never closed costs one
        // line only: with "ab, a line end and cd, the next record begins at cd. This may load an
        // earlier chunk again.
        const auto lineEnd = PastLineEnd(record.begin);
        record.kind = state == State::Bad && lineEnd ? Record::Kind::Unreadable : Record::Kind::Unended;
        // Load may have lowered to_ by now, so the fallback is the end actually found in the file.
        record.end = lineEnd.value_or(to_);
    }
    at_ = record.end;
    return record;
}

bool CsvRecordStream::Load(std::uint64_t at)
{
    if (at >= to_)
        return false;
    if (at >= chunkAt_ && at < chunkAt_ + chunkSize_)
        return true;
    chunkAt_ = at;
    chunkSize_ = file_.ReadAt(at, chunk_.data(),
                              static_cast<std::size_t>(std::min<std::uint64_t>(ChunkSize, to_ - at)));
    if (chunkSize_ > 0)
        return true;
    // A file cut short meanwhile ends here.
    to_ = at;
    return false;
}

std::optional<std::uint64_t> CsvRecordStream::PastLineEnd(std::uint64_t from)
{
    for (std::uint64_t at = from; Load(at);) {
        const char* bytes = chunk_.data() + (at - chunkAt_);
        const std::size_t available = static_cast<std::size_t>(chunkAt_ + chunkSize_ - at);
        if (const void* lineEnd = std::memchr(bytes, '\n', available))
            return at + static_cast<std::size_t>(static_cast<const char*>(lineEnd) - bytes) + 1;
        at += available;
    }
    return std::nullopt;
}

std::vector<std::string> CsvFields(const std::string& record, char separator)
{
    CsvTable table = ReadCsv(record, separator);
    return table.records.empty() ? std::vector<std::string>() : std::move(table.records.front().fields);
}
