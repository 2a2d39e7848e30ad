// A table read from a file a record at a time: the same records as ReadCsv
// reads from the text held whole, whatever pieces the file gives; bad and
// cut records told apart, and the reading going on past a bad one's first
// line; where the whole records of a text end.

#include "files/CsvRecordStream.h"
#include "files/CsvTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// A text read as a file that gives at most piece bytes at a time.
class TextFile : public ReadableFile {
public:
    TextFile(std::string text, std::size_t piece)
        : text_(std::move(text))
        , piece_(piece)
    {
    }

    std::uint64_t Size() const override { return text_.size(); }

    std::size_t ReadAt(std::uint64_t at, char* into, std::size_t room) const override
    {
        if (at >= text_.size())
            return 0;
        const std::size_t n = std::min({ room, piece_, text_.size() - static_cast<std::size_t>(at) });
        std::memcpy(into, text_.data() + at, n);
        return n;
    }

private:
    std::string text_;
    std::size_t piece_;
};

// "W:a|b" for a whole record's fields, "U@12" for an unreadable one going
// on at 12, "E@12" for an unended one.
std::vector<std::string> Read(const std::string& text, std::size_t piece)
{
    const TextFile file(text, piece);
    CsvRecordStream stream(file, ';', 0, file.Size());
    std::vector<std::string> read;
    while (const auto record = stream.Next()) {
        switch (record->kind) {
        case CsvRecordStream::Record::Kind::Whole: {
            std::string fields = "W:";
            for (const std::string& f : CsvFields(record->text, ';'))
                fields += f + "|";
            read.push_back(fields);
            break;
        }
        case CsvRecordStream::Record::Kind::Unreadable:
            read.push_back("U@" + std::to_string(record->end));
            break;
        case CsvRecordStream::Record::Kind::Unended:
            read.push_back("E@" + std::to_string(record->end));
            break;
        }
    }
    return read;
}

}

TEST(CsvRecordStream, ReadsTheRecordsReadCsvReadsWhateverPiecesTheFileGives)
{
    const std::string longField(CsvRecordStream::LongestRecord, 'x');
    const struct {
        const char* what;
        std::string text;
        std::vector<std::string> read;
    } cases[] = {
        { "plain, CRLF and LF", "a;b\r\nc;d\n", { "W:a|b|", "W:c|d|" } },
        { "quoted separators, quotes and line ends",
          "\"a;b\";\"say \"\"hi\"\"\"\r\n\"1\r\n2\";x\n",
          { "W:a;b|say \"hi\"|", "W:1\r\n2|x|" } },
        { "a CR inside a plain field", "a\rb;c\r\n", { "W:a\rb|c|" } },
        { "a quote inside a plain field", "a\"b;c\n", { "W:a\"b|c|" } },
        { "a blank row", "a\r\n\r\n;;\r\nb\r\n", { "W:a|", "W:", "W:", "W:b|" } },
        { "text after a closing quote", "\"a\"b;c\r\nd\r\n", { "U@8", "W:d|" } },
        { "text after a closing quote that spans lines", "\"a\r\nb\"c\r\nd\n", { "U@4", "W:b\"c|", "W:d|" } },
        { "no line end at the end", "a;b\r\nc;d", { "W:a|b|", "E@8" } },
        { "cut between CR and LF", "a\r\n\"c\"\r", { "W:a|", "E@7" } },
        { "a quote open to the end", "a\r\n\"b;c\r\nd;e\r\n", { "W:a|", "E@9", "W:d|e|" } },
        { "longer than the longest record", "a\r\n" + longField + "\r\nb\r\n", { "W:a|", "U@65541", "W:b|" } },
    };
    for (const auto& c : cases) {
        for (const std::size_t piece : { std::size_t { 1 }, std::size_t { 3 }, std::size_t { 1 } << 20 }) {
            SCOPED_TRACE(std::string(c.what) + ", pieces of " + std::to_string(piece));
            EXPECT_EQ(Read(c.text, piece), c.read);
        }
    }
}

TEST(CsvRecordStream, ReadsBetweenTheOffsetsGiven)
{
    const TextFile file("a\r\nb\r\nc\r\n", 2);
    CsvRecordStream stream(file, ';', 3, 6);
    const auto record = stream.Next();
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->text, "b\r\n");
    EXPECT_EQ(record->begin, 3u);
    EXPECT_EQ(record->end, 6u);
    EXPECT_FALSE(stream.Next().has_value());
}

// A quoted field may hold a line end: the last line end of a text is not
// always the end of its last record.
TEST(CsvTable, WholeRecordsEndPastTheLastLineEndOutsideQuotes)
{
    const struct {
        std::string text;
        std::size_t end;
    } cases[] = {
        { "", 0 },
        { "a;b\r\n", 5 },
        { "a;b\r\nc;d", 5 },
        { "a\r\n\"b\r\nc", 3 },
        { "a\r\n\"b\r\nc\"\r\n", 11 },
        { "a\r\n\"b\"\"\r\n", 3 },
        { "a\r\n\"b\"x\r\nc", 9 },
        { "a\"b\r\nc", 5 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(WholeRecordsEnd(c.text, ';'), c.end) << c.text;
}
