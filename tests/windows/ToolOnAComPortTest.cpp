// The whole tool on Windows, driven through its windows as a user would,
// against a simulated device at the other end of a COM port: the port is
// picked from Windows' own list, then a connection reads, an edit is
// written, saved and the device restarted.

#include "DeviceOnTestPort.h"
#include "TestPort.h"
#include "support/ToolWindows.h"
#include "ui/FormConfigs.h"
#include "ui/FormMain.h"
#include "ui/widgets/SpinEdit.h"
#include "ui_FormConfigs.h"
#include "ui_FormMain.h"

#include <QPushButton>
#include <QTest>

class ToolOnAComPort : public ToolWindows {};

TEST_F(ToolOnAComPort, ThePickerListsWindowsPortsInOrder)
{
    StartWindows(TestPort());
    const QComboBox* picker = frmMain->Controles()->cmbPorta;
    QStringList listed;
    for (int i = 0; i < picker->count(); ++i)
        listed << picker->itemText(i);
    EXPECT_TRUE(listed.contains(QString::fromStdString(TestPort()))) << listed.join(u' ').toStdString();
    for (int i = 1; i < listed.size(); ++i)
        EXPECT_LE(listed[i - 1].compare(listed[i], Qt::CaseInsensitive), 0);
    EXPECT_EQ(picker->currentText().toStdString(), TestPort());
}

TEST_F(ToolOnAComPort, AnEditIsWrittenSavedAndTheDeviceRestarted)
{
    StartWindows(TestPort());
    ASSERT_EQ(frmMain->Controles()->cmbPorta->currentText().toStdString(), TestPort());
    user.WhenModal("configuration dialog", frmConfigs, [] {
        auto* ui = frmConfigs->Controles();
        TypeInto(ui->editDeviceID, "4000000");
        TypeInto(ui->editStationAddress, "12");
        QTest::mouseClick(frmConfigs->findChild<QPushButton*>("btnGravar"), Qt::LeftButton);
    });
    user.When("restart question", RestartQuestionInFront, [] { Answer(QMessageBox::Yes); });
    Connect();
    EXPECT_FALSE(frmConfigs->isVisible());
    EXPECT_FALSE(frmMain->ComPort.IsOpen());

    const Configuracao held = HeldByTheDevice();
    EXPECT_EQ(held.DeviceID, 4000000u);
    EXPECT_EQ(held.StationAddress, 12);
}
