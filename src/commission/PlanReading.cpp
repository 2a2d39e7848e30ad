/*
 * Turns a plan file's bytes into a checked Plan, or refuses it with the problems found. ReadPlan
 * decodes the text and splits it into records, and PlanChecker goes over them: the header first,
 * which settles what each column means, then the rows against those columns, then the addresses
 * across the rows kept. Problems gather in one list instead of ending the check at the first, and
 * Check raises them together, sorted by row. The rows are looked at only once the header has no
 * problem, since they are read by the column positions it gave.
 */
#include "commission/Plan.h"

#include "config/Modelos.h"
#include "files/CsvTable.h"
#include "files/FileReading.h"
#include "parameters/ParameterNames.h"
#include "text/NameMatching.h"
#include "text/PrintableText.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

namespace {

constexpr std::string_view LabelColumn = "label";
constexpr std::string_view SegmentColumn = "segment";
constexpr char NoteMark = '#';
constexpr std::string_view Blanks = " \t";

// The result is a view into the argument, so it must not outlive the text given.
std::string_view Trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(Blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(Blanks) - first + 1);
}

// ASCII letters, and the accented Latin ones (U+00C0-U+00DE but U+00D7),
// in lower case.
std::string Lowered(std::string_view text)
{
    std::string lowered(text);
    for (std::size_t i = 0; i < lowered.size(); ++i) {
        // Seen as unsigned because plain char may be signed: 0xC3 would then be negative and match
        // none of the comparisons below.
        auto& c = reinterpret_cast<unsigned char&>(lowered[i]);
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<unsigned char>(c + 32);
        } else if (c == 0xC3 && i + 1 < lowered.size()) {
            // Steps onto the second byte of the pair, so the loop does not look at it again as a
            // letter of its own. "É" is C3 89 and becomes C3 A9, which is "é"; 0x97 is the
            // multiplication sign, which has no lower case.
            auto& next = reinterpret_cast<unsigned char&>(lowered[++i]);
            if (next >= 0x80 && next <= 0x9E && next != 0x97)
                next = static_cast<unsigned char>(next + 32);
        }
    }
    return lowered;
}

// Trims its first argument but not the second: callers pass a constant or an already trimmed name
// as b.
bool SameName(std::string_view a, std::string_view b)
{
    return Lowered(Trimmed(a)) == Lowered(b);
}

// The known name closest to an unknown one, where it is close enough to be
// a slip of the keyboard.
std::optional<std::string> NearestColumn(std::string_view name)
{
    std::vector<std::string> known { std::string(LabelColumn), std::string(SegmentColumn) };
    for (const std::string_view model : Modelos::Todos)
        for (const Parameter* p : ParametersOf(model))
            known.emplace_back(p->name);
    return NearestName(name, known);
}

// "A", ..., "Z", "AA", ... as spreadsheets name columns.
std::string ColumnLetters(std::size_t index)
{
    std::string letters;
    // Counts without a zero digit, hence the n - 1 in both places. Index 27 gives n = 28: 27 % 26
    // = 1 puts "B", then n = 27 / 26 = 1 puts "A" before it, and (1 - 1) / 26 = 0 ends the loop
    // with "AB".
    for (std::size_t n = index + 1; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters;
}

bool Empty(std::string_view cell)
{
    return Trimmed(cell).empty();
}

// Checks one table once: Check moves the plan or the problems out, so a second call would start
// from emptied members. The table is held by reference and must outlive the checker.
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
        // With a wrong header the parameter columns are incomplete, and reading the rows would add
        // problems that come from the header alone.
        if (problems_.empty()) {
            for (std::size_t i = 1; i < table_.records.size(); ++i)
                ReadRow(table_.records[i]);
            // Needs the rows read before it, as it compares those that ReadRow kept.
            CheckAddresses();
        }
        if (!problems_.empty()) {
            // Duplicates are found after the cells of later rows, so the list is not in file order
            // by itself. The stable sort keeps the problems of one row in the order they were
            // found.
            std::stable_sort(problems_.begin(), problems_.end(),
                             [](const PlanProblem& a, const PlanProblem& b) { return a.row < b.row; });
            throw PlanRefused(std::move(problems_));
        }
        return std::move(plan_);
    }

private:
    // The columns up to the last one with a name or a value: a spreadsheet
    // saves the empty columns it was shown after the table's.
    std::size_t Width() const
    {
        // Looks at the data rows as well as the header, so a column with a value but no name still
        // counts where the header has a cell for it, and is told as a column without a name.
        std::size_t width = 0;
        for (const CsvTable::Record& record : table_.records)
            for (std::size_t c = 0; c < record.fields.size(); ++c)
                if (!Empty(record.fields[c]))
                    width = std::max(width, c + 1);
        return width;
    }

    void ReadHeader(const CsvTable::Record& header)
    {
        names_ = header.fields;
        // The minimum only shortens the header. If it has 3 cells and a row has a value in a
        // fifth, it stays at 3 and ReadRow refuses that row for its number of fields.
        names_.resize(std::min(names_.size(), Width()));
        for (std::size_t c = 0; c < names_.size(); ++c) {
            const std::string_view name = Trimmed(names_[c]);
            // Compares with the names to the left, so the second of two equal names is the one
            // told. Empty names are left out here; TakeParameterColumn tells each of them as
            // nameless.
            const bool repeated = !name.empty()
                && std::any_of(names_.begin(), names_.begin() + static_cast<long>(c),
                               [&](const std::string& before) { return SameName(before, name); });
            // Tested before the kinds of column, so a second "label" does not replace the position
            // of the first, and repeated notes' names are refused too.
            if (repeated)
                Problem(header.number, c, Printable(name) + " aparece mais de uma vez no cabeçalho");
            else if (name.starts_with(NoteMark))
                TakeNoteColumn(c);
            else if (SameName(name, LabelColumn))
                label_ = c;
            else if (SameName(name, SegmentColumn))
                segment_ = c;
            else
                TakeParameterColumn(header.number, c);
        }
        // Told only when nothing else is wrong: an unknown name already explains why no parameter
        // was found.
        if (problems_.empty() && plan_.parameters.empty())
            Problem(header.number, {}, "o cabeçalho não tem nenhum parâmetro; os parâmetros são " + KnownNames());
    }

    void TakeNoteColumn(std::size_t c)
    {
        // The two lists grow together, so a row's notes[i] belongs to the plan's notes[i].
        noteColumns_.push_back(c);
        plan_.notes.push_back(names_[c]);
    }

    void TakeParameterColumn(int row, std::size_t c)
    {
        const std::string_view name = Trimmed(names_[c]);
        // The whole header is considered for the variant, not just this cell.
        const Parameter* parameter = ParameterCalled(name, VariantNamedBy(names_));
        if (!parameter) {
            Problem(row, c, UnknownName(name));
            return;
        }
        // The first parameter known sets the plan's variant, and the later ones are held against
        // it.
        if (plan_.model.empty())
            plan_.model = parameter->model;
        if (parameter->model != plan_.model)
            Problem(row, c,
                    std::string(parameter->name) + " é parâmetro do " + std::string(parameter->model)
                        + ", e o plano começa com parâmetros do " + std::string(plan_.model)
                        + ": um plano é de uma variante só");
        // Added in step with the plan's parameters: CheckAddresses finds a value's column by its
        // position in this list. A parameter of the other variant is added too, but its problem
        // keeps the plan from being returned.
        parameterColumns_.emplace_back(c, parameter);
        plan_.parameters.push_back(parameter);
    }

    static std::string UnknownName(std::string_view name)
    {
        if (name.empty())
            return "coluna sem nome: dê a ela o nome de um parâmetro, ou um nome começando por # para uma coluna "
                   "de notas; os parâmetros são "
                + KnownNames();
        const auto nearest = NearestColumn(name);
        return "nome desconhecido \"" + Printable(name) + "\"" + (nearest ? "; você quis dizer " + *nearest + "?" : "")
            + "; os parâmetros são " + KnownNames()
            + ", e as colunas opcionais label e segment (e notas, com nomes que começam por #)";
    }

    void ReadRow(const CsvTable::Record& record)
    {
        std::vector<std::string> cells = record.fields;
        // The header was cut to the table's width, but the records were not. With 3 names,
        // "101;5;Q1;;" has 5 fields, the last two empty, and is cut to 3; with something in the
        // fourth it stays at 5 and is refused below.
        const bool beyond = cells.size() > names_.size()
            && std::all_of(cells.begin() + static_cast<long>(names_.size()), cells.end(), Empty);
        if (beyond)
            cells.resize(names_.size());
        if (cells.size() != names_.size()) {
            Problem(record.number, {},
                    std::to_string(cells.size()) + " campos, e o cabeçalho tem " + std::to_string(names_.size()));
            // The code below indexes the cells by the header's columns, so a row of another length
            // cannot go on.
            return;
        }
        PlanRow row;
        row.row = record.number;
        bool filled = true;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            // A note may be left empty; a label, a segment or a value may not.
            const bool note = std::find(noteColumns_.begin(), noteColumns_.end(), c) != noteColumns_.end();
            if (!note && cells[c].empty()) {
                Problem(record.number, c, "célula vazia");
                filled = false;
            }
        }
        row.label = label_ ? cells[*label_] : std::string();
        row.segment = segment_ ? cells[*segment_] : std::string();
        for (const std::size_t c : noteColumns_)
            row.notes.push_back(cells[c]);
        // The values that are there are checked too: every problem of a row
        // is told at once.
        for (const auto& [c, parameter] : parameterColumns_)
            if (!cells[c].empty())
                TakeValue(record.number, c, *parameter, cells[c], row);
        // Only whole rows take part in the checks across rows.
        if (filled && row.values.size() == parameterColumns_.size())
            plan_.rows.push_back(std::move(row));
    }

    void TakeValue(int number, std::size_t c, const Parameter& parameter, const std::string& cell, PlanRow& row)
    {
        const std::string given = std::string(parameter.name) + "=" + cell;
        // Tested before parsing, so a number typed with a thousands or decimal mark gets this
        // message instead of the parser's.
        if (cell.find_first_of(".,") != std::string::npos) {
            Problem(number, c, Printable(given) + ": use só dígitos, sem ponto nem vírgula");
            return;
        }
        try {
            // One assignment goes in, so the front is its result. A refused one leaves the row's
            // values shorter than the parameter columns, which keeps the row out of the plan.
            row.values.push_back(ParseAssignments({ given }).front());
        } catch (const AssignmentRefused& e) {
            Problem(number, c, Printable(e.what()));
        }
    }

    void CheckAddresses()
    {
        // For each field, the segment and value seen, with the file's row that had them first.
        std::map<std::pair<std::string, std::uint32_t>, int> seen[NumeroDeCampos];
        for (const PlanRow& row : plan_.rows) {
            for (std::size_t k = 0; k < row.values.size(); ++k) {
                const Assignment& a = row.values[k];
                const Parameter::Unique unique = a.parameter->unique;
                if (unique == Parameter::Unique::No)
                    continue;
                // A value unique in the whole plan goes under an empty segment, so rows of
                // different segments still meet on the same key.
                const std::string segment = unique == Parameter::Unique::InSegment ? SegmentKey(row.segment)
                                                                                   : std::string();
                auto& first = seen[static_cast<std::size_t>(a.parameter->field)];
                // A key already there is not replaced: with the same address in rows 2, 4 and 7,
                // both 4 and 7 are told to repeat row 2.
                const auto [at, added] = first.emplace(std::make_pair(segment, a.value), row.row);
                // The index k serves for both lists because only rows with a value for each
                // parameter column were kept, and their values were added in the columns' order.
                if (!added)
                    Problem(row.row, parameterColumns_[k].first,
                            std::string(a.parameter->name) + " " + std::to_string(a.value) + " já está na linha "
                                + std::to_string(at->second)
                                + (unique == Parameter::Unique::InSegment ? ", no mesmo segmento" : ""));
            }
        }
    }

    static std::string KnownNames()
    {
        return NamesOf(Modelos::KV38T_B) + " (KV38T-B) ou " + NamesOf(Modelos::KV38T_M) + " (KV38T-M)";
    }

    void Problem(int row, std::optional<std::size_t> column, std::string what)
    {
        std::string columnName;
        if (column) {
            const std::string_view name = *column < names_.size() ? Trimmed(names_[*column]) : std::string_view();
            columnName = ColumnLetters(*column) + (name.empty() ? "" : " (" + Printable(name) + ")");
        }
        problems_.push_back({ row, std::move(columnName), std::move(what) });
    }

    const CsvTable& table_;
    Plan plan_;
    // The header's cells as written, cut to the table's width; their positions are those the
    // column members below refer to.
    std::vector<std::string> names_;
    std::optional<std::size_t> label_;
    std::optional<std::size_t> segment_;
    std::vector<std::size_t> noteColumns_;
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
        table = ReadCsv(text.utf8, text.separator);
    } catch (const CsvError& e) {
        // Without a table there is nothing to go on checking, so this refusal carries the one
        // problem, at the record where the reading ended.
        throw PlanRefused({ { e.Record(), {}, e.what() } });
    }
    Plan plan = PlanChecker(table).Check();
    // The checker sees just the table, so the encoding is added here.
    plan.encoding = text.encoding;
    return plan;
}

std::string SegmentKey(std::string_view segment)
{
    return Lowered(Trimmed(segment));
}

std::string RowName(const Plan& plan, std::size_t index)
{
    const PlanRow& row = plan.rows[index];
    return "linha " + std::to_string(row.row) + (row.label.empty() ? "" : " (" + Printable(row.label) + ")");
}

std::string RowNameAtStart(const Plan& plan, std::size_t index)
{
    // Replaces the first letter of RowName's text, so it relies on that text beginning with
    // "linha".
    return "L" + RowName(plan, index).substr(1);
}

std::string ValuesText(const PlanRow& row)
{
    std::string text;
    for (const Assignment& a : row.values)
        text += (text.empty() ? "" : ", ") + std::string(a.parameter->name) + " " + std::to_string(a.value);
    return text;
}

Plan ReadPlanFile(const std::filesystem::path& path)
{
    constexpr std::size_t LargestPlan = 16 * 1024 * 1024;
    return ReadPlan(ReadFileUpTo(path, LargestPlan));
}
