/*
 * Turns table text into records and fields, and fields back into text. ReadCsv settles the
 * separator first, then a Reader walks the text with one shared position: ReadRecord takes fields
 * until a line end, and each field reader stops on the separator or LF without consuming it.
 * WholeRecordsEnd uses the CsvQuoting state machine instead, as it needs only the boundaries and
 * must not raise an error.
 */
#include "files/CsvTable.h"

#include "files/CsvQuoting.h"

#include <algorithm>

namespace {

char SeparatorOf(std::string_view text)
{
    // Toggling is enough here: a doubled quote flips the flag twice and leaves it as it was. For
    // "a;b",c the semicolon is skipped and the comma is returned.
    bool quoted = false;
    for (const char c : text) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == ';' || c == ','))
            return c;
        else if (!quoted && c == '\n')
            break;
    }
    return ';';
}

bool AllEmpty(const std::vector<std::string>& fields)
{
    return std::all_of(fields.begin(), fields.end(), [](const std::string& f) { return f.empty(); });
}

// Reads the records one character at a time; a quote opens a quoted field
// only at the field's start.
class Reader {
public:
    Reader(std::string_view text, char separator)
        : text_(text)
        , separator_(separator)
    {
    }

    std::vector<CsvTable::Record> Records()
    {
        while (at_ < text_.size())
            ReadRecord();
        return std::move(records_);
    }

private:
    void ReadRecord()
    {
        // Counted before reading, so that an error carries this record's number and a blank row
        // still uses one up.
        ++number_;
        start_ = at_;
        std::vector<std::string> fields;
        for (;;) {
            fields.push_back(ReadField());
            // Checked after a field is stored, so "a;" at the text's end gives two fields, the
            // second empty. At the end of the text at_ goes one past the size, which the loop in
            // Records allows for.
            if (at_ >= text_.size() || text_[at_] == '\n') {
                ++at_;
                break;
            }
            ++at_; // the separator
        }
        if (!AllEmpty(fields))
            records_.push_back({ number_, std::move(fields), start_ });
    }

    std::string ReadField()
    {
        if (at_ < text_.size() && text_[at_] == '"')
            return ReadQuoted();
        const std::size_t start = at_;
        while (at_ < text_.size() && text_[at_] != separator_ && text_[at_] != '\n')
            ++at_;
        std::string field(text_.substr(start, at_ - start));
        // The CR of a CRLF line end.
        if (at_ < text_.size() && text_[at_] == '\n' && field.ends_with('\r'))
            field.pop_back();
        return field;
    }

    std::string ReadQuoted()
    {
        std::string field;
        ++at_;
        for (;;) {
            // Copies the run up to each quote; a second quote right behind it adds one quote and
            // the loop goes on. The content a""b is taken as a, then a quote, then b.
            const std::size_t quote = text_.find('"', at_);
            if (quote == std::string_view::npos)
                throw CsvError(number_, start_, "aspas abertas e não fechadas");
            field.append(text_.substr(at_, quote - at_));
            at_ = quote + 1;
            if (at_ >= text_.size() || text_[at_] != '"')
                break;
            field += '"';
            ++at_;
        }
        // Steps over the CR so that at_ rests on the LF, where ReadRecord expects it.
        if (at_ < text_.size() && text_[at_] == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n')
            ++at_;
        if (at_ < text_.size() && text_[at_] != separator_ && text_[at_] != '\n')
            throw CsvError(number_, start_, "texto depois das aspas que fecham um campo");
        return field;
    }

    std::string_view text_;
    char separator_;
    std::size_t at_ = 0;
    // Where the record being read begins.
    std::size_t start_ = 0;
    int number_ = 0;
    std::vector<CsvTable::Record> records_;
};

}

CsvTable ReadCsv(std::string_view text, std::optional<char> separator)
{
    CsvTable table;
    table.separator = separator ? *separator : SeparatorOf(text);
    table.records = Reader(text, table.separator).Records();
    return table;
}

std::size_t WholeRecordsEnd(std::string_view text, char separator)
{
    using CsvQuoting::State;
    std::size_t end = 0;
    State state = State::FieldStart;
    for (std::size_t i = 0; i < text.size(); ++i) {
        state = CsvQuoting::After(state, text[i], separator);
        // Text after a closing quote goes on as a plain field's.
        if (state == State::Bad)
            state = CsvQuoting::After(State::Plain, text[i], separator);
        if (state == State::Ended) {
            // Moves only at a line end outside quotes: for a;b, LF, c the result is 4, and the c
            // is left out.
            end = i + 1;
            state = State::FieldStart;
        }
    }
    return end;
}

std::string NumberCell(const std::optional<std::uint32_t>& value)
{
    return value ? std::to_string(*value) : std::string();
}

std::string CsvField(std::string_view text, char separator)
{
    if (text.find_first_of(std::string { separator, '"', '\r', '\n' }) == std::string_view::npos)
        return std::string(text);
    std::string quoted = "\"";
    for (const char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

std::string CsvRecord(const std::vector<std::string>& fields, char separator)
{
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i)
        line += (i == 0 ? "" : std::string(1, separator)) + CsvField(fields[i], separator);
    return line + "\r\n";
}

std::string GuardedCell(std::string_view text)
{
    // The apostrophe is among them so that the way back is exact: 'x becomes ''x, and
    // SpreadsheetText takes off just one.
    constexpr std::string_view leads = "=+-@\t\r'";
    if (!text.empty() && leads.find(text.front()) != std::string_view::npos)
        return "'" + std::string(text);
    return std::string(text);
}

std::string SpreadsheetText(std::string_view cell)
{
    if (cell.starts_with('\''))
        cell.remove_prefix(1);
    return std::string(cell);
}
