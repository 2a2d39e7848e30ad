#pragma once

#include "commission/PlanText.h"
#include "config/Parameter.h"
#include "parameters/Assignments.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// One device of a commissioning plan: a row of the plan's file.
struct PlanRow {
    // The row's number in the file, the header being row 1, as a
    // spreadsheet numbers it.
    int row = 0;
    std::string label;
    std::string segment;
    // The row's values, in the order of the plan's columns.
    std::vector<Assignment> values;
    // The cells of the notes' columns, as they are.
    std::vector<std::string> notes;
};

// A checked commissioning plan: a device a row, every row with a value for
// each of the plan's parameters, all of one variant.
struct Plan {
    std::string_view model;
    // ';', ',' or a tab.
    char separator = ';';
    // The parameter columns, in the file's order.
    std::vector<const Parameter*> parameters;
    // The names of the notes' columns ("#obs"), in the file's order.
    std::vector<std::string> notes;
    std::vector<PlanRow> rows;
    PlanEncoding encoding = PlanEncoding::Utf8;
};

// What is wrong with a plan, at its row and column.
struct PlanProblem {
    int row = 0;
    // "B (DeviceID)"; empty for a problem of the whole row or file.
    std::string column;
    std::string what;

    // "linha 3, coluna B (DeviceID): ..."
    std::string Text() const;
};

// A plan refused, with every problem found.
class PlanRefused : public std::runtime_error {
public:
    explicit PlanRefused(std::vector<PlanProblem> problems)
        : std::runtime_error("plano recusado")
        , problems_(std::move(problems))
    {
    }

    const std::vector<PlanProblem>& Problems() const { return problems_; }

private:
    std::vector<PlanProblem> problems_;
};

// Reads and checks the whole plan from the file's bytes, as spreadsheets
// save it (PlanText): the header's names, matched without regard to case
// or surrounding blanks (parameters of one variant, optional "label" and
// "segment", each once, and notes' columns, whose names begin with "#");
// columns at the end without a name or a value left out; every cell
// filled, every value plain digits that the parameter allows; no DeviceID
// twice in the plan and no StationAddress or EnderecoModbus twice within
// one segment (segments compared without regard to case or surrounding
// blanks); at least one row. Every text of the plan in a problem is made
// printable. Raises PlanRefused.
Plan ReadPlan(std::string_view bytes);

// ReadPlan on the file's bytes, of a size far beyond any building's plan
// at the most, which keeps a wrong file from filling memory. Raises
// FileError where the file cannot be read, PlanRefused.
Plan ReadPlanFile(const std::filesystem::path& path);

// A segment as the uniqueness of addresses compares it: without blanks
// around it, and in lower case (also accented Latin letters).
std::string SegmentKey(std::string_view segment);

// "linha 3 (Quadro 2)": a row as every message names it, by its line in the
// plan's file, as the spreadsheet numbers it, with its label made
// printable.
std::string RowName(const Plan& plan, std::size_t index);
// "Linha 3 (Quadro 2)", at the start of a line.
std::string RowNameAtStart(const Plan& plan, std::size_t index);
// "DeviceID 101, StationAddress 5": the values a row gives.
std::string ValuesText(const PlanRow& row);
