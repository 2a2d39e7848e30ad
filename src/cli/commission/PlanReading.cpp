/*
 * Turns the bytes of a plan file into a Plan, or throws PlanRefused with the problems found.
 * ReadPlan decodes the text, splits it as CSV and hands the table to a PlanChecker. The checker
 * reads the header first, which fixes the model and the columns, then each row, and last compares
 * addresses across rows. Problems are gathered in problems_ rather than thrown one at a time, so
 * one attempt can show many of them.
 */
#include "cli/commission/Plan.h"

#include "cli/commission/PlanText.h"
#include "cli/invocation/UsageError.h"
#include "cli/parameters/ParameterText.h"
#include "config/Modelos.h"
#include "files/CsvTable.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

namespace {

constexpr std::string_view LabelColumn = "label";
constexpr std::string_view SegmentColumn = "segment";

// "A", ..., "Z", "AA", ... as spreadsheets name columns.
std::string ColumnLetters(std::size_t index)
{
    std::string letters;
    // Letters run from 1 to 26 with no zero, hence the n - 1. Index 25 gives n = 26, so 'Z', and n
    // becomes 0; index 27 gives n = 28, so 'B', then n = 1 puts 'A' before it: "AB".
    for (std::size_t n = index + 1; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters;
}

// Addresses that must differ: DeviceID in the whole plan, the bus address
// within one segment.
enum class Uniqueness { None, Plan, Segment };

Uniqueness UniquenessOf(Campo field)
{
    switch (field) {
    case Campo::DeviceID:
        return Uniqueness::Plan;
    case Campo::StationAddress:
    case Campo::EnderecoModbus:
        return Uniqueness::Segment;
    default:
        return Uniqueness::None;
    }
}

// Serves for one Check, which moves the plan or the problems out. It keeps a reference to the
// table, which must outlive it.
class PlanChecker {
public:
    explicit PlanChecker(const CsvTable& table)
        : table_(table)
    {
        plan_.separator = table.separator;
    }

    Plan Check()
    {
        if (table_.records.empty()) {
            Problem(1, {}, "o plano está vazio: falta o cabeçalho com os nomes dos parâmetros");
        } else {
            ReadHeader(table_.records.front());
            if (table_.records.size() == 1)
                Problem(table_.records.front().number, {}, "o plano não tem nenhum equipamento");
        }
        // Rows are read only under a header without problems, since each cell is understood
        // through its column.
        if (problems_.empty()) {
            for (std::size_t i = 1; i < table_.records.size(); ++i)
                ReadRow(table_.records[i]);
            CheckAddresses();
        }
        if (!problems_.empty()) {
            // Address clashes are found after all rows were read, so one on row 3 may come after
            // an empty cell on row 7; sorting puts row 3 first. Being stable, the sort keeps the
            // order of problems within a row.
            std::stable_sort(problems_.begin(), problems_.end(),
                             [](const PlanProblem& a, const PlanProblem& b) { return a.row < b.row; });
            throw PlanRefused(std::move(problems_));
        }
        return std::move(plan_);
    }

private:
    void ReadHeader(const CsvTable::Record& header)
    {
        names_ = header.fields;
        for (std::size_t c = 0; c < names_.size(); ++c) {
            const std::string& name = names_[c];
            // Only the names to the left are counted, so the first use of a name stands and each
            // later one is reported.
            const bool repeated = std::count(names_.begin(), names_.begin() + static_cast<long>(c), name) > 0;
            if (repeated)
                Problem(header.number, c, name + " aparece mais de uma vez no cabeçalho");
            else if (name == LabelColumn)
                label_ = c;
            else if (name == SegmentColumn)
                segment_ = c;
            else
                TakeParameterColumn(header.number, c);
        }
        // Said only when nothing else is wrong: a header of unknown names has already been
        // explained column by column.
        if (problems_.empty() && plan_.parameters.empty())
            Problem(header.number, {}, "o cabeçalho não tem nenhum parâmetro; os parâmetros são " + KnownNames());
    }

    void TakeParameterColumn(int row, std::size_t c)
    {
        const std::string& name = names_[c];
        const Parameter* parameter = FindParameter(name);
        if (!parameter) {
            Problem(row, c,
                    (name.empty() ? std::string("coluna sem nome") : "nome desconhecido \"" + name + "\"")
                        + "; os parâmetros são " + KnownNames() + ", e as colunas opcionais label e segment");
            return;
        }
        // The first known parameter sets the plan's model and the later ones are held to it. A
        // column of another model is still added below, but its problem keeps Check from reading
        // any row.
        if (plan_.model.empty())
            plan_.model = parameter->model;
        if (parameter->model != plan_.model)
            Problem(row, c,
                    name + " é parâmetro do " + std::string(parameter->model) + ", e o plano começa com parâmetros do "
                        + std::string(plan_.model) + ": um plano é de uma variante só");
        parameterColumns_.emplace_back(c, parameter);
        plan_.parameters.push_back(parameter);
    }

    void ReadRow(const CsvTable::Record& record)
    {
        const std::vector<std::string>& cells = record.fields;
        // The code below uses header positions as indexes into cells, so both must have the same
        // length.
        if (cells.size() != names_.size()) {
            Problem(record.number, {},
                    std::to_string(cells.size()) + " campos, e o cabeçalho tem " + std::to_string(names_.size()));
            return;
        }
        PlanRow row;
        row.row = record.number;
        bool filled = true;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            // Every empty cell of the row is reported before the row is given up, label and
            // segment included.
            if (cells[c].empty()) {
                Problem(record.number, c, "célula vazia");
                filled = false;
            }
        }
        if (!filled)
            return;
        row.label = label_ ? cells[*label_] : std::string();
        // Without a segment column all rows share the empty segment, so bus addresses must then
        // differ in the whole plan.
        row.segment = segment_ ? cells[*segment_] : std::string();
        for (const auto& [c, parameter] : parameterColumns_) {
            try {
                // The cell is parsed as an assignment: 7 under a column N is read as "N=7". A
                // refused value becomes a problem of that cell, and the remaining cells are still
                // tried.
                row.values.push_back(ParseAssignments({ names_[c] + "=" + cells[c] }).front());
            } catch (const UsageError& e) {
                Problem(record.number, c, e.what());
            }
        }
        // Only whole rows take part in the checks across rows.
        if (row.values.size() == parameterColumns_.size())
            plan_.rows.push_back(std::move(row));
    }

    void CheckAddresses()
    {
        // One map per field, from segment and value to the row that had them first.
        std::map<std::pair<std::string, std::uint32_t>, int> seen[NumeroDeCampos];
        for (const PlanRow& row : plan_.rows) {
            for (std::size_t k = 0; k < row.values.size(); ++k) {
                const Assignment& a = row.values[k];
                const Uniqueness uniqueness = UniquenessOf(a.parameter->field);
                if (uniqueness == Uniqueness::None)
                    continue;
                // For a value unique in the whole plan the segment is left out of the key, so
                // equal values clash across segments too.
                const std::string segment = uniqueness == Uniqueness::Segment ? row.segment : std::string();
                auto& first = seen[static_cast<std::size_t>(a.parameter->field)];
                // emplace leaves an existing entry alone: with the same address on rows 2, 4 and
                // 6, both 4 and 6 name row 2.
                const auto [at, added] = first.emplace(std::make_pair(segment, a.value), row.row);
                // ReadRow keeps only rows with one value per parameter column, in column order, so
                // k finds the column as well.
                if (!added)
                    Problem(row.row, parameterColumns_[k].first,
                            std::string(a.parameter->name) + " " + std::to_string(a.value) + " já está na linha "
                                + std::to_string(at->second)
                                + (uniqueness == Uniqueness::Segment ? ", no mesmo segmento" : ""));
            }
        }
    }

    static std::string KnownNames()
    {
        return NamesOf(Modelos::KV38T_B) + " (KV38T-B) ou " + NamesOf(Modelos::KV38T_M) + " (KV38T-M)";
    }

    void Problem(int row, std::optional<std::size_t> column, std::string what)
    {
        // Stays empty for a problem of the whole row, and Text then leaves the column out. Column
        // 2 named X becomes "C (X)"; without a name, just "C".
        std::string columnName;
        if (column)
            columnName = ColumnLetters(*column)
                + (*column < names_.size() && !names_[*column].empty() ? " (" + names_[*column] + ")" : "");
        problems_.push_back({ row, std::move(columnName), std::move(what) });
    }

    const CsvTable& table_;
    Plan plan_;
    std::vector<std::string> names_;
    std::optional<std::size_t> label_;
    std::optional<std::size_t> segment_;
    // Each parameter's column.
    std::vector<std::pair<std::size_t, const Parameter*>> parameterColumns_;
    std::vector<PlanProblem> problems_;
};

}

std::string PlanProblem::Text() const
{
    return "linha " + std::to_string(row) + (column.empty() ? "" : ", coluna " + column) + ": " + what;
}

Plan ReadPlan(std::string_view bytes)
{
    const PlanText text = DecodePlanText(bytes);
    CsvTable table;
    try {
        table = ReadCsv(text.utf8);
    } catch (const CsvError& e) {
        // Text that cannot be split into records is refused with this single problem, before any
        // check of its content.
        throw PlanRefused({ { e.Record(), {}, e.what() } });
    }
    Plan plan = PlanChecker(table).Check();
    plan.fromWindows1252 = text.fromWindows1252;
    return plan;
}
