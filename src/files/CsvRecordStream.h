#pragma once

#include "files/ReadableFile.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The records of a table in a file, as ReadCsv reads them (CsvTable.h), one
// at a time between two offsets, in memory that does not grow with the
// file.
class CsvRecordStream {
public:
    // A longer record is unreadable: far beyond any line the tool writes.
    static constexpr std::size_t LongestRecord = 64 * 1024;

    struct Record {
        enum class Kind {
            // Ended by its line end.
            Whole,
            // Text after a closing quote, or longer than LongestRecord.
            Unreadable,
            // The stream's end came first: a record cut short, or a quote
            // opened and never closed.
            Unended,
        };
        Kind kind = Kind::Whole;
        std::uint64_t begin = 0;
        // Where the next one begins: past a whole record's line end; for
        // the others past the end of their first line, as a reader that
        // skips a bad line goes on, else the stream's end.
        std::uint64_t end = 0;
        // A whole record's bytes, its line end included.
        std::string text;
    };

    CsvRecordStream(const ReadableFile& file, char separator, std::uint64_t from, std::uint64_t to);

    // The next record; none at the end. Raises FileError.
    std::optional<Record> Next();

private:
    // Makes the chunk hold the byte at the offset, reading a new one where
    // it does not; false at the end.
    bool Load(std::uint64_t at);
    // Past the first line end at or after the offset; none before the end.
    std::optional<std::uint64_t> PastLineEnd(std::uint64_t from);

    const ReadableFile& file_;
    char separator_;
    std::uint64_t at_;
    std::uint64_t to_;
    std::vector<char> chunk_;
    std::uint64_t chunkAt_ = 0;
    std::size_t chunkSize_ = 0;
};

// A whole record's fields; none for one of empty fields alone (a
// spreadsheet's blank row).
std::vector<std::string> CsvFields(const std::string& record, char separator);
