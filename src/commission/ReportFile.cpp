/*
 * Keeps a run's CSV record and lets a later run carry on from it. Opening checks the existing
 * bytes against the header this plan gives, loads the last line of each row and sets a cut tail
 * aside; Add then appends line by line, and Finish rewrites the file without the in-progress lines
 * that a result followed. Header ties these together: Add must fill its columns in its order, and
 * ReadLine accepts only lines with that many cells.
 */
#include "commission/ReportFile.h"

#include "files/AppendToDisk.h"
#include "files/CsvTable.h"
#include "files/FileError.h"
#include "files/FilePaths.h"
#include "text/PrintableText.h"

#include <algorithm>

namespace {

// Far beyond any building's devices; keeps a wrong file from filling memory.
constexpr std::size_t LargestReport = 64 * 1024 * 1024;

// The first match counts, so a note column called "linha" cannot hide the fixed one before it. A
// name not found gives header.size(), which is no valid index: ask only for names Header writes.
std::size_t IndexOf(const std::vector<std::string>& header, const std::string& name)
{
    return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
}

std::string Differs(const std::string& what, const std::string& planned, const std::string& reported)
{
    return what + " " + (planned.empty() ? "vazio" : planned) + " no plano, " + (reported.empty() ? "vazio" : reported)
        + " no relatório";
}

// What a report's line says of a plan's row.
struct LineOfRow {
    int row;
    WriteEnding ending;
};

// None for a line that is no report line.
std::optional<LineOfRow> ReadLine(const std::vector<std::string>& fields, const std::vector<std::string>& header)
{
    if (fields.size() != header.size())
        return std::nullopt;
    const auto ending = EndingOfReportWord(fields[IndexOf(header, "resultado")]);
    const std::string& row = fields[IndexOf(header, "linha")];
    // Nine digits at most, up to 999999999, fit an int, so std::stoi below cannot throw; signs,
    // blanks and an empty cell are turned down along with an unknown result word.
    if (!ending || row.empty() || row.find_first_not_of("0123456789") != std::string::npos || row.size() > 9)
        return std::nullopt;
    return LineOfRow { std::stoi(row), *ending };
}

// Whether what follows a report's whole lines holds a whole report line of
// its own after a line break: a line cut short by a crash is the last one
// alone, and this is a quote left open further up instead.
bool HoldsAWholeLine(std::string_view rest, char separator, const std::vector<std::string>& header)
{
    // Tries only pieces between two line breaks: of "12;ab\nX\nY" it reads X, as the start belongs
    // to the cut line and Y has no line end yet.
    for (std::size_t end = rest.find('\n'); end != std::string_view::npos;) {
        const std::size_t begin = end + 1;
        end = rest.find('\n', begin);
        if (end == std::string_view::npos)
            break;
        // A line that is no record on its own is part of a longer one.
        try {
            const CsvTable line = ReadCsv(rest.substr(begin, end + 1 - begin), separator);
            if (line.records.size() == 1 && ReadLine(line.records.front().fields, header))
                return true;
        } catch (const CsvError&) {
        }
    }
    return false;
}

// A device's text on one line of the report, whatever it holds.
std::string DeviceCell(std::string_view text)
{
    return GuardedCell(Printable(text));
}

ReportRefused NotThisPlans(const std::filesystem::path& path)
{
    return ReportRefused("o relatório " + PathText(path)
                         + " não é de um plano como este (outro cabeçalho ou separador, ou de uma versão anterior do "
                           "kv38t); dê outro com --report");
}

}

ReportFile::ReportFile(const std::filesystem::path& path, const Plan& plan)
    : path_(path)
    , file_(path)
    , model_(plan.model)
    , separator_(ReportSeparator(plan.separator))
    , notes_(plan.notes)
{
    std::string bytes;
    try {
        bytes = file_.ReadAll(LargestReport);
    } catch (const FileError& e) {
        throw ReportRefused("o relatório " + PathText(path) + " não pode ser lido: " + e.what());
    }
    // A line is whole once its line end is written, and a line end inside
    // quotes is part of a cell: what follows the last whole line is what a
    // crash or a pulled plug cut short.
    const std::vector<std::string> header = Header();
    std::size_t whole = WholeRecordsEnd(bytes, separator_);
    // Counting everything as whole sends the open quote to ReadEarlier, which refuses the report;
    // setting the tail aside instead would take finished lines out of it.
    if (HoldsAWholeLine(std::string_view(bytes).substr(whole), separator_, header))
        whole = bytes.size();
    const std::string head = std::string(Utf8ByteOrderMark) + CsvRecord(header, separator_);
    // With no whole line, the bytes must be a beginning of this very header: an empty file passes,
    // as does a header cut half way, and other text is refused before anything is written.
    if (whole == 0 && !head.starts_with(bytes))
        throw NotThisPlans(path);
    // Read before the tail is set aside, so that a refusal leaves the report's bytes as they were.
    if (whole > 0)
        ReadEarlier(bytes.substr(0, whole));
    if (whole < bytes.size())
        PutAside(bytes.substr(whole), whole);
    if (whole == 0)
        file_.Append(head);
}

std::vector<std::string> ReportFile::Earlier::Differences(const PlanRow& row) const
{
    std::vector<std::string> differences;
    if (row.label != label)
        differences.push_back(Differs("label", row.label, label));
    if (SegmentKey(row.segment) != SegmentKey(segment))
        differences.push_back(Differs("segment", row.segment, segment));
    for (const Assignment& a : row.values) {
        // Compared as text: a planned 101 matches only the cell "101". A value the report holds no
        // cell for counts as empty and is told as "vazio".
        const auto found = planned.find(std::string(a.parameter->name));
        const std::string reported = found == planned.end() ? std::string() : found->second;
        if (reported != std::to_string(a.value))
            differences.push_back(Differs(std::string(a.parameter->name), std::to_string(a.value), reported));
    }
    return differences;
}

std::optional<ReportFile::Earlier> ReportFile::EarlierRow(int row) const
{
    const auto found = earlier_.find(row);
    if (found == earlier_.end())
        return std::nullopt;
    return found->second;
}

void ReportFile::Add(const ReportRow& row)
{
    std::vector<std::string> fields { row.when, std::to_string(row.row), GuardedCell(row.label),
                                      GuardedCell(row.segment), GuardedCell(row.port) };
    if (row.identity) {
        fields.push_back(DeviceCell(row.identity->Modelo));
        fields.push_back(DeviceCell(row.identity->Versao));
        fields.push_back(std::to_string(row.identity->VersaoConfig));
    } else {
        fields.insert(fields.end(), 3, std::string());
    }
    // Counted by the variant, not by the row's vectors: a row whose device was never read still
    // fills three cells per parameter, as ReadLine turns down a line whose cell count is not the
    // header's.
    const std::size_t count = ParametersOf(model_).size();
    for (std::size_t i = 0; i < count; ++i) {
        fields.push_back(i < row.before.size() ? NumberCell(row.before[i]) : std::string());
        fields.push_back(i < row.planned.size() ? NumberCell(row.planned[i]) : std::string());
        fields.push_back(i < row.after.size() ? NumberCell(row.after[i]) : std::string());
    }
    fields.push_back(ReportWord(row.ending));
    fields.push_back(GuardedCell(row.cause));
    for (std::size_t i = 0; i < notes_.size(); ++i)
        fields.push_back(i < row.notes.size() ? GuardedCell(row.notes[i]) : std::string());
    const std::lock_guard lock(adding_);
    file_.Append(CsvRecord(fields, separator_));
}

std::vector<std::string> ReportFile::Header() const
{
    std::vector<std::string> header { "quando", "linha", "label", "segment", "porta", "modelo", "versao", "layout" };
    for (const Parameter* p : ParametersOf(model_)) {
        header.push_back(std::string(p->name) + "_antes");
        header.push_back(std::string(p->name) + "_plano");
        header.push_back(std::string(p->name) + "_depois");
    }
    header.push_back("resultado");
    header.push_back("causa");
    for (const std::string& note : notes_)
        header.push_back(GuardedCell(note));
    return header;
}

void ReportFile::PutAside(const std::string& cut, std::size_t whole)
{
    setAside_ = path_.parent_path() / PathFromUtf8(PathText(path_.filename()) + ".cortada");
    // Copied first, cut second: a stop between the two leaves the tail in both files rather than
    // in neither. The line break keeps the tails of several runs apart.
    AppendToDisk(*setAside_, cut + "\n");
    file_.CutTo(whole);
}

void ReportFile::ReadEarlier(const std::string& bytes)
{
    const std::string name = PathText(path_);
    CsvTable table;
    try {
        table = ReadCsv(bytes.starts_with(Utf8ByteOrderMark) ? std::string_view(bytes).substr(Utf8ByteOrderMark.size())
                                                             : std::string_view(bytes));
    } catch (const CsvError& e) {
        throw ReportRefused("o relatório " + name + " não pode ser lido: linha " + std::to_string(e.Record()) + ": "
                            + e.what());
    }
    const std::vector<std::string> header = Header();
    if (table.records.empty() || table.records.front().fields != header || table.separator != separator_)
        throw NotThisPlans(path_);
    for (std::size_t i = 1; i < table.records.size(); ++i) {
        const CsvTable::Record& record = table.records[i];
        const auto& f = record.fields;
        const auto line = ReadLine(f, header);
        if (!line)
            throw ReportRefused("o relatório " + name + " não pode ser lido: a linha " + std::to_string(record.number)
                                + " não é uma linha de relatório");
        Earlier earlier;
        earlier.ending = line->ending;
        // Add wrote these texts guarded; left that way, a guarded label would not equal the plan's
        // in Differences.
        earlier.label = SpreadsheetText(f[IndexOf(header, "label")]);
        earlier.segment = SpreadsheetText(f[IndexOf(header, "segment")]);
        for (const Parameter* p : ParametersOf(model_)) {
            const std::string key(p->name);
            if (const std::string& value = f[IndexOf(header, key + "_plano")]; !value.empty())
                earlier.planned[key] = value;
        }
        // Lines stand in the order they were added, so the last one wins: em-andamento followed by
        // ok leaves ok, while em-andamento as the last line leaves the row unfinished.
        earlier_[line->row] = earlier;
    }
}

void ReportFile::Finish()
{
    // Held from the read to the replacement: a line added in between would be lost with the old
    // content.
    const std::lock_guard lock(adding_);
    const std::string bytes = file_.ReadAll(LargestReport);
    const std::size_t start = bytes.starts_with(Utf8ByteOrderMark) ? Utf8ByteOrderMark.size() : 0;
    const std::string_view text = std::string_view(bytes).substr(start);
    const std::size_t whole = WholeRecordsEnd(text, separator_);
    CsvTable table;
    try {
        table = ReadCsv(text.substr(0, whole), separator_);
    } catch (const CsvError& e) {
        throw FileError("linha " + std::to_string(e.Record()) + ": " + e.what());
    }
    const std::vector<CsvTable::Record>& records = table.records;
    // From the last line up: each row's result on the line after the one
    // read.
    const std::vector<std::string> header = Header();
    std::map<int, WriteEnding> after;
    std::vector<bool> superseded(records.size(), false);
    // Going up, after holds the result on the row's next line down. For a row with em-andamento,
    // em-andamento, ok, the ok is noted, the second em-andamento gives way to it, and the first
    // stays, as the line following it is itself unfinished. Index 0, the header, is not visited.
    for (std::size_t i = records.size(); i-- > 1;) {
        const auto line = ReadLine(records[i].fields, header);
        if (!line)
            continue;
        const auto next = after.find(line->row);
        superseded[i] = line->ending == WriteEnding::Unfinished && next != after.end()
            && next->second != WriteEnding::Unfinished;
        after[line->row] = line->ending;
    }
    // Marks stand only at index 1 and up, so past this return records[1] exists.
    if (std::find(superseded.begin(), superseded.end(), true) == superseded.end())
        return;
    // Every line kept as it is, and a line cut short still last, for the
    // next run to set aside.
    std::string content = bytes.substr(0, start + records[1].offset);
    for (std::size_t i = 1; i < records.size(); ++i) {
        const std::size_t end = i + 1 < records.size() ? records[i + 1].offset : whole;
        if (!superseded[i])
            content += text.substr(records[i].offset, end - records[i].offset);
    }
    content += text.substr(whole);
    file_.Replace(content);
}

// A comma or semicolon passes through unchanged. One plan must give the same separator on each
// run, as ReadEarlier refuses a report that uses another.
char ReportSeparator(char planSeparator)
{
    return planSeparator == '\t' ? ';' : planSeparator;
}
