// The commissioning report on its own: a rerun reads it back whatever a
// crash cut, a device's text never breaks a line, and the end of a run
// leaves one line per device without ever letting the report go.

#include "commission/ReportFile.h"
#include "CommissionFiles.h"
#include "files/ExclusiveFile.h"
#include "files/FileError.h"
#include "support/ChildProcess.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <sys/stat.h>
#include <thread>
#include <utility>

namespace fs = std::filesystem;

namespace {

// Its note holds a line break, as Alt+Enter leaves it in a cell.
const std::string PlanWithNotes = "label;#obs;DeviceID\n"
                                  "A;perto da escada;101\n"
                                  "B;\"caixa azul\nna parede\";102\n"
                                  "C;\"duas\nlinhas\";103\n";

// A line for the plan's row (2 for its first), as a run adds it.
ReportRow LineFor(const Plan& plan, int row, WriteEnding result)
{
    const PlanRow& planned = plan.rows.at(static_cast<std::size_t>(row - 2));
    ReportRow line;
    line.when = "2026-12-15 10:00:0" + std::to_string(row);
    line.row = row;
    line.label = planned.label;
    line.port = "/dev/ttyUSB0";
    line.identity = DeviceIdentity { "KV38T-B", "2.01", 1, 300 };
    line.ending = result;
    line.notes = planned.notes;
    return line;
}

using Lines = std::vector<std::pair<int, WriteEnding>>;

// The report's text with these lines added, at path.
std::string ReportOf(const fs::path& path, const Plan& plan, const Lines& lines)
{
    {
        ReportFile report(path, plan);
        for (const auto& [row, result] : lines)
            report.Add(LineFor(plan, row, result));
    }
    return FileText(path);
}

std::vector<std::pair<std::string, std::string>> RowsAndResults(const fs::path& path)
{
    std::vector<std::pair<std::string, std::string>> lines;
    for (const auto& line : ReportLines(path))
        lines.emplace_back(line.at("linha"), line.at("resultado"));
    return lines;
}

std::vector<std::string> FilesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}

// A crash leaves the line it was adding cut anywhere: also inside a quoted
// note, after its line break. The cut is set aside and the whole lines are
// read, the note's line break being part of its cell.
TEST(CommissionReportFile, ALineCutAnywhereIsSetAsideAndTheWholeLinesAreRead)
{
    const Plan plan = ReadPlan(PlanWithNotes);
    TempFolder source;
    const std::string full = ReportOf(
        source / "r.csv", plan,
        { { 2, WriteEnding::Saved }, { 3, WriteEnding::Saved }, { 4, WriteEnding::Unfinished } });
    const std::size_t lastLine = full.rfind("2026-12-15 10:00:04");
    const std::size_t lineBreak = full.find("duas\n", lastLine) + 5;
    const struct {
        const char* what;
        std::size_t cut;
    } cases[] = {
        { "in the first cells", lastLine + 25 },
        { "inside the quoted note, just after its line break", lineBreak },
        { "inside the quoted note, on its second line", lineBreak + 3 },
        { "between the CR and the LF that end the line", full.size() - 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const fs::path path = folder / "plano-relatorio.csv";
        WritePlan(path, full.substr(0, c.cut));
        ReportFile report(path, plan);
        ASSERT_TRUE(report.CutLineSetAside());
        EXPECT_EQ(FileText(*report.CutLineSetAside()), full.substr(lastLine, c.cut - lastLine) + "\n");
        EXPECT_EQ(FileText(path), full.substr(0, lastLine));
        ASSERT_TRUE(report.EarlierRow(3));
        EXPECT_EQ(report.EarlierRow(3)->ending, WriteEnding::Saved);
        EXPECT_FALSE(report.EarlierRow(4));
    }
}

// A quote that a hand left open above whole lines is no line cut by a
// crash: setting aside all that follows it would forget rows done. The
// report is refused as unreadable, as it is.
TEST(CommissionReportFile, AQuoteLeftOpenAboveWholeLinesIsRefusedNotSetAside)
{
    const Plan plan = ReadPlan("label;#obs;DeviceID\nA;perto da escada;101\nB;caixa azul;102\nC;sala 3;103\n");
    TempFolder folder;
    const fs::path path = folder / "plano-relatorio.csv";
    std::string text = ReportOf(path, plan,
                                { { 2, WriteEnding::Saved }, { 3, WriteEnding::Saved }, { 4, WriteEnding::Saved } });
    text.replace(text.find("perto da escada"), 0, "\"");
    WritePlan(path, text);
    try {
        ReportFile report(path, plan);
        ADD_FAILURE() << "not refused";
    } catch (const ReportRefused& e) {
        EXPECT_NE(std::string(e.what()).find("não pode ser lido: linha 2: aspas abertas e não fechadas"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_EQ(FileText(path), text);
    EXPECT_FALSE(fs::exists(folder / "plano-relatorio.csv.cortada"));
}

// A device's texts stay on their line whatever they hold; the plan's notes
// keep their line breaks, quoted, as spreadsheets write them.
TEST(CommissionReportFile, ADevicesTextsStayOnTheirLineAndThePlansNotesKeepTheirLineBreaks)
{
    const struct {
        const char* version;
        const char* cell;
    } cases[] = {
        { "2.01\nbeta", "2.01\\x0Abeta" },    { "2.01\r\n", "2.01\\x0D\\x0A" },
        { "v\t2;\"x\"", "v\\x092;\"x\"" },    { "=2+3", "'=2+3" },
        { "\x1B]0;t\x07", "\\x1B]0;t\\x07" },
    };
    const Plan plan = ReadPlan(PlanWithNotes);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        TempFolder folder;
        const fs::path path = folder / "plano-relatorio.csv";
        {
            ReportFile report(path, plan);
            ReportRow line = LineFor(plan, 3, WriteEnding::Saved);
            line.identity->Versao = c.version;
            report.Add(line);
        }
        const auto lines = ReportLines(path);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].at("versao"), c.cell);
        EXPECT_EQ(lines[0].at("#obs"), "caixa azul\nna parede");
        const std::string text = FileText(path);
        // The header's and the line's ends, and the note's line break.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << text;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 2) << text;
        EXPECT_TRUE(ReportFile(path, plan).EarlierRow(3));
    }
}

// An em-andamento line goes where its row's next line is a result; every
// other line stays, each as it was written, in its place.
TEST(CommissionReportFile, AFinishedReportHasOneLinePerDeviceAndKeepsEachRowsHistory)
{
    using R = WriteEnding;
    const struct {
        const char* what;
        Lines lines;
        Lines kept;
    } cases[] = {
        { "devices one after another",
          { { 2, R::Unfinished }, { 2, R::Saved }, { 3, R::Unfinished }, { 3, R::Failed } },
          { { 2, R::Saved }, { 3, R::Failed } } },
        { "devices on two ports at once",
          { { 2, R::Unfinished }, { 3, R::Unfinished }, { 3, R::SavedRestartUnconfirmed }, { 2, R::MaybeSaved } },
          { { 3, R::SavedRestartUnconfirmed }, { 2, R::MaybeSaved } } },
        { "a failed row redone by a rerun",
          { { 3, R::Failed }, { 3, R::Unfinished }, { 3, R::Saved } },
          { { 3, R::Failed }, { 3, R::Saved } } },
        { "a row a crash left in progress, redone by a rerun",
          { { 3, R::Unfinished }, { 3, R::Unfinished }, { 3, R::SavedThenFailed } },
          { { 3, R::Unfinished }, { 3, R::SavedThenFailed } } },
        { "a row whose last line is still in progress",
          { { 2, R::Unfinished }, { 2, R::Saved }, { 4, R::Unfinished } },
          { { 2, R::Saved }, { 4, R::Unfinished } } },
        { "a row begun again after its result",
          { { 2, R::Saved }, { 2, R::Unfinished } },
          { { 2, R::Saved }, { 2, R::Unfinished } } },
    };
    const Plan plan = ReadPlan(PlanWithNotes);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const fs::path path = folder / "plano-relatorio.csv";
        ReportOf(path, plan, c.lines);
        {
            ReportFile report(path, plan);
            report.Finish();
        }
        EXPECT_EQ(FileText(path), ReportOf(folder / "esperado.csv", plan, c.kept));
        EXPECT_EQ(FilesIn(folder.Path()), (std::vector<std::string> { "esperado.csv", "plano-relatorio.csv" }));
    }
}

// A report left untouched by Finish is the very same file.
TEST(CommissionReportFile, NothingToLeaveOutWritesNothing)
{
    const Plan plan = ReadPlan(PlanWithNotes);
    TempFolder folder;
    const fs::path path = folder / "plano-relatorio.csv";
    const std::string text = ReportOf(path, plan, { { 2, WriteEnding::Saved }, { 3, WriteEnding::Unfinished } });
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    ReportFile(path, plan).Finish();
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(FileText(path), text);
}

// No second run gets the report while one finishes it: not before the
// rewrite, not in its moment, not after. Another run keeps trying all the
// while, in this process (an flock is held by an opening, not a process);
// then Debian's flock tries after the rewrites.
TEST(CommissionReportFile, NoSecondRunGetsTheReportWhileItIsRewritten)
{
    const Plan plan = ReadPlan(PlanWithNotes);
    TempFolder folder;
    const fs::path path = folder / "plano-relatorio.csv";
    ReportFile report(path, plan);
    std::atomic<bool> done = false;
    std::atomic<int> attempts = 0;
    std::atomic<int> had = 0;
    std::thread second([&] {
        while (!done) {
            try {
                ExclusiveFile taken(path);
                ++had;
            } catch (const FileInUse&) {
            }
            ++attempts;
        }
    });
    for (int i = 0; i < 50; ++i) {
        report.Add(LineFor(plan, 2 + i % 3, WriteEnding::Unfinished));
        report.Add(LineFor(plan, 2 + i % 3, WriteEnding::Failed));
        report.Finish();
    }
    done = true;
    second.join();
    EXPECT_EQ(had, 0) << "of " << attempts;
    EXPECT_GT(attempts, 0);
    EXPECT_EQ(ReportLines(path).size(), 50u);
    EXPECT_EQ(RunProcess("/usr/bin/flock", { "-n", path.string(), "true" }).status, 1);
}

// The rewritten report is where the technician keeps it: a link stays a
// link to it, and its permissions stay.
TEST(CommissionReportFile, TheRewrittenReportKeepsItsPermissionsAndItsLink)
{
    const Plan plan = ReadPlan(PlanWithNotes);
    TempFolder folder;
    fs::create_directory(folder / "obra");
    const fs::path kept = folder / "obra" / "relatorio.csv";
    ReportOf(kept, plan, { { 2, WriteEnding::Unfinished }, { 2, WriteEnding::Saved } });
    fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const fs::path link = folder / "plano-relatorio.csv";
    fs::create_symlink(kept, link);
    ReportFile(link, plan).Finish();
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(RowsAndResults(kept), (std::vector<std::pair<std::string, std::string>> { { "2", "ok" } }));
    EXPECT_EQ(fs::status(kept).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A rewrite the disk cannot take leaves the report as it was, held, and no
// file beside it.
TEST(CommissionReportFile, ARewriteTheDiskCannotTakeLeavesTheReportAsItWasAndHeld)
{
    const Plan plan = ReadPlan(PlanWithNotes);
    TempFolder folder;
    const fs::path path = folder / "plano-relatorio.csv";
    const std::string before = ReportOf(
        path, plan, { { 2, WriteEnding::Unfinished }, { 2, WriteEnding::Saved }, { 3, WriteEnding::Unfinished } });
    ReportFile report(path, plan);
    {
        FileSizeLimit disk;
        disk.Set(40);
        EXPECT_THROW(report.Finish(), FileError);
    }
    EXPECT_EQ(FileText(path), before);
    EXPECT_EQ(FilesIn(folder.Path()), (std::vector<std::string> { "plano-relatorio.csv" }));
    EXPECT_THROW(ExclusiveFile { path }, FileInUse);
    report.Add(LineFor(plan, 3, WriteEnding::Saved));
    report.Finish();
    EXPECT_EQ(RowsAndResults(path),
              (std::vector<std::pair<std::string, std::string>> { { "2", "ok" }, { "3", "ok" } }));
}

// A plan separated by tabs gets a report separated by ';', which a rerun
// reads back as this plan's.
TEST(CommissionReportFile, APlanSeparatedByTabsGetsAReportSeparatedBySemicolons)
{
    const Plan plan = ReadPlan("label\t#obs\tDeviceID\r\nA; norte\tx, y\t101\r\n");
    ASSERT_EQ(plan.separator, '\t');
    TempFolder folder;
    const fs::path path = folder / "plano-relatorio.csv";
    ReportOf(path, plan, { { 2, WriteEnding::Saved } });
    EXPECT_TRUE(FileText(path).starts_with("\xEF\xBB\xBFquando;linha;label;segment;porta;")) << FileText(path);
    const auto lines = ReportLines(path);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].at("label"), "A; norte");
    EXPECT_EQ(lines[0].at("#obs"), "x, y");
    EXPECT_TRUE(ReportFile(path, plan).EarlierRow(2));
}
