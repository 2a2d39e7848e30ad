// The history window on Windows: a write of the tool's windows against a
// simulated device at the other end of a COM port is listed and undone
// through the window, the port picked from Windows' own list; and an index
// that another program holds open as a spreadsheet does (for writing,
// sharing it for reading alone) is still listed, while undo waits for it.

#include "DeviceOnTestPort.h"
#include "TestPort.h"
#include "files/FilePaths.h"
#include "support/HistoryWindowDriver.h"
#include "ui/FormConfigs.h"
#include "ui/FormMain.h"
#include "ui/historywindow/HistoryWindow.h"
#include "ui/widgets/SpinEdit.h"
#include "ui_FormConfigs.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <windows.h>

class HistoryWindowOnAComPort : public HistoryWindowDriver {};

TEST_F(HistoryWindowOnAComPort, AWriteOfTheWindowsIsListedAndUndone)
{
    const Configuracao before = HeldByTheDevice();
    StartWindows(TestPort());
    user.WhenModal("configuration dialog", frmConfigs, [] {
        TypeInto(frmConfigs->Controles()->editDeviceID, "4000000");
        QTest::mouseClick(frmConfigs->findChild<QPushButton*>("btnGravar"), Qt::LeftButton);
    });
    AnswerRestart(QMessageBox::No);
    Connect();
    ASSERT_EQ(HeldByTheDevice().DeviceID, 4000000u);

    Open();
    ASSERT_EQ(RowCount(), 1);
    EXPECT_EQ(Cell(0, HistoryTableModel::Program), "KV38T2xxConfig");
    EXPECT_EQ(Cell(0, HistoryTableModel::Port).toStdString(), TestPort());
    // The kept file's path as Windows writes it, one backslash a separator.
    const QString kept = QString::fromStdWString(history.Folder().wstring());
    EXPECT_TRUE(window->Details()->text().contains(kept)) << window->Details()->text().toStdString();
    EXPECT_FALSE(window->Details()->text().contains(QStringLiteral("\\\\"))) << window->Details()->text().toStdString();
    AnswerPort(TestPort());
    Confirm();
    AnswerRestart(QMessageBox::Yes);
    Press(window->UndoButton());
    EXPECT_TRUE(confirmation.contains(QString::fromUtf8("DeviceID 4000000→") + QString::number(before.DeviceID)))
        << confirmation.toStdString();
    EXPECT_EQ(HeldByTheDevice().DeviceID, before.DeviceID);
    WaitUntil([&] { return RowCount() == 2 && Cell(0, HistoryTableModel::Result) == "salvo"; });
    EXPECT_EQ(Cell(0, HistoryTableModel::Program), "KV38T2xxHistorico desfazer");
}

TEST_F(HistoryWindowOnAComPort, AnIndexASpreadsheetHoldsOpenIsListedAndUndoWaitsForIt)
{
    StartWindows(TestPort());
    user.WhenModal("configuration dialog", frmConfigs, [] {
        TypeInto(frmConfigs->Controles()->editStationAddress, "12");
        QTest::mouseClick(frmConfigs->findChild<QPushButton*>("btnGravar"), Qt::LeftButton);
    });
    AnswerRestart(QMessageBox::No);
    Connect();

    // As a spreadsheet opens a file to edit it.
    const std::wstring index = (history.Folder() / "historico.csv").wstring();
    const HANDLE spreadsheet = CreateFileW(index.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(spreadsheet, INVALID_HANDLE_VALUE);
    Open();
    EXPECT_EQ(RowCount(), 1);
    EXPECT_TRUE(window->Notice()->text().contains("historico.csv está em uso por outro programa: a lista o mostra, mas "
                                                  "Desfazer e Restaurar de arquivo esperam que ele seja fechado"))
        << window->Notice()->text().toStdString();
    EXPECT_FALSE(window->UndoButton()->isEnabled());
    CloseHandle(spreadsheet);
    WaitUntil([&] { return window->UndoButton()->isEnabled(); });
}
