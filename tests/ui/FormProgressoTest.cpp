/*
 * Tests the progress dialog mostly from inside its own modal loop, where a queued action changes
 * its state and then ends it. The action has to close the dialog, since ShowModal returns only
 * then and a test whose action left it open would hang. Concluir is the way to mrOk; the OK
 * button, Escape and the close box give mrCancel. Some tests show one dialog object several times,
 * so they also depend on each showing starting afresh. The tests of layout and of bar drawing work
 * on a dialog that is never shown.
 */
#include "ui/FormProgresso.h"
#include "ui_FormProgresso.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

namespace {

// Runs the action inside the dialog's modal loop and returns the result.
ModalResult ShowAnd(TfrmProgresso& dialog, std::function<void()> action)
{
    // Queued before ShowModal because that call blocks; the zero timer fires once the modal loop
    // handles events, when the dialog is already up.
    QTimer::singleShot(0, &dialog, std::move(action));
    return dialog.ShowModal();
}

}

TEST(FormProgresso, OnlyConcluirClosesWithOk)
{
    TfrmProgresso dialog;
    auto* ui = dialog.Controles();
    struct Case {
        const char* name;
        std::function<void()> action;
        ModalResult result;
    } const cases[] = {
        { "concluir", [&] { dialog.Concluir(); }, mrOk },
        { "OK after a failure",
          [&] {
              // The failure has to come first: it enables the OK button, and a click on a disabled
              // button does nothing.
              dialog.SinalizarErro();
              QTest::mouseClick(ui->btnOk, Qt::LeftButton);
          },
          mrCancel },
        { "Escape after a failure",
          [&] {
              dialog.SinalizarErro();
              QTest::keyClick(&dialog, Qt::Key_Escape);
          },
          mrCancel },
        { "close box while running", [&] { dialog.close(); }, mrCancel },
    };
    // All cases share one dialog, so the mrOk of the first must not leak into the mrCancel of
    // those after it.
    for (const auto& c : cases)
        EXPECT_EQ(ShowAnd(dialog, c.action), c.result) << c.name;
}

TEST(FormProgresso, EscapeAndEnterDoNothingWhileOkIsDisabled)
{
    TfrmProgresso dialog;
    bool stillOpen = false;
    const ModalResult result = ShowAnd(dialog, [&] {
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QTest::keyClick(&dialog, Qt::Key_Return);
        // Read inside the loop, before Concluir, because the dialog is hidden again by the time
        // ShowModal returns.
        stillOpen = dialog.isVisible();
        dialog.Concluir();
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(result, mrOk);
}

TEST(FormProgresso, FailureTurnsTextAndBarRedAndEnablesOk)
{
    TfrmProgresso dialog;
    auto* ui = dialog.Controles();
    ShowAnd(dialog, [&] {
        dialog.MostrarStatus("Erro lendo configurações!");
        dialog.MostrarMaximo(300);
        dialog.MostrarPosicao(128);
        dialog.SinalizarErro();
        EXPECT_TRUE(ui->btnOk->isEnabled());
        EXPECT_EQ(ui->Status->palette().color(QPalette::WindowText), QColor(Qt::red));
        EXPECT_EQ(ui->Progresso->palette().color(QPalette::Highlight), QColor(Qt::red));
        EXPECT_EQ(ui->Status->text(), "Erro lendo configurações!");
        EXPECT_EQ(ui->Progresso->value(), 128);
        dialog.reject();
    });
}

TEST(FormProgresso, EachShowingStartsNeutralButKeepsTheLastText)
{
    TfrmProgresso dialog;
    auto* ui = dialog.Controles();
    // Taken before any failure, so the later comparison doesn't depend on the colours of the
    // platform's theme.
    const QColor normal = ui->Status->palette().color(QPalette::WindowText);
    ShowAnd(dialog, [&] {
        dialog.MostrarMaximo(10);
        dialog.MostrarPosicao(7);
        dialog.MostrarStatus("Erro identificando equipamento!");
        dialog.SinalizarErro();
        dialog.reject();
    });
    // Second showing of the same object: the position goes from 7 back to 0 and OK is disabled
    // again, while the text stays.
    ShowAnd(dialog, [&] {
        EXPECT_FALSE(ui->btnOk->isEnabled());
        EXPECT_EQ(ui->Status->palette().color(QPalette::WindowText), normal);
        EXPECT_NE(ui->Progresso->palette().color(QPalette::Highlight), QColor(Qt::red));
        EXPECT_EQ(ui->Progresso->value(), 0);
        EXPECT_EQ(ui->Status->text(), "Erro identificando equipamento!");
        dialog.reject();
    });
}

TEST(FormProgresso, AResultLeftFromAnEarlierShowingHasNoEffect)
{
    TfrmProgresso dialog;
    // Called with no modal loop running; the later showing must still report its own close, not
    // this mrOk.
    dialog.Concluir();
    EXPECT_EQ(ShowAnd(dialog, [&] { dialog.close(); }), mrCancel);
}

TEST(FormProgresso, LayoutAndTexts)
{
    TfrmProgresso dialog;
    auto* ui = dialog.Controles();
    EXPECT_EQ(dialog.windowTitle(), "Progresso");
    EXPECT_EQ(dialog.size(), QSize(340, 122));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_EQ(ui->Progresso->geometry(), QRect(24, 48, 297, 16));
    EXPECT_EQ(ui->btnOk->geometry(), QRect(121, 80, 97, 25));
    EXPECT_EQ(ui->btnOk->text(), "OK");
    EXPECT_FALSE(ui->btnOk->isEnabled());
    EXPECT_FALSE(ui->btnOk->icon().isNull());
    EXPECT_TRUE(ui->Status->font().bold());
    EXPECT_EQ(ui->Status->text(), "Aguardando status...");
}

TEST(FormProgresso, AnEmptyRangeIsDrawnAsAnEmptyBarAndKept)
{
    TfrmProgresso dialog;
    auto* bar = dialog.Controles()->Progresso;
    // grab() renders the widget without it being shown, so the bar can be compared as an image.
    const auto drawn = [bar] { return bar->grab().toImage(); };
    dialog.MostrarMaximo(300);
    dialog.MostrarPosicao(0);
    const QImage empty = drawn();
    dialog.MostrarPosicao(150);
    const QImage half = drawn();
    // If half and empty looked alike, the comparisons below would prove nothing.
    ASSERT_FALSE(half == empty);

    // Empty, half and full starting points, to catch any fill left over from the previous range.
    for (const int before : { 0, 150, 300 }) {
        dialog.MostrarMaximo(300);
        dialog.MostrarPosicao(before);
        // With minimum and maximum both 0, a QProgressBar normally draws a busy indicator; here
        // the picture must equal 0 of 300, while maximum() still reports 0.
        dialog.MostrarMaximo(0);
        dialog.MostrarPosicao(0);
        EXPECT_EQ(bar->maximum(), 0) << "from position " << before;
        EXPECT_TRUE(drawn() == empty) << "from position " << before;
    }
    // An ordinary range set after the empty one must draw as before, 150 of 300 as half.
    dialog.MostrarMaximo(300);
    dialog.MostrarPosicao(150);
    EXPECT_TRUE(drawn() == half);
}
