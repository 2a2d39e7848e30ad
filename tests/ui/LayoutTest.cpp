// The windows as the user sees them: captions, sizes, places, texts, glyphs,
// and no label cut off.

#include "ui/FormConfigs.h"
#include "ui/FormConfigsModbus.h"
#include "ui/FormMain.h"
#include "ui/FormProgresso.h"
#include "ui/Janelas.h"
#include "ui/widgets/ApplicationLook.h"
#include "ui/widgets/SpinEdit.h"
#include "ui_FormConfigs.h"
#include "ui_FormConfigsModbus.h"
#include "ui_FormMain.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QLabel>
#include <QPushButton>

namespace {

// Creates the application's global windows anew for each test and destroys them afterwards, so no
// test sees changes made by another.
class Layout : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes before the windows are created, so that they are built with the application's look
        // already in place.
        ApplyApplicationLook();
        CriarJanelas();
    }
    void TearDown() override { DestruirJanelas(); }
};

QStringList Items(QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// Checks shared by all four windows: a fixed size, labels wide enough for their text, and buttons
// that carry an icon and don't react to Enter as a default button.
void ExpectTidy(QWidget* window)
{
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << window->objectName().toStdString();
    // The size hint is the width the text needs in the label's current font; a label exactly that
    // wide passes. Labels nested in group boxes are found as well.
    for (QLabel* label : window->findChildren<QLabel*>())
        EXPECT_LE(label->sizeHint().width(), label->width()) << label->objectName().toStdString();
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        EXPECT_FALSE(button->icon().isNull()) << button->objectName().toStdString();
        // Qt turns autoDefault on for push buttons inside a QDialog, so a dialog has to switch it
        // off for each button, or this fails.
        EXPECT_FALSE(button->autoDefault() || button->isDefault()) << button->objectName().toStdString();
    }
}

}

TEST_F(Layout, OnlyTheMainWindowIsShownAtStartUp)
{
    EXPECT_FALSE(frmProgresso->isVisible());
    EXPECT_FALSE(frmConfigs->isVisible());
    EXPECT_FALSE(frmConfigsModbus->isVisible());
    // QFontInfo reports the font actually in use, not the one requested, so a substituted font
    // fails here.
    EXPECT_EQ(QFontInfo(frmMain->font()).family(), "Tahoma");
}

TEST_F(Layout, MainWindow)
{
    auto* ui = frmMain->Controles();
    EXPECT_EQ(frmMain->windowTitle(), "KV38T 2.xx Config (1.01)");
    EXPECT_EQ(frmMain->size(), QSize(311, 111));
    EXPECT_EQ(ui->StaticText1->text(), "Porta serial:");
    EXPECT_EQ(ui->cmbPorta->geometry(), QRect(92, 20, 181, 21));
    EXPECT_EQ(ui->btnConectar->geometry(), QRect(182, 78, 113, 25));
    EXPECT_EQ(ui->btnConectar->text(), "Conectar...");
    EXPECT_EQ(frmMain->ComPort.PortName(), SerialPort::DefaultPortName);
    ExpectTidy(frmMain);
}

TEST_F(Layout, ConfigurationDialogOfTheBVariant)
{
    auto* ui = frmConfigs->Controles();
    EXPECT_EQ(frmConfigs->windowTitle(), QString::fromUtf8("Configurações KV38T-B"));
    EXPECT_EQ(frmConfigs->size(), QSize(338, 243));
    EXPECT_EQ(ui->GroupBox1->title(), QString::fromUtf8("  Comunicação  "));
    // Written out rather than taken from the program's list, so a change to the offered speeds
    // must be repeated here.
    EXPECT_EQ(Items(ui->comboBaudrate), (QStringList { "9600 bps", "19200 bps", "38400 bps", "76800 bps" }));
    EXPECT_EQ(ui->editDeviceID->geometry(), QRect(143, 65, 121, 21));
    // This field is a direct child of the dialog, so the geometry checked next is in dialog
    // coordinates.
    EXPECT_EQ(ui->editMaxMaster->parentWidget(), frmConfigs);
    EXPECT_EQ(ui->editMaxMaster->geometry(), QRect(151, 144, 121, 21));
    EXPECT_EQ(ui->StaticText2->text(), QString::fromUtf8("Máx master:"));
    // Literal limits, independent of the parameters' table; a range changed there has to be
    // changed here too.
    const struct {
        SpinEdit* edit;
        int min, max;
    } ranges[] = { { ui->editDeviceID, 0, 4194303 },
                   { ui->editStationAddress, 0, 127 },
                   { ui->editMaxMaster, 0, 127 } };
    for (const auto& r : ranges) {
        EXPECT_EQ(r.edit->minimum(), r.min) << r.edit->objectName().toStdString();
        EXPECT_EQ(r.edit->maximum(), r.max) << r.edit->objectName().toStdString();
    }
    // The buttons end at 206 + 25 = 231, which leaves 12 pixels below them in a height of 243. The
    // smaller dialog keeps the same gap: 125 + 25 = 150 of 162.
    EXPECT_EQ(ui->btnGravar->geometry(), QRect(208, 206, 113, 25));
    EXPECT_EQ(ui->btnCancelar->geometry(), QRect(16, 206, 113, 25));
    EXPECT_EQ(ui->btnGravar->text(), "Gravar...");
    EXPECT_EQ(ui->btnCancelar->text(), "Cancelar");
    ExpectTidy(frmConfigs);
}

TEST_F(Layout, ConfigurationDialogOfTheMVariant)
{
    auto* ui = frmConfigsModbus->Controles();
    EXPECT_EQ(frmConfigsModbus->windowTitle(), QString::fromUtf8("Configurações KV38T-M"));
    EXPECT_EQ(frmConfigsModbus->size(), QSize(338, 162));
    EXPECT_EQ(ui->StaticText4->text(), QString::fromUtf8("Endereço:"));
    EXPECT_EQ(ui->editStationAddress->minimum(), 1);
    EXPECT_EQ(ui->editStationAddress->maximum(), 254);
    // A new dialog's field starts at its minimum, since 0 lies outside the range 1 to 254.
    EXPECT_EQ(ui->editStationAddress->Value(), 1);
    EXPECT_EQ(ui->btnGravar->geometry(), QRect(208, 125, 113, 25));
    ExpectTidy(frmConfigsModbus);
}

// Only the shared checks; this dialog's texts and geometry are covered in FormProgressoTest.cpp.
TEST_F(Layout, ProgressDialog)
{
    ExpectTidy(frmProgresso);
}
