#pragma once

#include "cli/commission/Plan.h"
#include "cli/commission/ReportRow.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A commissioning report: UTF-8 with a byte order mark, the plan's
// separator, a fixed header (quando, linha, label, porta, modelo, versao,
// layout, NOME_antes and NOME_depois for each parameter of the plan's
// variant, resultado, causa) and a row per device handled, each on the disk
// as soon as it is added. An existing report is kept and added to.
class ReportFile {
public:
    // The last row an existing report holds for a plan's row.
    struct Earlier {
        RowResult result;
        // The values read back, by parameter name; empty cells left out.
        std::map<std::string, std::string> after;

        // The row was done: ok, its restart confirmed or not.
        bool Done() const { return result != RowResult::Failed; }
        // Where the row's planned values differ from those read back then:
        // "DeviceID 111 no plano, 101 no relatório".
        std::vector<std::string> Differences(const PlanRow& row) const;
    };

    // Opens the report, creating it with its header when it does not exist.
    // Raises UsageError for a report that cannot be read or whose header is
    // not this plan's, FileError when it cannot be written.
    ReportFile(const std::filesystem::path& path, const Plan& plan);

    // The report existed before this run.
    bool Existed() const { return existed_; }
    // What the report held for the plan's row before this run.
    std::optional<Earlier> EarlierRow(int row) const;
    // Appends the row and brings it to the disk.
    void Add(const ReportRow& row);

    const std::filesystem::path& Path() const { return path_; }

private:
    std::vector<std::string> Header() const;
    void ReadEarlier(const std::string& bytes);

    std::filesystem::path path_;
    std::string_view model_;
    char separator_;
    bool existed_ = false;
    std::map<int, Earlier> earlier_;
};
