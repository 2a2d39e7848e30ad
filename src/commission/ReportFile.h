#pragma once

#include "commission/Plan.h"
#include "files/ExclusiveFile.h"
#include "history/WriteEnding.h"
#include "transfer/DeviceIdentity.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// What the report keeps of one device handled.
struct ReportRow {
    // Local time, "2026-12-15 18:04:05".
    std::string when;
    int row = 0;
    std::string label;
    std::string segment;
    std::string port;
    // Empty until the device identified itself.
    std::optional<DeviceIdentity> identity;
    // The values of the variant's parameters, in the order of its dialog: as
    // first read, as the plan gives them, and as read back; none where
    // nothing was read or the plan gives none.
    std::vector<std::optional<std::uint32_t>> before;
    std::vector<std::optional<std::uint32_t>> planned;
    std::vector<std::optional<std::uint32_t>> after;
    WriteEnding ending = WriteEnding::Failed;
    // The failed step's text and cause, or what else is worth knowing.
    std::string cause;
    // The plan's notes for the row, as they are.
    std::vector<std::string> notes;
};

// A report the tool will not go on with: it cannot be read, or is not this
// plan's; the message says which and what to do.
class ReportRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A commissioning report: UTF-8 with a byte order mark, the plan's
// separator (ReportSeparator), a fixed header (quando, linha, label,
// segment, porta, modelo, versao, layout, NOME_antes, NOME_plano and
// NOME_depois for each parameter of the plan's variant, resultado, causa,
// then the plan's notes' columns) and lines for each device handled, each
// on the disk as soon as it is added: em-andamento before the device is
// written, then its result. Texts from the plan or a device are guarded
// against a spreadsheet's formulas; the plan's keep their line breaks, in
// quotes, and a device's are written on one line. An existing report is
// kept and added to. It is held for this run alone as long as the object
// lives.
class ReportFile {
public:
    // The last line an existing report holds for a plan's row.
    struct Earlier {
        WriteEnding ending = WriteEnding::Failed;
        std::string label;
        std::string segment;
        // The plan's values by parameter name; empty cells left out.
        std::map<std::string, std::string> planned;

        // Where the row in the plan is not the one the report holds:
        // "label Quadro B no plano, Quadro A no relatório", "DeviceID 111 no
        // plano, 101 no relatório".
        std::vector<std::string> Differences(const PlanRow& row) const;
    };

    // Opens the report, creating it with its header when it does not exist,
    // and holds it. A last line cut short (by a crash or a pulled plug, also
    // inside a quoted cell that holds a line break) is set aside into a file
    // beside the report; a quote left open above whole lines is no cut, and
    // the report is refused as unreadable. Raises FileInUse when another
    // run or program holds it, ReportRefused for a report that cannot be read
    // or whose header is not this plan's, FileError when it cannot be
    // written.
    ReportFile(const std::filesystem::path& path, const Plan& plan);

    // What the report held for the plan's row before this run.
    std::optional<Earlier> EarlierRow(int row) const;
    // Where a cut last line was set aside, when there was one.
    const std::optional<std::filesystem::path>& CutLineSetAside() const { return setAside_; }
    // Appends the row and brings it to the disk; where it cannot, the file
    // is as it was and FileError says why. Safe from several threads.
    void Add(const ReportRow& row);
    // At the end of a run, however it ended: leaves out each em-andamento
    // line that its row's next line followed with a result, so that a
    // finished report holds one line per device; a row's other lines stay
    // (a row failed and later redone, a run that stopped mid-device). The
    // report is replaced whole (ExclusiveFile::Replace), held all the while;
    // nothing is written where nothing is left out. Raises FileError where
    // it cannot be replaced: it then keeps every line, and is read the same.
    void Finish();

    const std::filesystem::path& Path() const { return path_; }

private:
    std::vector<std::string> Header() const;
    // Adds the cut line to a file beside the report, then takes it out of
    // the report, which keeps its first whole bytes.
    void PutAside(const std::string& cut, std::size_t whole);
    void ReadEarlier(const std::string& bytes);

    std::filesystem::path path_;
    ExclusiveFile file_;
    std::string_view model_;
    char separator_;
    std::vector<std::string> notes_;
    std::map<int, Earlier> earlier_;
    std::optional<std::filesystem::path> setAside_;
    std::mutex adding_;
};

// The report's separator for a plan's: the plan's own, but ';' for a plan
// separated by tabs: a spreadsheet opens a .csv file in columns by its
// list separator, which is ';' where the decimal sign is a comma, and
// not by tabs.
char ReportSeparator(char planSeparator);
