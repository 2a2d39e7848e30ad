/*
 * Keeps a commissioning report as a CSV file and reads back what earlier runs left in it. The
 * constructor checks that the header fits the plan, loads the whole lines into earlier_, moves an
 * unfinished last line to a file beside the report and writes the header where there is none.
 * After that EarlierRow answers from the map, which Add does not update, while Add only appends to
 * the file. Header sets the column order that Add has to write and ReadEarlier expects.
 */
#include "cli/commission/ReportFile.h"

#include "cli/invocation/UsageError.h"
#include "files/AppendToDisk.h"
#include "files/CsvTable.h"
#include "files/FileError.h"
#include "files/FilePaths.h"

#include <algorithm>

namespace {

// Far beyond any building's devices; keeps a wrong file from filling memory.
constexpr std::size_t LargestReport = 64 * 1024 * 1024;

// The first match counts: the plan's notes come last in the header, so a note called "linha" does
// not hide the report's own column. A name not found gives header.size(), so callers ask only for
// names that Header put there.
std::size_t IndexOf(const std::vector<std::string>& header, const std::string& name)
{
    return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
}

// An empty text is told as "vazio": a label empty in the plan and "Sala 2" in the report gives
// "label vazio no plano, Sala 2 no relatório".
std::string Differs(const std::string& what, const std::string& planned, const std::string& reported)
{
    return what + " " + (planned.empty() ? "vazio" : planned) + " no plano, " + (reported.empty() ? "vazio" : reported)
        + " no relatório";
}

UsageError NotThisPlans(const std::filesystem::path& path)
{
    return UsageError("o relatório " + PathText(path)
                      + " não é de um plano como este (outro cabeçalho ou separador, ou de uma versão anterior do "
                        "kv38t); dê outro com --report");
}

}

ReportFile::ReportFile(const std::filesystem::path& path, const Plan& plan)
    : path_(path)
    , file_(path)
    , model_(plan.model)
    , separator_(plan.separator)
    , notes_(plan.notes)
{
    std::string bytes;
    try {
        bytes = file_.ReadAll(LargestReport);
    } catch (const FileError& e) {
        throw UsageError("o relatório " + PathText(path) + " não pode ser lido: " + e.what());
    }
    // A line is whole once its line end is written: what follows the last
    // one is what a crash or a pulled plug cut short.
    const std::size_t whole = bytes.rfind('\n') == std::string::npos ? 0 : bytes.rfind('\n') + 1;
    const std::string head = std::string(Utf8ByteOrderMark) + CsvRecord(Header(), separator_);
    // Without a whole line the file must be empty or the beginning of this very header, as a first
    // run cut short leaves it. Anything else is refused before it is changed.
    if (whole == 0 && !head.starts_with(bytes))
        throw NotThisPlans(path);
    // Comes before PutAside: it throws for another plan's report, which then keeps its unfinished
    // line.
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
    // Only the parameters that the plan's row assigns are compared, as text. A cell that was empty
    // has no entry in planned and so differs from every number.
    for (const Assignment& a : row.values) {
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
    // Cells must match Header's columns in order and number, since ReadEarlier refuses a line with
    // another count; what is unknown is therefore filled with empty cells. Two parameters and one
    // note make 8 + 2 * 3 + 2 + 1 = 17 cells.
    std::vector<std::string> fields { row.when, std::to_string(row.row), GuardedCell(row.label),
                                      GuardedCell(row.segment), GuardedCell(row.port) };
    if (row.identity) {
        fields.push_back(GuardedCell(row.identity->Modelo));
        fields.push_back(GuardedCell(row.identity->Versao));
        fields.push_back(std::to_string(row.identity->VersaoConfig));
    } else {
        fields.insert(fields.end(), 3, std::string());
    }
    const std::size_t count = ParametersOf(model_).size();
    for (std::size_t i = 0; i < count; ++i) {
        fields.push_back(i < row.before.size() ? NumberCell(row.before[i]) : std::string());
        fields.push_back(i < row.planned.size() ? NumberCell(row.planned[i]) : std::string());
        fields.push_back(i < row.after.size() ? NumberCell(row.after[i]) : std::string());
    }
    fields.push_back(ResultName(row.result));
    fields.push_back(GuardedCell(row.cause));
    for (std::size_t i = 0; i < notes_.size(); ++i)
        fields.push_back(i < row.notes.size() ? GuardedCell(row.notes[i]) : std::string());
    // Keeps the lines of concurrent calls apart. Building the cells needs no lock: it reads only
    // the row and members that stay as the constructor set them.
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
    // The piece is on the disk before the report loses it: if this throws, the report is
    // untouched. The added line end keeps the pieces of several runs apart.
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
        throw UsageError("o relatório " + name + " não pode ser lido: linha " + std::to_string(e.Record()) + ": "
                         + e.what());
    }
    const std::vector<std::string> header = Header();
    // The note columns are part of the comparison, so a plan with other notes does not take up
    // this report.
    if (table.records.empty() || table.records.front().fields != header || table.separator != separator_)
        throw NotThisPlans(path_);
    for (std::size_t i = 1; i < table.records.size(); ++i) {
        const CsvTable::Record& record = table.records[i];
        const auto& f = record.fields;
        const auto result = f.size() == header.size() ? ResultNamed(f[IndexOf(header, "resultado")]) : std::nullopt;
        const std::string row = f.size() == header.size() ? f[IndexOf(header, "linha")] : std::string();
        // One bad line refuses the whole report. At most 9 digits are taken so that std::stoi
        // below cannot overflow: 999999999 fits in an int, 9999999999 does not.
        if (!result || row.empty() || row.find_first_not_of("0123456789") != std::string::npos || row.size() > 9)
            throw UsageError("o relatório " + name + " não pode ser lido: a linha " + std::to_string(record.number)
                             + " não é uma linha de relatório");
        Earlier earlier;
        earlier.result = *result;
        earlier.label = SpreadsheetText(f[IndexOf(header, "label")]);
        earlier.segment = SpreadsheetText(f[IndexOf(header, "segment")]);
        for (const Parameter* p : ParametersOf(model_)) {
            const std::string key(p->name);
            if (const std::string& value = f[IndexOf(header, key + "_plano")]; !value.empty())
                earlier.planned[key] = value;
        }
        // The last line for a row wins: "em-andamento" followed by "ok" leaves Ok.
        earlier_[std::stoi(row)] = earlier;
    }
}
