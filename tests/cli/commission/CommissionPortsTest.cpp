// One commissioning run on several adapters at once: each port polls and
// works on its own, each row goes to exactly one device, one report says
// which port each device was on, and a stop ends every port.

#include "CommissionFiles.h"
#include "CommissionLines.h"
#include "CuedRun.h"
#include "Technician.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <set>

namespace {

std::string PlanOf(std::size_t rows)
{
    std::string plan = "label;DeviceID;StationAddress\n";
    for (std::size_t i = 0; i < rows; ++i)
        plan += "Q" + std::to_string(i + 1) + ";" + std::to_string(101 + i) + ";" + std::to_string(1 + i) + "\n";
    return plan;
}

// The lines, the devices and the technician of a run.
struct Bench {
    std::vector<std::unique_ptr<Line>> lines;
    std::vector<std::unique_ptr<sim::SimulatedDevice>> devices;
    std::unique_ptr<Technician> technician;

    Bench(std::size_t ports, std::size_t rows)
    {
        std::vector<Line*> linePointers;
        std::vector<sim::SimulatedDevice*> devicePointers;
        for (std::size_t i = 0; i < ports; ++i) {
            lines.push_back(std::make_unique<Line>());
            linePointers.push_back(lines.back().get());
        }
        for (std::size_t i = 0; i < rows; ++i) {
            devices.push_back(std::make_unique<sim::SimulatedDevice>(TypicalB()));
            devicePointers.push_back(devices.back().get());
        }
        technician = std::make_unique<Technician>(linePointers, devicePointers);
    }

    std::vector<std::string> Args(const std::filesystem::path& plan) const
    {
        std::vector<std::string> args;
        for (const auto& line : lines) {
            args.push_back("-p");
            args.push_back(line->pty.PortPath());
        }
        args.push_back("commission");
        args.push_back(plan.string());
        return args;
    }
};

}

TEST(CommissionPorts, EachRowGoesToExactlyOneDeviceWhicheverPortItIsOn)
{
    for (const auto& [ports, rows] : { std::pair<std::size_t, std::size_t> { 2, 4 }, { 4, 8 } }) {
        SCOPED_TRACE(std::to_string(ports) + " ports");
        TempFolder folder;
        const auto plan = WritePlan(folder / "plano.csv", PlanOf(rows));
        Bench bench(ports, rows);
        CuedRun run;
        run.cues = { bench.technician->AsCue() };
        const CliResult result = run(bench.Args(plan));
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_NE(result.err.find("Linha 2 (Q1): conecte o equipamento a uma das portas "), std::string::npos)
            << result.err;
        std::set<std::string> portsUsed;
        const auto report = ReportRows(folder / "plano-relatorio.csv");
        ASSERT_EQ(report.size(), rows);
        for (std::size_t k = 0; k < rows; ++k) {
            SCOPED_TRACE(k);
            const sim::SimulatedDevice& device = *bench.devices[k];
            EXPECT_EQ(device.SaveCount(), 1);
            EXPECT_EQ(SavedValue(device, 1, Campo::DeviceID), 101 + k);
            EXPECT_EQ(SavedValue(device, 1, Campo::StationAddress), 1 + k);
            const auto row = std::find_if(report.begin(), report.end(),
                                          [&](const auto& r) { return r.at("linha") == std::to_string(2 + k); });
            ASSERT_NE(row, report.end());
            EXPECT_EQ(row->at("resultado"), "ok");
            EXPECT_EQ(row->at("porta"), bench.technician->Where().at(&device));
            portsUsed.insert(row->at("porta"));
        }
        // The work went to more than one port.
        EXPECT_GT(portsUsed.size(), 1u);
    }
}

// A stop while one port writes and the other works too ends every port by
// the interruption rules; the same command then goes on where the run
// stopped: a row done is not written again, a row whose device may hold
// its values (stopped after its save) is checked and written on that
// device again, every other row is written once. Devices that hold no
// row's values yet take the free rows in the order the ports read them,
// which need not be the order they were asked for before the stop: each
// row goes to one of them, and the report says on which port.
TEST(CommissionPorts, AStopEndsEveryPortAndTheSameCommandGoesOn)
{
    TempFolder folder;
    const auto plan = WritePlan(folder / "plano.csv", PlanOf(4));
    Bench bench(2, 4);
    auto stop = std::make_shared<std::atomic<bool>>(false);
    CuedRun run;
    run.stopRequested = [stop] { return stop->load(); };
    run.cues = { bench.technician->AsCue(), { "Gravando configurações", 2, [stop] { *stop = true; } } };
    const CliResult stopped = run(bench.Args(plan));
    EXPECT_EQ(stopped.status, 130) << stopped.err;
    EXPECT_NE(stopped.err.find("Rode o mesmo comando para continuar"), std::string::npos) << stopped.err;
    int saves = 0;
    std::vector<int> savedBefore;
    for (const auto& device : bench.devices) {
        saves += device->SaveCount();
        savedBefore.push_back(device->SaveCount());
    }
    EXPECT_LT(saves, 4);
    std::set<std::string> done;
    for (const auto& row : ReportRows(folder / "plano-relatorio.csv"))
        if (row.at("resultado") == "ok")
            done.insert(row.at("linha"));

    // The devices stay where they were; the technician goes on.
    CuedRun rerun;
    rerun.cues = { bench.technician->AsCue() };
    const CliResult resumed = rerun(bench.Args(plan));
    EXPECT_EQ(resumed.status, 0) << resumed.err;
    const auto report = ReportRows(folder / "plano-relatorio.csv");
    std::set<std::size_t> rowsHeld;
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const sim::SimulatedDevice& device = *bench.devices[k];
        const bool doneBefore = done.count(std::to_string(2 + k)) != 0;
        EXPECT_EQ(device.SaveCount(), savedBefore[k] + (doneBefore ? 0 : 1)) << stopped.err << resumed.err;
        const std::size_t row = SavedValue(device, 1, Campo::DeviceID) - 101;
        if (savedBefore[k] > 0) {
            EXPECT_EQ(row, k) << stopped.err << resumed.err;
        }
        ASSERT_LT(row, 4u);
        rowsHeld.insert(row);
        EXPECT_EQ(SavedValue(device, 1, Campo::StationAddress), 1 + row);
        const auto line = std::find_if(report.rbegin(), report.rend(), [&](const auto& r) {
            return r.at("linha") == std::to_string(2 + row) && r.at("resultado") == "ok";
        });
        ASSERT_NE(line, report.rend());
        EXPECT_EQ(line->at("porta"), bench.technician->Where().at(&device));
    }
    EXPECT_EQ(rowsHeld.size(), 4u);
}
