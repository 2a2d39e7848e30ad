/*
 * Drives the tool's windows with Qt key and mouse events. StartWindows creates them and picks a
 * port, Connect presses the button, and TearDown destroys them after checking that the user script
 * played all its steps.
 */
#include "ToolWindows.h"

#include "ui/FormMain.h"
#include "ui/Janelas.h"
#include "ui/widgets/SpinEdit.h"
#include "ui_FormMain.h"

#include <QPushButton>
#include <QTest>

void ToolWindows::TearDown()
{
    EXPECT_EQ(user.Missed(), "");
    DestruirJanelas();
}

void ToolWindows::StartWindows(const std::string& portPath)
{
    CriarJanelas();
    frmMain->show();
    PickPort(portPath);
}

void ToolWindows::PickPort(const std::string& path)
{
    auto* picker = frmMain->Controles()->cmbPorta;
    const int index = picker->findText(QString::fromStdString(path));
    if (index < 0) {
        frmMain->ComPort.SetPortName(path);
        return;
    }
    ChooseItem(picker, index);
}

void ToolWindows::Connect()
{
    QTest::mouseClick(frmMain->Controles()->btnConectar, Qt::LeftButton);
}

void TypeInto(SpinEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

void ChooseItem(QComboBox* combo, int index)
{
    // With nothing chosen yet, Home selects the first item, so the loops below start from a real
    // index. The index asked for must be an existing item, as the loops end only on reaching it.
    if (combo->currentIndex() < 0)
        QTest::keyClick(combo, Qt::Key_Home);
    while (combo->currentIndex() < index)
        QTest::keyClick(combo, Qt::Key_Down);
    while (combo->currentIndex() > index)
        QTest::keyClick(combo, Qt::Key_Up);
}

void Answer(QMessageBox::StandardButton button)
{
    // Call this only once a message box with this button is in front.
    QMessageBox* box = FrontMessageBox();
    box->button(button)->click();
}

bool RestartQuestionInFront()
{
    // Null when no message box is in front, which makes this usable as a condition polled at any
    // time.
    QMessageBox* box = FrontMessageBox();
    return box && box->windowTitle() == QString::fromUtf8("Confirmação");
}
