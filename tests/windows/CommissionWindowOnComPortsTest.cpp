// The commissioning window on Windows, on two COM ports from Windows' own
// list, each leading to a simulated device that stays on its line: a plan of
// two rows gives each device a row of its own, and the run ends with both.

#include "support/TempFolder.h"
#include "ui/commissionwindow/CommissionWindow.h"

#include <QApplication>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

TEST(CommissionWindowOnComPorts, TwoPortsTakeARowEach)
{
    QStandardPaths::setTestModeEnabled(true);
    QSettings().clear();
    TempFolder folder;
    const auto plan = folder / "plano.csv";
    std::ofstream(plan) << "label;DeviceID;StationAddress\nQ1;101;1\nQ2;102;2\n";

    CommissionWindow window;
    window.show();
    window.CheckPorts({ KV38T_COMMISSION_PORT_A, KV38T_COMMISSION_PORT_B });
    ASSERT_EQ(window.CheckedPorts().size(), 2u) << "the test script lists both ports among Windows' ports";
    ASSERT_TRUE(window.OpenPlan(plan));
    QSignalSpy ended(&window, &CommissionWindow::RunEnded);
    ASSERT_TRUE(window.Start()) << window.instruction->text().toStdString();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (ended.count() == 0 && std::chrono::steady_clock::now() < limit) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(ended.count(), 1) << window.messages->toPlainText().toStdString();
    std::set<std::string> ports;
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(window.rows->item(row, CommissionWindow::ColState)->text().toStdString(), "ok");
        ports.insert(window.rows->item(row, CommissionWindow::ColPort)->text().toStdString());
    }
    EXPECT_EQ(ports, (std::set<std::string> { KV38T_COMMISSION_PORT_A, KV38T_COMMISSION_PORT_B }));
    EXPECT_EQ(window.summary->text().toStdString(), "Plano concluído: 2 equipamento(s), 0 com falha.");
    std::stringstream report;
    report << std::ifstream(folder / "plano-relatorio.csv").rdbuf();
    EXPECT_NE(report.str().find(";101;"), std::string::npos) << report.str();
}
