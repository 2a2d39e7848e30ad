/*
 * Stages a commissioning run of a four-row plan on two simulated devices and grabs the window
 * while the third row is asked for. The plan and the port links lie in temporary folders that go
 * when the function returns. Both devices start unplugged and are plugged in turn, so that each
 * row meets the device meant for it.
 */
#include "CommissionShot.h"

#include "PtyDevice.h"
#include "Screenshot.h"
#include "ui/commissionwindow/CommissionWindow.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <thread>

QImage CommissionWindowShot()
{
    QTemporaryDir folder;
    const std::filesystem::path root = folder.path().toStdString();
    // Short port names, as a system's are.
    QTemporaryDir adapterFolder(QStringLiteral("/tmp/usbXXXXXX"));
    const std::filesystem::path adapters = adapterFolder.path().toStdString();
    QFile plan(QString::fromStdString((root / "quadros.csv").string()));
    plan.open(QIODevice::WriteOnly);
    plan.write("label;segment;DeviceID;StationAddress;Baudrate\n"
               "Quadro 1;Bloco A;101;5;38400\n"
               "Quadro 2;Bloco A;102;6;38400\n"
               "Quadro 3;Bloco B;103;5;38400\n"
               "Quadro 4;Bloco B;104;6;38400\n");
    plan.close();
    sim::PtyDevice first(sim::DeviceSettings {}, (adapters / "ttyUSB0").string(), sim::PtyDevice::Start::Unplugged);
    sim::PtyDevice second(sim::DeviceSettings {}, (adapters / "ttyUSB1").string(), sim::PtyDevice::Start::Unplugged);
    // The second piece written to this device gets no answer, which makes row two end as failed.
    second.Device().AddFault({ sim::FaultKind::NoAnswer, 'W', 2 });

    SerialPortSearch search;
    // This folder is not created, which keeps the computer's own ports out of the search.
    search.ttyClassFolder = (root / "sem-tty").string();
    search.linkFolder = adapters.string();
    CommissionWindow window(search);
    window.flashBox->setChecked(true);
    window.OpenPlan(root / "quadros.csv");
    window.CheckPorts({ first.PortPath(), second.PortPath() });
    window.Start();
    // Row one goes to the first device; row two to the second, plugged once
    // row one is taken.
    first.Plug(first.Device());
    // Keeps the window's events going until done() holds. On reaching the limit it returns just
    // the same.
    const auto settle = [](const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(30)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done() && std::chrono::steady_clock::now() < end) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };
    // Rows count from 0, so row 1 is "Quadro 2".
    settle([&] { return window.Asking() && window.Asking()->row == 1; });
    second.Plug(second.Device());
    settle([&] {
        const auto& states = window.States();
        return states[0].phase == RowState::Phase::Ended && states[1].phase == RowState::Phase::Ended && window.Asking()
            && window.Asking()->row == 2;
    });
    // The time waited as a person would see it a little later.
    settle([] { return false; }, std::chrono::seconds(3));
    const QImage image = GrabWindow(&window);
    window.Stop();
    // The run is given time to end before the window and then the devices are destroyed.
    settle([&] { return !window.Running(); });
    return image;
}
