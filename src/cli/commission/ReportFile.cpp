#include "cli/commission/ReportFile.h"

#include "cli/commission/PlanText.h"
#include "cli/invocation/UsageError.h"
#include "files/AppendToDisk.h"
#include "files/CsvTable.h"
#include "files/FileError.h"
#include "files/FilePaths.h"
#include "files/FileReading.h"

#include <algorithm>

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
// Far beyond any building's devices; keeps a wrong file from filling memory.
constexpr std::size_t LargestReport = 64 * 1024 * 1024;

std::string Number(const std::optional<std::uint32_t>& value)
{
    return value ? std::to_string(*value) : std::string();
}

std::string Line(const std::vector<std::string>& fields, char separator)
{
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i)
        line += (i == 0 ? "" : std::string(1, separator)) + CsvField(fields[i], separator);
    return line + "\r\n";
}

std::size_t IndexOf(const std::vector<std::string>& header, const std::string& name)
{
    return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
}

}

ReportFile::ReportFile(const std::filesystem::path& path, const Plan& plan)
    : path_(path)
    , model_(plan.model)
    , separator_(plan.separator)
{
    std::error_code error;
    existed_ = std::filesystem::exists(path, error);
    if (existed_) {
        try {
            ReadEarlier(ReadFileUpTo(path, LargestReport));
        } catch (const FileError& e) {
            throw UsageError("o relatório " + PathText(path) + " não pode ser lido: " + e.what());
        }
    }
    if (!existed_)
        AppendToDisk(path, std::string(ByteOrderMark) + Line(Header(), separator_));
}

std::vector<std::string> ReportFile::Earlier::Differences(const PlanRow& row) const
{
    std::vector<std::string> differences;
    for (const Assignment& a : row.values) {
        const auto found = after.find(std::string(a.parameter->name));
        const std::string reported = found == after.end() ? "nada" : found->second;
        if (reported != std::to_string(a.value))
            differences.push_back(std::string(a.parameter->name) + " " + std::to_string(a.value) + " no plano, "
                                  + reported + " no relatório");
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
    std::vector<std::string> fields { row.when, std::to_string(row.row), row.label, row.port };
    if (row.identity) {
        fields.push_back(row.identity->Modelo);
        fields.push_back(row.identity->Versao);
        fields.push_back(std::to_string(row.identity->VersaoConfig));
    } else {
        fields.insert(fields.end(), 3, std::string());
    }
    const std::size_t count = ParametersOf(model_).size();
    for (std::size_t i = 0; i < count; ++i) {
        fields.push_back(i < row.before.size() ? Number(row.before[i]) : std::string());
        fields.push_back(i < row.after.size() ? Number(row.after[i]) : std::string());
    }
    fields.push_back(ResultName(row.result));
    fields.push_back(row.cause);
    AppendToDisk(path_, Line(fields, separator_));
}

std::vector<std::string> ReportFile::Header() const
{
    std::vector<std::string> header { "quando", "linha", "label", "porta", "modelo", "versao", "layout" };
    for (const Parameter* p : ParametersOf(model_)) {
        header.push_back(std::string(p->name) + "_antes");
        header.push_back(std::string(p->name) + "_depois");
    }
    header.push_back("resultado");
    header.push_back("causa");
    return header;
}

void ReportFile::ReadEarlier(const std::string& bytes)
{
    const std::string name = PathText(path_);
    CsvTable table;
    try {
        table = ReadCsv(DecodePlanText(bytes).utf8);
    } catch (const CsvError& e) {
        throw UsageError("o relatório " + name + " não pode ser lido: linha " + std::to_string(e.Record()) + ": "
                         + e.what());
    }
    const std::vector<std::string> header = Header();
    if (table.records.empty() || table.records.front().fields != header || table.separator != separator_)
        throw UsageError("o relatório " + name
                         + " não é de um plano como este (outro cabeçalho ou separador); dê outro com --report");
    for (std::size_t i = 1; i < table.records.size(); ++i) {
        const CsvTable::Record& record = table.records[i];
        const auto& f = record.fields;
        const auto result = f.size() == header.size() ? ResultNamed(f[IndexOf(header, "resultado")]) : std::nullopt;
        const std::string row = f.size() == header.size() ? f[IndexOf(header, "linha")] : std::string();
        if (!result || row.empty() || row.find_first_not_of("0123456789") != std::string::npos || row.size() > 9)
            throw UsageError("o relatório " + name + " não pode ser lido: a linha " + std::to_string(record.number)
                             + " não é uma linha de relatório");
        Earlier earlier { *result, {} };
        for (const Parameter* p : ParametersOf(model_))
            if (const std::string& value = f[IndexOf(header, std::string(p->name) + "_depois")]; !value.empty())
                earlier.after[std::string(p->name)] = value;
        earlier_[std::stoi(row)] = earlier;
    }
}
