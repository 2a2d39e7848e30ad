// The commissioning window in front of simulated devices on pseudo-terminals:
// a technician who acts on what the window shows (the row it asks for, the
// rows' states) plugs and unplugs them, and the run is kv38t commission's.

#include "ui/commissionwindow/CommissionWindow.h"
#include "cli/DeviceKinds.h"
#include "cli/HeldLocks.h"
#include "cli/commission/CommissionFiles.h"
#include "cli/commission/CommissionLines.h"
#include "cli/commission/CuedRun.h"
#include "commission/ReportFile.h"
#include "commission/RunTexts.h"
#include "files/FileError.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <QMessageBox>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <thread>

namespace {

using namespace std::chrono_literals;

std::string PlanOf(std::size_t rows)
{
    std::string plan = "label;DeviceID;StationAddress\n";
    for (std::size_t i = 0; i < rows; ++i)
        plan += "Q" + std::to_string(i + 1) + ";" + std::to_string(101 + i) + ";" + std::to_string(1 + i) + "\n";
    return plan;
}

// Serves the window's events until the condition holds; false after the
// limit.
bool Until(const std::function<bool()>& condition, std::chrono::seconds limit = 60s)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

std::string Text(const QString& text)
{
    return text.toStdString();
}

// Adapters in front of the window, the plan's devices, and a technician who
// does what the window shows: plugs the device of the row asked for into
// the first port the request names free, and unplugs a device once its row
// has ended on that port. Row k's device is devices[k].
struct Bench {
    TempFolder folder;
    std::vector<std::unique_ptr<Line>> lines;
    std::vector<std::unique_ptr<sim::SimulatedDevice>> devices;
    // The device on each line, by index.
    std::vector<sim::SimulatedDevice*> on;
    std::unique_ptr<CommissionWindow> window;
    // Off: the technician only looks.
    bool acting = true;
    // The device the technician takes for a row asked for, where not the
    // row's own.
    std::function<sim::SimulatedDevice*(std::size_t row)> pick;
    QTimer hands;

    Bench(std::size_t ports, std::size_t rows)
    {
        for (std::size_t i = 0; i < ports; ++i)
            lines.push_back(std::make_unique<Line>());
        for (std::size_t i = 0; i < rows; ++i)
            devices.push_back(std::make_unique<sim::SimulatedDevice>(TypicalB()));
        on.assign(ports, nullptr);
        NewWindow();
        QObject::connect(&hands, &QTimer::timeout, [this] { Act(); });
        hands.start(20);
    }

    // The window as the program makes it, the adapters listed through links
    // to the pseudo-terminals in a folder of the test's own.
    void NewWindow()
    {
        SerialPortSearch search;
        search.ttyClassFolder = (folder / "no-tty").string();
        search.linkFolder = (folder / "ports").string();
        std::filesystem::create_directories(folder / "ports");
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const auto link = folder / "ports" / ("ttyKV" + std::to_string(i));
            if (!std::filesystem::is_symlink(link))
                std::filesystem::create_symlink(lines[i]->pty.PortPath(), link);
        }
        window = std::make_unique<CommissionWindow>(search);
        window->show();
    }

    std::string Port(std::size_t line) const { return (folder / "ports" / ("ttyKV" + std::to_string(line))).string(); }

    std::filesystem::path Plan(const std::string& text) { return WritePlan(folder / "plano.csv", text); }

    void CheckAll()
    {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < lines.size(); ++i)
            names.push_back(Port(i));
        window->CheckPorts(names);
    }

    void Plug(std::size_t line, sim::SimulatedDevice& device)
    {
        on[line] = &device;
        lines[line]->pty.Plug(device);
    }
    void Unplug(std::size_t line)
    {
        on[line] = nullptr;
        lines[line]->pty.Unplug();
    }

    std::size_t RowOf(const sim::SimulatedDevice* device) const
    {
        for (std::size_t k = 0; k < devices.size(); ++k)
            if (devices[k].get() == device)
                return k;
        return devices.size();
    }

    void Act()
    {
        if (!acting || !window)
            return;
        const auto& states = window->States();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::size_t row = RowOf(on[i]);
            if (row < states.size() && states[row].phase == RowState::Phase::Ended && states[row].port == Port(i))
                Unplug(i);
        }
        const auto& asked = window->Asking();
        if (!asked)
            return;
        if (std::find(on.begin(), on.end(), devices.at(asked->row).get()) != on.end())
            return;
        // A port the window says to clear first takes nothing until the run
        // has seen it empty.
        for (const Request::Place& place : asked->places)
            for (std::size_t i = 0; i < lines.size(); ++i)
                if (place.port == Port(i) && !place.occupied && on[i] == nullptr) {
                    Plug(i, pick ? *pick(asked->row) : *devices[asked->row]);
                    return;
                }
    }

    // Starts and serves the window until the run ends.
    bool RunToEnd()
    {
        QSignalSpy ended(window.get(), &CommissionWindow::RunEnded);
        if (!window->Start())
            return false;
        return Until([&] { return ended.count() > 0; }, 90s);
    }

    std::string State(std::size_t row) const
    {
        return Text(window->rows->item(static_cast<int>(row), CommissionWindow::ColState)->text());
    }
    std::string Cell(std::size_t row, int column) const
    {
        return Text(window->rows->item(static_cast<int>(row), column)->text());
    }
    // What the window shows the person, for a failure's message.
    std::string Messages() const
    {
        return Text(window->instruction->text()) + "\n" + Text(window->messages->toPlainText());
    }
    std::filesystem::path Report() const { return folder / "plano-relatorio.csv"; }
};

class CommissionWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The choices the window remembers go to a place of this test's
        // own, away from the user's and from the tests running beside it.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString(settings.Path().string()));
    }

    TempFolder settings;
};

}

TEST_F(CommissionWindowTest, APlanWithProblemsShowsEveryOneAndCannotStart)
{
    struct Case {
        std::string plan;
        std::vector<std::string> problems;
    };
    const std::vector<Case> cases {
        { "label;DeviceID;StationAddress\nQ1;101;5\nQ2;101;6\nQ3;103;300\n",
          { "plano.csv: linha 3, coluna B (DeviceID): ", "plano.csv: linha 4, coluna C (StationAddress): " } },
        { "label;Nada\nQ1;5\n", { "plano.csv: linha 1, coluna B (Nada): " } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plan);
        Bench bench(1, 0);
        bench.CheckAll();
        EXPECT_FALSE(bench.window->OpenPlan(bench.Plan(c.plan)));
        ASSERT_EQ(bench.window->problems->count(), static_cast<int>(c.problems.size()));
        for (std::size_t i = 0; i < c.problems.size(); ++i) {
            const std::string problem = Text(bench.window->problems->item(static_cast<int>(i))->text());
            EXPECT_TRUE(problem.starts_with(c.problems[i])) << problem;
        }
        EXPECT_EQ(Text(bench.window->windowTitle()), "Comissionamento - plano.csv");
        EXPECT_FALSE(bench.window->startButton->isEnabled());
        EXPECT_FALSE(bench.window->Start());
        EXPECT_FALSE(std::filesystem::exists(bench.Report()));
    }
    // A plan that cannot be read says why.
    Bench bench(1, 0);
    EXPECT_FALSE(bench.window->OpenPlan(bench.folder / "falta.csv"));
    ASSERT_EQ(bench.window->problems->count(), 1);
    EXPECT_NE(Text(bench.window->problems->item(0)->text()).find("não pode ser lido"), std::string::npos);
}

// The same plan on one adapter and on two: every row on its own device, its
// values before, its port and its state in the table, the report as kv38t
// writes it, and a flash for each device.
TEST_F(CommissionWindowTest, ARunOnOneAndOnTwoPortsFillsInEveryRow)
{
    for (const std::size_t ports : { 1u, 2u }) {
        SCOPED_TRACE(std::to_string(ports) + " ports");
        Bench bench(ports, 4);
        ASSERT_TRUE(bench.window->OpenPlan(bench.Plan(PlanOf(4))));
        EXPECT_EQ(Text(bench.window->reportLabel->text()), bench.Report().string());
        EXPECT_FALSE(bench.window->startButton->isEnabled());
        bench.CheckAll();
        ASSERT_TRUE(bench.window->startButton->isEnabled());
        QSignalSpy finished(bench.window.get(), &CommissionWindow::DeviceFinished);
        ASSERT_TRUE(bench.RunToEnd()) << bench.Messages();
        std::set<std::string> portsUsed;
        for (std::size_t k = 0; k < 4; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(bench.State(k), "ok");
            EXPECT_EQ(bench.Cell(k, CommissionWindow::ColBefore), "DeviceID 1234, StationAddress 5");
            EXPECT_EQ(bench.Cell(k, CommissionWindow::ColPlanned),
                      "DeviceID " + std::to_string(101 + k) + ", StationAddress " + std::to_string(1 + k));
            EXPECT_EQ(SavedValue(*bench.devices[k], 1, Campo::DeviceID), 101 + k);
            EXPECT_EQ(bench.devices[k]->SaveCount(), 1);
            portsUsed.insert(bench.Cell(k, CommissionWindow::ColPort));
        }
        EXPECT_EQ(portsUsed.size(), ports);
        EXPECT_EQ(finished.count(), 4);
        EXPECT_EQ(Text(bench.window->summary->text()), "Plano concluído: 4 equipamento(s), 0 com falha.");
        EXPECT_TRUE(bench.window->openReportButton->isEnabled());
        const auto report = ReportRows(bench.Report());
        ASSERT_EQ(report.size(), 4u);
        for (const auto& line : report)
            EXPECT_EQ(line.at("resultado"), "ok");
        // The choice of adapters is remembered for the next window.
        bench.NewWindow();
        EXPECT_EQ(bench.window->CheckedPorts().size(), ports);
    }
}

// Another program holds the first adapter through its lock file, as cu or
// minicom would: its line in the list of adapters names the holder, and the
// run goes on with the other adapter alone.
TEST_F(CommissionWindowTest, AnAdapterHeldElsewhereIsToldOnItsLineAndTheOthersGoOn)
{
    Bench bench(2, 2);
    ChildProcess holder("/usr/bin/sleep", { "60" });
    const auto lock = LockFileOf(bench.lines[0]->pty.TerminalPath());
    std::ofstream(lock) << "     " << holder.Pid() << "\n";
    struct RemoveLock {
        std::filesystem::path path;
        ~RemoveLock() { std::filesystem::remove(path); }
    } removeLock { lock };

    ASSERT_TRUE(bench.window->OpenPlan(bench.Plan(PlanOf(2))));
    bench.CheckAll();
    ASSERT_TRUE(bench.RunToEnd()) << bench.Messages();
    for (std::size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(bench.State(k), "ok");
        EXPECT_EQ(bench.Cell(k, CommissionWindow::ColPort), bench.Port(1));
    }
    const std::string held = Text(bench.window->ports->item(0)->text());
    EXPECT_NE(held.find("em uso pelo processo " + std::to_string(holder.Pid()) + " (sleep)"), std::string::npos)
        << held;
}

// A KV38T-M on the line of a KV38T-B plan: the window says so, the device
// gets nothing, and once it is taken off the plan's device gets its row.
TEST_F(CommissionWindowTest, ADeviceOfAnotherModelIsToldAndTheRunGoesOn)
{
    Bench bench(1, 1);
    bench.acting = false;
    sim::SimulatedDevice other(AllKinds[2].Settings());
    ASSERT_TRUE(bench.window->OpenPlan(bench.Plan(PlanOf(1))));
    bench.CheckAll();
    bench.Plug(0, other);
    QSignalSpy ended(bench.window.get(), &CommissionWindow::RunEnded);
    ASSERT_TRUE(bench.window->Start());
    ASSERT_TRUE(Until([&] { return bench.Messages().find("não é deste plano") != std::string::npos; }))
        << bench.Messages();
    EXPECT_NE(bench.State(0), "ok");
    EXPECT_EQ(other.SaveCount(), 0);

    bench.Unplug(0);
    bench.acting = true;
    ASSERT_TRUE(Until([&] { return ended.count() > 0; }, 90s)) << bench.Messages();
    EXPECT_EQ(bench.State(0), "ok");
    EXPECT_EQ(bench.devices[0]->SaveCount(), 1);
    EXPECT_EQ(other.SaveCount(), 0);
}

// Device two's write goes unanswered: its row says so with the cause, the
// flash says failed, and the run goes on with device three.
TEST_F(CommissionWindowTest, AFailedDeviceIsToldInItsRowAndTheRunGoesOn)
{
    Bench bench(1, 3);
    bench.devices[1]->AddFault({ sim::FaultKind::NoAnswer, 'W', 2 });
    ASSERT_TRUE(bench.window->OpenPlan(bench.Plan(PlanOf(3))));
    bench.CheckAll();
    QSignalSpy finished(bench.window.get(), &CommissionWindow::DeviceFinished);
    QObject::connect(bench.window.get(), &CommissionWindow::DeviceFinished, [&bench](bool ok) {
        EXPECT_EQ(bench.window->flash->property("flashing").toString().toStdString(), ok ? "ok" : "falhou");
    });
    ASSERT_TRUE(bench.RunToEnd()) << bench.Messages();
    EXPECT_EQ(bench.State(0), "ok");
    EXPECT_EQ(bench.State(1), "falhou");
    EXPECT_EQ(bench.Cell(1, CommissionWindow::ColCause),
              "Erro gravando configurações! Causa: nenhuma resposta em 500 ms à gravação do endereço 128");
    EXPECT_EQ(bench.State(2), "ok");
    EXPECT_EQ(bench.devices[1]->SaveCount(), 0);
    ASSERT_EQ(finished.count(), 3);
    EXPECT_FALSE(finished.at(1).at(0).toBool());
    const std::string summary = Text(bench.window->summary->text());
    EXPECT_NE(summary.find("Plano concluído: 3 equipamento(s), 1 com falha."), std::string::npos) << summary;
    EXPECT_NE(summary.find("Com falha: linha 3 (Q2)."), std::string::npos) << summary;
}

// Row one's device, done, comes back while the window asks for row three:
// it is left as it is, and the run goes on once it has left. (A device that
// leaves and comes back before another was on the port cannot be told from
// one that stayed: the run waits for it to leave, saying nothing new.)
TEST_F(CommissionWindowTest, ADeviceAlreadyDonePluggedBackIsLeftAsItIs)
{
    Bench bench(1, 3);
    ASSERT_TRUE(bench.window->OpenPlan(bench.Plan(PlanOf(3))));
    bench.CheckAll();
    QSignalSpy ended(bench.window.get(), &CommissionWindow::RunEnded);
    // Asked for row three, the technician takes row one's device instead,
    // and then waits.
    bool back = false;
    bench.pick = [&](std::size_t row) {
        if (row == 2 && !back) {
            back = true;
            bench.acting = false;
            return bench.devices[0].get();
        }
        return bench.devices[row].get();
    };
    ASSERT_TRUE(bench.window->Start());
    ASSERT_TRUE(Until([&] { return bench.Messages().find("já é a linha 2 (Q1), feita") != std::string::npos; }))
        << bench.Messages();
    EXPECT_EQ(bench.State(0), "ok");
    EXPECT_EQ(bench.State(2), "esperando");
    bench.Unplug(0);
    bench.acting = true;
    ASSERT_TRUE(Until([&] { return ended.count() > 0; })) << bench.Messages();
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(bench.devices[k]->SaveCount(), 1);
        EXPECT_EQ(bench.State(k), "ok");
    }
}

// The moment row one's device ends, the technician puts row two's in its
// place with no gap: each row still goes to its own device, once.
TEST_F(CommissionWindowTest, AQuickSwapGivesEachDeviceItsOwnRow)
{
    Bench bench(1, 3);
    bench.acting = false;
    ASSERT_TRUE(bench.window->OpenPlan(bench.Plan(PlanOf(3))));
    bench.CheckAll();
    std::size_t next = 1;
    QObject::connect(bench.window.get(), &CommissionWindow::DeviceFinished, [&](bool) {
        if (next < bench.devices.size()) {
            bench.Unplug(0);
            bench.Plug(0, *bench.devices[next++]);
        }
    });
    bench.Plug(0, *bench.devices[0]);
    ASSERT_TRUE(bench.window->Start());
    ASSERT_TRUE(Until([&] { return bench.State(2) == "ok"; })) << bench.Messages();
    bench.Unplug(0);
    QSignalSpy ended(bench.window.get(), &CommissionWindow::RunEnded);
    ASSERT_TRUE(Until([&] { return ended.count() > 0 || !bench.window->Running(); }));
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(bench.State(k), "ok");
        EXPECT_EQ(bench.devices[k]->SaveCount(), 1);
        EXPECT_EQ(SavedValue(*bench.devices[k], 1, Campo::DeviceID), 101 + k);
    }
}

// "Parar" while row two is written ends the run by the interruption rules;
// "Iniciar" again shows row one as done, goes on, and writes no row twice.
TEST_F(CommissionWindowTest, StopAndResumeGoOnWhereTheRunStopped)
{
    Bench bench(1, 3);
    ASSERT_TRUE(bench.window->OpenPlan(bench.Plan(PlanOf(3))));
    bench.CheckAll();
    QSignalSpy ended(bench.window.get(), &CommissionWindow::RunEnded);
    ASSERT_TRUE(bench.window->Start());
    ASSERT_TRUE(Until([&] { return bench.window->States()[1].phase == RowState::Phase::Writing; })) << bench.Messages();
    bench.window->stopButton->click();
    EXPECT_FALSE(bench.window->stopButton->isEnabled());
    ASSERT_TRUE(Until([&] { return ended.count() > 0; })) << bench.Messages();
    EXPECT_FALSE(bench.window->Running());
    EXPECT_NE(Text(bench.window->summary->text()).find("Parado."), std::string::npos);
    EXPECT_EQ(bench.devices[2]->SaveCount(), 0);
    const int savedTwo = bench.devices[1]->SaveCount();

    ASSERT_TRUE(bench.RunToEnd()) << bench.Messages();
    EXPECT_EQ(bench.State(0), "já feito");
    EXPECT_EQ(bench.State(1), "ok");
    EXPECT_EQ(bench.State(2), "ok");
    EXPECT_EQ(bench.devices[0]->SaveCount(), 1);
    // Stopped before its save, row two is written once now; stopped after
    // it, its device is checked and set again.
    EXPECT_LE(bench.devices[1]->SaveCount(), savedTwo + 1);
    EXPECT_EQ(SavedValue(*bench.devices[1], 1, Campo::DeviceID), 102u);
    EXPECT_EQ(bench.devices[2]->SaveCount(), 1);
}

// The person at the bench works the run from the keyboard: Alt+I starts it
// and Alt+P stops it, as the underlined letters of "Iniciar" and "Parar"
// say.
TEST_F(CommissionWindowTest, AltIStartsTheRunAndAltPStopsIt)
{
    Bench bench(1, 2);
    bench.acting = false;
    ASSERT_TRUE(bench.window->OpenPlan(bench.Plan(PlanOf(2))));
    bench.CheckAll();
    bench.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(bench.window.get()));
    QSignalSpy ended(bench.window.get(), &CommissionWindow::RunEnded);
    QTest::keyClick(bench.window.get(), Qt::Key_I, Qt::AltModifier);
    // A button's letter presses it as a click would, shown for a moment.
    ASSERT_TRUE(Until([&] { return bench.window->Running(); })) << bench.Messages();
    ASSERT_TRUE(Until([&] { return bench.window->Asking().has_value(); })) << bench.Messages();
    QTest::keyClick(bench.window.get(), Qt::Key_P, Qt::AltModifier);
    ASSERT_TRUE(Until([&] { return ended.count() > 0; })) << bench.Messages();
    EXPECT_NE(Text(bench.window->summary->text()).find("Parado."), std::string::npos) << bench.Messages();
    EXPECT_EQ(bench.devices[0]->SaveCount(), 0);
}

// A report chosen where its folder cannot be looked at, behind a link to
// itself: the window goes on, with nothing to open, and says why at
// "Iniciar".
TEST_F(CommissionWindowTest, AReportBehindALinkLoopLeavesNothingToOpenAndIsRefusedAtStart)
{
    Bench bench(1, 1);
    ASSERT_TRUE(bench.window->OpenPlan(bench.Plan(PlanOf(1))));
    std::filesystem::create_directory_symlink("loop", bench.folder / "loop");
    bench.window->ChooseReport(bench.folder / "loop" / "relatorio.csv");
    bench.CheckAll();
    EXPECT_FALSE(bench.window->openReportButton->isEnabled());
    EXPECT_FALSE(bench.window->Start());
    EXPECT_NE(Text(bench.window->instruction->text()).find("não pode ser escrito"), std::string::npos)
        << bench.Messages();
}

// Where no program of the system opens the report, "Abrir relatório" says
// so instead of doing nothing.
TEST_F(CommissionWindowTest, AReportNoProgramOpensIsTold)
{
    Bench bench(1, 1);
    ASSERT_TRUE(bench.window->OpenPlan(bench.Plan(PlanOf(1))));
    std::ofstream(bench.Report()) << "";
    bench.CheckAll();
    ASSERT_TRUE(bench.window->openReportButton->isEnabled());
    // No program to open documents with, on whatever platform the test
    // runs: a PATH of an empty folder.
    const std::string path = std::getenv("PATH");
    TempFolder empty;
    setenv("PATH", empty.Path().c_str(), 1);
    bench.window->openReportButton->click();
    setenv("PATH", path.c_str(), 1);
    EXPECT_NE(Text(bench.window->instruction->text()).find("não pôde ser aberto"), std::string::npos)
        << bench.Messages();
}

// What must be right before the first device is refused at "Iniciar", said
// on the instruction line, with nothing written to any device.
TEST_F(CommissionWindowTest, AHeldReportOrAnUnwritableHistoryIsRefusedBeforeTheFirstDevice)
{
    {
        Bench bench(1, 1);
        bench.Plug(0, *bench.devices[0]);
        ASSERT_TRUE(bench.window->OpenPlan(bench.Plan(PlanOf(1))));
        bench.CheckAll();
        const Plan plan = ReadPlan(FileText(bench.folder / "plano.csv"));
        ReportFile otherRun(bench.Report(), plan);
        EXPECT_FALSE(bench.window->Start());
        const std::string said = Text(bench.window->instruction->text());
        EXPECT_NE(said.find("O relatório " + bench.Report().string() + " está em uso "), std::string::npos) << said;
        EXPECT_NE(said.find("escolha outro relatório"), std::string::npos) << said;
        EXPECT_FALSE(bench.window->Running());
        EXPECT_EQ(bench.devices[0]->SaveCount(), 0);
    }
    {
        Bench bench(1, 1);
        bench.Plug(0, *bench.devices[0]);
        ASSERT_TRUE(bench.window->OpenPlan(bench.Plan(PlanOf(1))));
        bench.CheckAll();
        // A file where the history's folder would be.
        WritePlan(bench.folder / "arquivo", "x");
        const char* kept = std::getenv("KV38T_HISTORY");
        const std::string before = kept ? kept : "";
        setenv("KV38T_HISTORY", (bench.folder / "arquivo" / "historico").c_str(), 1);
        const bool started = bench.window->Start();
        setenv("KV38T_HISTORY", before.c_str(), 1);
        EXPECT_FALSE(started);
        const std::string said = Text(bench.window->instruction->text());
        EXPECT_TRUE(said.starts_with("O histórico não pode ser escrito em ")) << said;
        EXPECT_FALSE(std::filesystem::exists(bench.Report()));
        EXPECT_EQ(bench.devices[0]->SaveCount(), 0);
    }
}

// Closing during a run asks first: "Não" goes on, "Sim" stops as "Parar"
// does and closes the window once every port has left the run.
TEST_F(CommissionWindowTest, ClosingDuringARunAsksAndStopsAsParar)
{
    Bench bench(1, 3);
    ASSERT_TRUE(bench.window->OpenPlan(bench.Plan(PlanOf(3))));
    bench.CheckAll();
    QSignalSpy ended(bench.window.get(), &CommissionWindow::RunEnded);
    ASSERT_TRUE(bench.window->Start());
    ASSERT_TRUE(Until([&] { return bench.window->States()[1].phase == RowState::Phase::Writing; }));
    for (const auto answer : { QMessageBox::No, QMessageBox::Yes }) {
        QTimer::singleShot(100, [answer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            EXPECT_NE(box->text().toStdString().find("Parar e fechar?"), std::string::npos);
            box->button(answer)->click();
        });
        EXPECT_FALSE(bench.window->close());
        EXPECT_TRUE(bench.window->isVisible());
        EXPECT_EQ(bench.window->Running(), true);
    }
    ASSERT_TRUE(Until([&] { return ended.count() > 0; }));
    ASSERT_TRUE(Until([&] { return !bench.window->isVisible(); }));
    EXPECT_EQ(bench.devices[2]->SaveCount(), 0);
    const auto report = ReportRows(bench.Report());
    ASSERT_GE(report.size(), 2u);
    EXPECT_EQ(report[0].at("resultado"), "ok");
}

// The same plan and the same devices, one after the other on the same
// adapter, give the same report from the window and from kv38t, apart from
// the times.
TEST_F(CommissionWindowTest, TheWindowAndKv38tWriteTheSameReport)
{
    const std::string planText = "label;segment;DeviceID;StationAddress;#obs\nQ1;A;101;5;sala 1\nQ2;A;102;6;\n"
                                 "Q3;B;103;5;sala 3\n";
    Bench bench(1, 3);
    bench.devices[1]->AddFault({ sim::FaultKind::NoAnswer, 'W', 2 });
    ASSERT_TRUE(bench.window->OpenPlan(bench.Plan(planText)));
    bench.CheckAll();
    ASSERT_TRUE(bench.RunToEnd()) << bench.Messages();
    auto fromWindow = ReportLines(bench.Report());

    TempFolder other;
    const auto plan = WritePlan(other / "plano.csv", planText);
    sim::SimulatedDevice d1(TypicalB()), d2(TypicalB()), d3(TypicalB());
    d2.AddFault({ sim::FaultKind::NoAnswer, 'W', 2 });
    Line& line = *bench.lines[0];
    CuedRun run;
    // Each device goes in once the port is free, as kv38t asks.
    const std::string free = " à porta " + bench.Port(0) + ".";
    run.cues = { { "desconecte-o", 0, line.Unplugs() },
                 { Connect(2, "Q1") + free, 0, line.Plugs(d1) },
                 { Connect(3, "Q2") + free, 0, line.Plugs(d2) },
                 { Connect(4, "Q3") + free, 0, line.Plugs(d3) } };
    const CliResult result = run({ "-p", bench.Port(0), "commission", plan.string() });
    EXPECT_EQ(result.status, 1) << result.err;
    auto fromKv38t = ReportLines(other / "plano-relatorio.csv");
    for (auto* lines : { &fromWindow, &fromKv38t })
        for (auto& line : *lines)
            line.erase("quando");
    EXPECT_EQ(fromWindow, fromKv38t);
    EXPECT_EQ(fromWindow.size(), 3u);
}
