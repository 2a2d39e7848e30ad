// The whole tool driven through its windows, as a user would, against the
// simulated device on a pseudo-terminal.

#include "DefaultBlock.h"
#include "config/Configuracoes.h"
#include "support/ToolFixture.h"
#include "support/WorkerRuns.h"
#include "ui/FormConfigs.h"
#include "ui/FormConfigsModbus.h"
#include "ui/FormMain.h"
#include "ui/FormProgresso.h"
#include "ui/widgets/SpinEdit.h"
#include "ui_FormConfigs.h"
#include "ui_FormConfigsModbus.h"
#include "ui_FormMain.h"
#include "ui_FormProgresso.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace {

// A device of the model and layout whose block holds these parameters.
sim::DeviceSettings Settings(const std::string& model, std::uint8_t layout, const Configuracao& c)
{
    // Codificar lays the parameters over the default block of this layout, so bytes that belong to
    // no parameter keep their default values.
    sim::DeviceSettings s;
    s.model = model;
    s.layoutVersion = layout;
    Bytes block = sim::DefaultBlock(layout);
    c.Codificar(block, layout);
    s.block = block;
    return s;
}

// The block the device should hold after the tool wrote these parameters.
Bytes Expected(const sim::DeviceSettings& s, const Configuracao& c)
{
    // Starts from the block the device was given, so bytes the parameters don't cover must come
    // through a write unchanged. The block is dereferenced unchecked: pass settings that hold one,
    // as those from Settings() do.
    Bytes block = *s.block;
    c.Codificar(block, s.layoutVersion);
    return block;
}

}

// Each test registers its reactions with user before calling Connect(), because the dialogs open
// and close while Connect() runs; the checks after it see the finished state. Tests that loop over
// cases call TearDown() themselves, and GoogleTest calls it once more at the end, so it has to
// stand being repeated.
class EndToEnd : public ToolFixture {};

TEST_F(EndToEnd, EditingWritesExactlyTheChangedFieldsSavesAndRestarts)
{
    // edit works the widgets and change states the same edit on the parameters. The two must be
    // kept in step, since the expected block is built from change alone.
    struct Case {
        const char* name;
        std::string model;
        std::uint8_t layout;
        std::function<void()> edit;
        std::function<void(Configuracao&)> change;
    };
    // The speed is picked by its place in the list: 0 is 9600, 2 is 38400 and 3 is 76800.
    // Reordering the list breaks these pairs.
    const Case cases[] = {
        { "-B layout 0", "KV38T-B", 0,
          [] {
              auto* ui = frmConfigs->Controles();
              TypeInto(ui->editDeviceID, "4000000");
              TypeInto(ui->editStationAddress, "12");
              TypeInto(ui->editMaxMaster, "64");
              ChooseItem(ui->comboBaudrate, 3);
          },
          [](Configuracao& c) {
              c.DeviceID = 4000000;
              c.StationAddress = 12;
              c.MaxMaster = 64;
              c.Baudrate = 76800;
          } },
        { "-B layout 1", "KV38T-B", 1,
          [] {
              auto* ui = frmConfigs->Controles();
              TypeInto(ui->editStationAddress, "0");
              ChooseItem(ui->comboBaudrate, 0);
          },
          [](Configuracao& c) {
              c.StationAddress = 0;
              c.Baudrate = 9600;
          } },
        { "-M layout 0", "KV38T-M", 0,
          [] {
              auto* ui = frmConfigsModbus->Controles();
              TypeInto(ui->editStationAddress, "254");
              ChooseItem(ui->comboBaudrate, 2);
          },
          [](Configuracao& c) {
              c.EnderecoModbus = 254;
              c.BaudrateModbus = 38400;
          } },
        { "-M layout 1", "KV38T-M", 1, [] { TypeInto(frmConfigsModbus->Controles()->editStationAddress, "1"); },
          [](Configuracao& c) { c.EnderecoModbus = 1; } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Kept untouched for the whole case, because the expected block is worked out from the one
        // the device started with.
        const sim::DeviceSettings settings = Settings(c.model, c.layout, sim::TypicalConfiguration());
        Start(Device(settings));
        TfrmConfigsBase* dialog = c.model == "KV38T-B" ? static_cast<TfrmConfigsBase*>(frmConfigs) : frmConfigsModbus;
        // Looked up by object name through the common base class, so both dialogs must call their
        // button btnGravar.
        QPushButton* gravar = dialog->findChild<QPushButton*>("btnGravar");
        // The reaction captures by reference, which holds because it runs inside Connect() below,
        // within the same pass of the loop. The edit has to come before the click that starts the
        // write.
        user.WhenModal("configuration dialog", dialog, [&] {
            c.edit();
            QTest::mouseClick(gravar, Qt::LeftButton);
        });
        user.When("restart question", RestartQuestionInFront, [] { Answer(QMessageBox::Yes); });
        Connect();

        // Starts from the same parameters the device was given, so the fields a case leaves alone
        // are expected back as they were.
        Configuracao changed = sim::TypicalConfiguration();
        c.change(changed);
        EXPECT_EQ(SavedBlock(), Expected(settings, changed));
        // Catches a case whose edit equals the stored values: the comparison above would then pass
        // even if nothing had been changed.
        EXPECT_NE(SavedBlock(), *settings.block);
        // The whole block goes out whichever fields changed, as offset and length: 128 + 128 + 44
        // = 300 bytes, in rising order. That only the edited fields differ is shown by the block
        // comparison, not by the pieces.
        EXPECT_EQ(WrittenPieces(Sim()), (Pieces { { 0, 128 }, { 128, 128 }, { 256, 44 } }));
        EXPECT_EQ(Sim().SaveCount(), 1);
        const auto record = Sim().Record();
        ASSERT_FALSE(record.empty());
        // The request starting with 0x58, the letter X, must be the last but one entry, so the
        // restart comes after the save and exactly one entry follows it.
        EXPECT_EQ(record[record.size() - 2].bytes, (Bytes { 0x58, 0x00, 0x3A, 0x70 }));
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_FALSE(frmMain->ComPort.IsOpen());
        // Gives the next case a fresh device. If the ASSERT above leaves the test early,
        // GoogleTest's own TearDown() does this instead.
        TearDown();
    }
}

TEST_F(EndToEnd, AnsweringNoSendsNoRestartAndStillClosesTheDialog)
{
    Start(Device(Settings("KV38T-M", 1, sim::TypicalConfiguration())));
    // Nothing is edited here: pressing the button saves even when the values are as they were
    // read.
    user.WhenModal("configuration dialog", frmConfigsModbus,
                   [] { QTest::mouseClick(frmConfigsModbus->Controles()->btnGravar, Qt::LeftButton); });
    user.When("restart question", RestartQuestionInFront, [] {
        QMessageBox* box = FrontMessageBox();
        EXPECT_EQ(box->text(),
                  QString::fromUtf8("Deseja reiniciar o equipamento para aplicar as novas configurações?"));
        EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
        EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
        // Yes is the default, so Enter on the question restarts the device.
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Yes));
        // The ampersand marks the shortcut letter and is part of the text compared.
        EXPECT_EQ(box->button(QMessageBox::Yes)->text(), "&Sim");
        EXPECT_EQ(box->button(QMessageBox::No)->text(), QString::fromUtf8("&Não"));
        Answer(QMessageBox::No);
    });
    Connect();
    // The save is done before the question is answered, so No leaves the new values saved and only
    // holds back the restart.
    EXPECT_EQ(Sim().SaveCount(), 1);
    EXPECT_EQ(Sim().RestartCount(), 0);
    EXPECT_FALSE(frmConfigsModbus->isVisible());
}

TEST_F(EndToEnd, ValuesOutsideTheFieldsRangesAreShownAndWrittenAsTheNearestLimit)
{
    // stored sets what the device holds, check runs in the open dialog before the button is
    // pressed, and written turns the stored parameters into those expected afterwards. In the last
    // three cases check types a value instead of looking at one.
    struct Case {
        const char* name;
        std::string model;
        std::function<void(Configuracao&)> stored;
        std::function<void()> check;
        std::function<void(Configuracao&)> written;
    };
    // A number outside its range goes to the nearer limit: -M address 0 becomes 1 and 255 becomes
    // 254. A speed missing from the list has no nearest value: nothing is selected (index -1) and
    // 9600 is written. An emptied field gives its lowest value, 0 for DeviceID and 1 for the -M
    // address.
    const Case cases[] = {
        { "-M address 0", "KV38T-M", [](Configuracao& c) { c.EnderecoModbus = 0; },
          [] { EXPECT_EQ(frmConfigsModbus->Controles()->editStationAddress->text(), "1"); },
          [](Configuracao& c) { c.EnderecoModbus = 1; } },
        { "-M address 255", "KV38T-M", [](Configuracao& c) { c.EnderecoModbus = 255; },
          [] { EXPECT_EQ(frmConfigsModbus->Controles()->editStationAddress->text(), "254"); },
          [](Configuracao& c) { c.EnderecoModbus = 254; } },
        { "DeviceID 4294967295", "KV38T-B", [](Configuracao& c) { c.DeviceID = 4294967295u; },
          [] { EXPECT_EQ(frmConfigs->Controles()->editDeviceID->text(), "4194303"); },
          [](Configuracao& c) { c.DeviceID = 4194303; } },
        { "station address and max master 200", "KV38T-B",
          [](Configuracao& c) {
              // Two different values above the limit, 200 and 255, must both end at 127.
              c.StationAddress = 200;
              c.MaxMaster = 255;
          },
          [] {
              EXPECT_EQ(frmConfigs->Controles()->editStationAddress->text(), "127");
              EXPECT_EQ(frmConfigs->Controles()->editMaxMaster->text(), "127");
          },
          [](Configuracao& c) {
              c.StationAddress = 127;
              c.MaxMaster = 127;
          } },
        { "speed 57600", "KV38T-B", [](Configuracao& c) { c.Baudrate = 57600; },
          [] { EXPECT_EQ(frmConfigs->Controles()->comboBaudrate->currentIndex(), -1); },
          [](Configuracao& c) { c.Baudrate = 9600; } },
        { "Modbus speed 57600", "KV38T-M", [](Configuracao& c) { c.BaudrateModbus = 57600; },
          [] { EXPECT_EQ(frmConfigsModbus->Controles()->comboBaudrate->currentIndex(), -1); },
          [](Configuracao& c) { c.BaudrateModbus = 9600; } },
        { "emptied DeviceID", "KV38T-B", [](Configuracao&) {},
          [] { TypeInto(frmConfigs->Controles()->editDeviceID, ""); }, [](Configuracao& c) { c.DeviceID = 0; } },
        { "emptied -M address", "KV38T-M", [](Configuracao&) {},
          [] { TypeInto(frmConfigsModbus->Controles()->editStationAddress, ""); },
          [](Configuracao& c) { c.EnderecoModbus = 1; } },
        { "typed beyond the maximum", "KV38T-B", [](Configuracao&) {},
          [] { TypeInto(frmConfigs->Controles()->editMaxMaster, "999"); }, [](Configuracao& c) { c.MaxMaster = 127; } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Configuracao stored = sim::TypicalConfiguration();
        c.stored(stored);
        const sim::DeviceSettings settings = Settings(c.model, 1, stored);
        Start(Device(settings));
        TfrmConfigsBase* dialog = c.model == "KV38T-B" ? static_cast<TfrmConfigsBase*>(frmConfigs) : frmConfigsModbus;
        user.WhenModal("configuration dialog", dialog, [&] {
            // Must run before the click, while the fields still show what was read from the
            // device.
            c.check();
            QTest::mouseClick(dialog->findChild<QPushButton*>("btnGravar"), Qt::LeftButton);
        });
        user.When("restart question", RestartQuestionInFront, [] { Answer(QMessageBox::No); });
        Connect();
        // Copied from the stored parameters, not the typical ones, so that an out-of-range value
        // has to be corrected explicitly by the case.
        Configuracao written = stored;
        c.written(written);
        EXPECT_EQ(SavedBlock(), Expected(settings, written));
        TearDown();
    }
}

TEST_F(EndToEnd, CancellingWritesNothing)
{
    struct Case {
        const char* name;
        std::function<void()> close;
    } const cases[] = {
        { "Cancelar", [] { QTest::mouseClick(frmConfigs->Controles()->btnCancelar, Qt::LeftButton); } },
        { "close box", [] { frmConfigs->close(); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(Device(Settings("KV38T-B", 0, sim::TypicalConfiguration())));
        user.WhenModal("configuration dialog", frmConfigs, c.close);
        Connect();
        // Stricter than the save count below: not even one piece may have been sent, saved or not.
        EXPECT_TRUE(Sim().Requests('W').empty());
        EXPECT_EQ(Sim().SaveCount(), 0);
        EXPECT_EQ(Sim().RestartCount(), 0);
        EXPECT_FALSE(frmMain->ComPort.IsOpen());
        TearDown();
    }
}

TEST_F(EndToEnd, EnterAndEscapePressNoButtonOfAConfigurationDialog)
{
    Start(Device(Settings("KV38T-B", 1, sim::TypicalConfiguration())));
    user.WhenModal("configuration dialog", frmConfigs, [] {
        auto* ui = frmConfigs->Controles();
        // The list type is spelled out because the widgets have different pointer types, from
        // which no common one would be deduced. Focus goes to a field and to both buttons, since a
        // focused button may react to Enter by itself.
        for (QWidget* focus : std::initializer_list<QWidget*> { ui->editDeviceID, ui->btnGravar, ui->btnCancelar }) {
            focus->setFocus();
            QTest::keyClick(focus, Qt::Key_Return);
            QTest::keyClick(focus, Qt::Key_Enter);
            QTest::keyClick(focus, Qt::Key_Escape);
        }
        // After nine key presses the dialog must still be open, which rules out Cancelar and
        // Escape's usual rejection; the missing write requests below rule out btnGravar.
        EXPECT_TRUE(frmConfigs->isVisible());
        // Ends the modal dialog, without which Connect() would not return.
        QTest::mouseClick(ui->btnCancelar, Qt::LeftButton);
    });
    Connect();
    EXPECT_TRUE(Sim().Requests('W').empty());
}

TEST_F(EndToEnd, AFailedWriteAsksNothingAndClosesTheDialog)
{
    Start(Device(Settings("KV38T-B", 0, sim::TypicalConfiguration())));
    // Only the second write request goes unanswered, so the failure strikes at offset 128, after
    // the first piece was accepted. Set after Start(), when Sim() has a device to refer to.
    Sim().AddFault({ sim::FaultKind::NoAnswer, 'W', 2 });
    user.WhenModal("configuration dialog", frmConfigs,
                   [] { QTest::mouseClick(frmConfigs->Controles()->btnGravar, Qt::LeftButton); });
    // The OK button becoming enabled is the sign that the operation failed and waits for the user.
    user.When(
        "write failure", [] { return frmProgresso->Controles()->btnOk->isEnabled(); },
        [] {
            EXPECT_EQ(frmProgresso->Controles()->Status->text(), QString::fromUtf8("Erro gravando configurações!"));
            QTest::mouseClick(frmProgresso->Controles()->btnOk, Qt::LeftButton);
        });
    Connect();
    // No message box at all, so the restart question was not asked either.
    EXPECT_TRUE(user.MessageBoxesSeen().empty());
    // One piece had already been accepted, yet no save may follow an incomplete write.
    EXPECT_EQ(Sim().SaveCount(), 0);
    EXPECT_EQ(Sim().RestartCount(), 0);
    EXPECT_FALSE(frmConfigs->isVisible());
}
