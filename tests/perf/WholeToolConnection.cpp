/*
 * Drives the main window, the configuration dialog and the restart question with scripted clicks,
 * and returns what the script missed.
 */
#include "WholeToolConnection.h"

#include "support/UserScript.h"
#include "ui/FormConfigs.h"
#include "ui/FormMain.h"
#include "ui/Janelas.h"
#include "ui_FormConfigs.h"
#include "ui_FormMain.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>

std::string ConnectThroughTheWindows(const std::string& portPath)
{
    CriarJanelas();
    frmMain->show();
    frmMain->ComPort.SetPortName(portPath);
    UserScript user;
    // The answers are laid down before btnConectar is clicked, since a modal dialog holds up the
    // code that opened it.
    user.WhenModal("configuration dialog", frmConfigs,
                   [] { QTest::mouseClick(frmConfigs->Controles()->btnGravar, Qt::LeftButton); });
    user.When(
        "restart question", [] { return FrontMessageBox() != nullptr; },
        [] { FrontMessageBox()->button(QMessageBox::Yes)->click(); });
    QTest::mouseClick(frmMain->Controles()->btnConectar, Qt::LeftButton);
    // Asked while the windows still exist.
    const std::string missed = user.Missed();
    DestruirJanelas();
    return missed;
}
