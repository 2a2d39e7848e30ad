#include "ToolFixture.h"

#include "ui/FormMain.h"
#include "ui/Janelas.h"
#include "ui/widgets/SpinEdit.h"
#include "ui_FormMain.h"

#include <QTest>

#include <atomic>
#include <unistd.h>

void ToolFixture::TearDown()
{
    EXPECT_EQ(user.Missed(), "");
    DestruirJanelas();
}

std::unique_ptr<sim::PtyDevice> ToolFixture::Device(sim::DeviceSettings settings)
{
    return std::make_unique<sim::PtyDevice>(std::move(settings), DevLinkOrNothing());
}

void ToolFixture::Start(std::unique_ptr<sim::PtyDevice> d)
{
    device = std::move(d);
    StartWindows(device->PortPath());
}

void ToolFixture::StartWindows(const std::string& portPath)
{
    CriarJanelas();
    frmMain->show();
    PickPort(portPath);
}

void ToolFixture::PickPort(const std::string& path)
{
    auto* picker = frmMain->Controles()->cmbPorta;
    const int index = picker->findText(QString::fromStdString(path));
    if (index < 0) {
        frmMain->ComPort.SetPortName(path);
        return;
    }
    ChooseItem(picker, index);
}

void ToolFixture::Connect()
{
    QTest::mouseClick(frmMain->Controles()->btnConectar, Qt::LeftButton);
}

std::string DevLinkOrNothing()
{
    static std::atomic<int> count = 0;
    if (access("/dev", W_OK) != 0)
        return {};
    return "/dev/ttyKV38Ttest" + std::to_string(getpid()) + "_" + std::to_string(++count);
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
    if (combo->currentIndex() < 0)
        QTest::keyClick(combo, Qt::Key_Home);
    while (combo->currentIndex() < index)
        QTest::keyClick(combo, Qt::Key_Down);
    while (combo->currentIndex() > index)
        QTest::keyClick(combo, Qt::Key_Up);
}
