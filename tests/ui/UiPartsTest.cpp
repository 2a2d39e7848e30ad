// The small pieces of the user interface: spin edit, port picker, error box
// text, speed list.

#include "config/Baudrates.h"
#include "ui/widgets/ErrorBox.h"
#include "ui/widgets/PortPicker.h"
#include "ui/widgets/SpinEdit.h"

#include <gtest/gtest.h>

#include <QTest>

// Drives the small widgets and lookup functions directly, mostly through tables of inputs and
// expected results. Values go in by setter or by simulated keys, and are read back from the widget
// or its signal.
TEST(SpinEdit, ValuesSetByTheProgramAreClamped)
{
    SpinEdit edit;
    edit.setRange(1, 254);
    // 4294967295 does not fit a 32-bit int: cut down to one it would be -1 and clamp to 1, not
    // 254.
    const struct {
        qint64 set;
        int shown;
    } cases[] = { { 0, 1 }, { 1, 1 }, { 100, 100 }, { 254, 254 }, { 255, 254 }, { 4294967295LL, 254 }, { -5, 1 } };
    for (const auto& c : cases) {
        edit.SetValue(c.set);
        EXPECT_EQ(edit.Value(), c.shown) << c.set;
        EXPECT_EQ(edit.text(), QString::number(c.shown)) << c.set;
    }
}

TEST(SpinEdit, TypedTextIsClampedAndEmptyTextReadsAsTheMinimum)
{
    SpinEdit edit;
    edit.setRange(1, 127);
    const struct {
        const char* typed;
        int value;
    } cases[] = { { "42", 42 },  { "999", 127 }, { "0", 1 }, { "", 1 }, { "99999999999999999999999", 127 },
                  { "12ab", 12 } };
    for (const auto& c : cases) {
        edit.selectAll();
        // Empties the field first, so that each case is typed alone and not after the previous
        // text.
        QTest::keyClick(&edit, Qt::Key_Delete);
        QTest::keyClicks(&edit, c.typed);
        // The value is already clamped while the raw text is still being edited; the text follows
        // only at Return, so "999" then becomes "127".
        EXPECT_EQ(edit.Value(), c.value) << c.typed;
        QTest::keyClick(&edit, Qt::Key_Return);
        EXPECT_EQ(edit.text(), QString::number(c.value)) << c.typed;
    }
}

TEST(SpinEdit, ArrowKeysStopAtTheBounds)
{
    SpinEdit edit;
    edit.setRange(0, 127);
    edit.SetValue(126);
    QTest::keyClick(&edit, Qt::Key_Up);
    // The second press would go to 128, past the upper bound.
    QTest::keyClick(&edit, Qt::Key_Up);
    EXPECT_EQ(edit.Value(), 127);
    edit.SetValue(1);
    QTest::keyClick(&edit, Qt::Key_Down);
    QTest::keyClick(&edit, Qt::Key_Down);
    EXPECT_EQ(edit.Value(), 0);
}

TEST(ErrorBox, APeriodIsAppendedOnlyAfterCharactersThatSortAfterIt)
{
    // The last character decides: ")" and "!" sort before the period and get none, while "y" and
    // "5" sort after it. Empty text stays empty.
    const struct {
        const char* message;
        const char* shown;
    } cases[] = {
        { "Unable to open com port (Error: 16)", "Unable to open com port (Error: 16)" },
        { "Port busy", "Port busy." },
        { "Done.", "Done." },
        { "Really!", "Really!" },
        { "Value 5", "Value 5." },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorBoxText(c.message), c.shown) << c.message;
}

TEST(Baudrates, IndexAndSpeedMapBothWays)
{
    const struct {
        std::uint32_t speed;
        int index;
    } cases[] = { { 9600, 0 }, { 19200, 1 }, { 38400, 2 }, { 76800, 3 } };
    for (const auto& c : cases) {
        EXPECT_EQ(IndiceDoBaudrate(c.speed), c.index);
        EXPECT_EQ(BaudrateDoIndice(c.index), c.speed);
    }
    EXPECT_EQ(IndiceDoBaudrate(57600), -1);
    EXPECT_EQ(IndiceDoBaudrate(0), -1);
    // An index outside 0 to 3 falls back to 9600, so 57600 does not survive the round trip: it
    // gives -1, then 9600.
    EXPECT_EQ(BaudrateDoIndice(-1), 9600u);
    EXPECT_EQ(BaudrateDoIndice(4), 9600u);
}

TEST(PortPicker, ShowsNoChoiceForAnUnlistedNameAndReportsEachPick)
{
    PortPicker picker;
    picker.Preselect("/dev/kv38t-not-present");
    EXPECT_EQ(picker.currentIndex(), -1);

    QStringList picked;
    QObject::connect(&picker, &PortPicker::PortPicked, [&](const QString& name) { picked << name; });
    picker.addItems({ "/dev/kv38t-a", "/dev/kv38t-b" });
    picker.Preselect("/dev/kv38t-a");
    EXPECT_EQ(picker.currentText(), "/dev/kv38t-a");
    // Filling the list and preselecting are the program's doing and must not be reported as picks.
    EXPECT_TRUE(picked.isEmpty());
    picker.setFocus();
    // End moves from the first entry to the last as a user would, which is reported once.
    QTest::keyClick(&picker, Qt::Key_End);
    EXPECT_EQ(picked, QStringList { "/dev/kv38t-b" });
}
