#include "files/CsvRecordStream.h"

#include "files/CsvTable.h"

#include <algorithm>

namespace {

constexpr std::size_t ChunkSize = 64 * 1024;

// Where the reader stands in a record: a quote opens a quoted field only at
// the field's start, and after the closing quote comes the separator or the
// line end (CRLF or LF), as ReadCsv reads it.
enum class State { FieldStart, Plain, Quoted, QuoteSeen, QuoteThenCr, Ended, Bad };

State After(State state, char c, char separator)
{
    switch (state) {
    case State::FieldStart:
        if (c == '"')
            return State::Quoted;
        [[fallthrough]];
    case State::Plain:
        if (c == separator)
            return State::FieldStart;
        return c == '\n' ? State::Ended : State::Plain;
    case State::Quoted:
        return c == '"' ? State::QuoteSeen : State::Quoted;
    case State::QuoteSeen:
        if (c == '"')
            return State::Quoted;
        if (c == separator)
            return State::FieldStart;
        if (c == '\n')
            return State::Ended;
        return c == '\r' ? State::QuoteThenCr : State::Bad;
    case State::QuoteThenCr:
        return c == '\n' ? State::Ended : State::Bad;
    case State::Ended:
    case State::Bad:
        break;
    }
    return state;
}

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
    while (state != State::Ended && state != State::Bad) {
        const std::optional<char> c = At(at);
        if (!c)
            break;
        ++at;
        if (record.text.size() == LongestRecord) {
            state = State::Bad;
            break;
        }
        record.text += *c;
        state = After(state, *c, separator_);
    }
    if (state == State::Ended) {
        record.end = at;
    } else {
        record.text.clear();
        const auto lineEnd = PastLineEnd(record.begin);
        record.kind = state == State::Bad && lineEnd ? Record::Kind::Unreadable : Record::Kind::Unended;
        record.end = lineEnd.value_or(to_);
    }
    at_ = record.end;
    return record;
}

std::optional<char> CsvRecordStream::At(std::uint64_t at)
{
    if (at >= to_)
        return std::nullopt;
    if (at < chunkAt_ || at >= chunkAt_ + chunkSize_) {
        chunkAt_ = at;
        chunkSize_ = file_.ReadAt(at, chunk_.data(),
                                  static_cast<std::size_t>(std::min<std::uint64_t>(ChunkSize, to_ - at)));
        if (chunkSize_ == 0) {
            // A file cut short meanwhile ends here.
            to_ = at;
            return std::nullopt;
        }
    }
    return chunk_[static_cast<std::size_t>(at - chunkAt_)];
}

std::optional<std::uint64_t> CsvRecordStream::PastLineEnd(std::uint64_t from)
{
    for (std::uint64_t at = from;; ++at) {
        const std::optional<char> c = At(at);
        if (!c)
            return std::nullopt;
        if (*c == '\n')
            return at + 1;
    }
}

std::vector<std::string> CsvFields(const std::string& record, char separator)
{
    CsvTable table = ReadCsv(record, separator);
    return table.records.empty() ? std::vector<std::string>() : std::move(table.records.front().fields);
}
