#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A table as spreadsheets save it: fields apart by one separator, each
// record on its own line (LF or CRLF), a field in double quotes free to hold
// separators, line ends and doubled quotes ("a;b", "say ""hi""").
struct CsvTable {
    // The separator given, else that of the first record: ';' or ','.
    char separator = ';';
    // Each record and its number, counted from 1 for the first; records
    // whose fields are all empty (a spreadsheet's blank rows) are left out
    // but counted.
    struct Record {
        int number;
        std::vector<std::string> fields;
        // Where the record begins in the text, in bytes.
        std::size_t offset;
    };
    std::vector<Record> records;
};

// A record that cannot be read: a quote left open, or text after a closing
// quote.
class CsvError : public std::runtime_error {
public:
    // offset: where the record begins in the text, in bytes.
    CsvError(int record, std::size_t offset, const std::string& problem)
        : std::runtime_error(problem)
        , record_(record)
        , offset_(offset)
    {
    }

    int Record() const { return record_; }
    std::size_t Offset() const { return offset_; }

private:
    int record_;
    std::size_t offset_;
};

// The separator is the one given, else the first ';' or ',' of the first
// record outside quotes; a record without either (a single column) is taken
// as ';'.
CsvTable ReadCsv(std::string_view text, std::optional<char> separator = std::nullopt);

// Where the text's whole records end: just past the last line end that is
// outside a quoted field, 0 when there is none. What follows it is a
// record cut short (by a crash, a pulled plug or a full disk), or nothing.
// A quote opens a quoted field only at the field's start, as ReadCsv reads
// it.
std::size_t WholeRecordsEnd(std::string_view text, char separator);

// What begins a table in UTF-8, so that spreadsheets read it as such.
inline constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

// A number's cell; empty for none.
std::string NumberCell(const std::optional<std::uint32_t>& value);

// The field as a record of the separator's holds it: quoted when it holds
// the separator, a quote or a line end.
std::string CsvField(std::string_view text, char separator);
// The fields as one record, ended by CRLF as spreadsheets write it.
std::string CsvRecord(const std::vector<std::string>& fields, char separator);

// A text cell for a table a spreadsheet opens: one that begins with "=",
// "+", "-", "@", a tab or a CR would be taken for a formula, and one that
// begins with "'" would lose it, so both get a leading "'" (the common
// advice against formula injection). SpreadsheetText gives the text back.
std::string GuardedCell(std::string_view text);
std::string SpreadsheetText(std::string_view cell);
