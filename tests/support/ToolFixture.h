#pragma once

#include "PtyDevice.h"
#include "UserScript.h"

#include <gtest/gtest.h>

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QComboBox;
class SpinEdit;

// The whole tool, its four windows created as at start-up, in front of a
// simulated device. The device is started first, so that the port picker,
// which lists the ports present when the main window is created, can list
// its link when the test may make one in /dev.
class ToolFixture : public ::testing::Test {
protected:
    void TearDown() override;

    // Starts the device and the windows, and picks the device's port in
    // the main window.
    void Start(std::unique_ptr<sim::PtyDevice> device);
    // Starts the windows and picks the port.
    void StartWindows(const std::string& portPath);
    static std::unique_ptr<sim::PtyDevice> Device(sim::DeviceSettings settings);

    // Picks the port in cmbPorta as a user would, or names it in the port
    // component when the picker could not list it.
    void PickPort(const std::string& path);
    // Presses "Conectar..."; returns when the connection is over.
    void Connect();

    sim::SimulatedDevice& Sim() { return device->Device(); }
    std::vector<std::uint8_t> SavedBlock() { return Sim().SavedBlock(); }

    std::unique_ptr<sim::PtyDevice> device;
    UserScript user;
};

// A link in /dev for a simulated port, when the test may write there.
std::string DevLinkOrNothing();

// Types into a spin edit as a user: select all, then the text.
void TypeInto(SpinEdit* edit, const QString& text);
// Moves a drop-down list's choice with the arrow keys.
void ChooseItem(QComboBox* combo, int index);
