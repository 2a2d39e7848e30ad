// The configuration dialogs against the parameters' table that kv38t uses:
// the same parameters in the same order, with the same labels, ranges and
// offered speeds.

#include "config/Baudrates.h"
#include "config/Modelos.h"
#include "config/Parameter.h"
#include "ui/FormConfigs.h"
#include "ui/FormConfigsModbus.h"
#include "ui/widgets/SpinEdit.h"
#include "ui_FormConfigs.h"
#include "ui_FormConfigsModbus.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>

#include <string>
#include <string_view>
#include <vector>

namespace {

// Where a dialog shows a parameter: its label, and a spin edit or a
// drop-down list.
struct Shown {
    // Compared with the table's own name first, so a row listed in the wrong order shows up here
    // as a name mismatch.
    std::string_view name;
    QLabel* label;
    QWidget* control;
};

std::vector<std::string> Items(const QComboBox& combo)
{
    std::vector<std::string> items;
    for (int i = 0; i < combo.count(); ++i)
        items.push_back(combo.itemText(i).toStdString());
    return items;
}

// Builds the expected texts from the program's own list of speeds, so 9600 becomes "9600 bps";
// order counts, since the whole vectors are compared.
std::vector<std::string> OfferedSpeeds()
{
    std::vector<std::string> items;
    for (const std::uint32_t speed : VelocidadesOferecidas())
        items.push_back(std::to_string(speed) + " bps");
    return items;
}

// The ASSERT lines leave only this function, so after a control of the wrong type the caller still
// goes on to the next parameter.
void ExpectShownAsInTheTable(const Parameter& p, const Shown& shown)
{
    EXPECT_EQ(p.name, shown.name);
    EXPECT_EQ(shown.label->text().toStdString(), std::string(p.label) + ":");
    // A speed is checked by its list of choices alone; min and max are compared only for number
    // fields.
    if (p.speed) {
        const auto* combo = qobject_cast<QComboBox*>(shown.control);
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(Items(*combo), OfferedSpeeds());
    } else {
        const auto* edit = qobject_cast<SpinEdit*>(shown.control);
        ASSERT_NE(edit, nullptr);
        // The casts make both sides unsigned. A negative limit would wrap, -1 to 4294967295, and
        // so not match a small limit in the table.
        EXPECT_EQ(static_cast<std::uint32_t>(edit->minimum()), p.min);
        EXPECT_EQ(static_cast<std::uint32_t>(edit->maximum()), p.max);
    }
}

}

TEST(DialogParameters, EachDialogShowsItsVariantsParametersAsTheTableHasThem)
{
    TfrmConfigs b;
    TfrmConfigsModbus m;
    const Ui::TfrmConfigs* cb = b.Controles();
    const Ui::TfrmConfigsModbus* cm = m.Controles();
    // Rows must follow the table's order and the order on screen at once: the loop below pairs
    // them with the table by index and checks that they descend.
    const struct {
        std::string_view model;
        QDialog* dialog;
        // Top to bottom.
        std::vector<Shown> shown;
    } dialogs[] = {
        { Modelos::KV38T_B,
          &b,
          { { "Baudrate", cb->StaticText6, cb->comboBaudrate },
            { "DeviceID", cb->StaticText1, cb->editDeviceID },
            { "StationAddress", cb->StaticText4, cb->editStationAddress },
            { "MaxMaster", cb->StaticText2, cb->editMaxMaster } } },
        { Modelos::KV38T_M,
          &m,
          { { "BaudrateModbus", cm->StaticText6, cm->comboBaudrate },
            { "EnderecoModbus", cm->StaticText4, cm->editStationAddress } } },
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(std::string(d.model));
        // No control that holds a value is left out of the table.
        const auto controls = d.dialog->findChildren<SpinEdit*>().size() + d.dialog->findChildren<QComboBox*>().size();
        // findChildren searches nested widgets too, so controls inside a group box are counted.
        // The first dialog must give 4: three spin edits and one combo box.
        EXPECT_EQ(static_cast<std::size_t>(controls), d.shown.size());

        const std::vector<const Parameter*> parameters = ParametersOf(d.model);
        // Ends the whole test on a mismatch, because the loop indexes both vectors with the same
        // i.
        ASSERT_EQ(parameters.size(), d.shown.size());
        // Starts below zero so that a first control at y = 0 would still pass.
        int above = -1;
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            SCOPED_TRACE(std::string(d.shown[i].name));
            ExpectShownAsInTheTable(*parameters[i], d.shown[i]);
            // A control's own y() is relative to its parent, and not all controls need share one,
            // so each position is converted to the dialog's coordinates before comparing.
            const int top = d.shown[i].control->mapTo(d.dialog, QPoint(0, 0)).y();
            EXPECT_GT(top, above);
            above = top;
        }
    }
}
