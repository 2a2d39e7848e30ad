#pragma once

#include "UserScript.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QString>

#include <string>

class QComboBox;
class SpinEdit;

// The whole tool, its four windows created as at start-up, with a user in
// front of them; the device is the test's business.
class ToolWindows : public ::testing::Test {
protected:
    void TearDown() override;

    // Starts the windows and picks the port.
    void StartWindows(const std::string& portPath);
    // Picks the port in cmbPorta as a user would, or names it in the port
    // component when the picker could not list it.
    void PickPort(const std::string& path);
    // Presses "Conectar..."; returns when the connection is over.
    void Connect();

    UserScript user;
};

// Types into a spin edit as a user: select all, then the text.
void TypeInto(SpinEdit* edit, const QString& text);
// Moves a drop-down list's choice with the arrow keys.
void ChooseItem(QComboBox* combo, int index);
// Presses the button of the message box in front.
void Answer(QMessageBox::StandardButton button);
// The question whether to restart the device is in front.
bool RestartQuestionInFront();
