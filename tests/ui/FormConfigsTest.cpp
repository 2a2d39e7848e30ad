// How the configuration dialogs end when nothing is written.

#include "ui/FormConfigs.h"
#include "ui/FormConfigsModbus.h"
#include "ui_FormConfigs.h"
#include "ui_FormConfigsModbus.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include <functional>

TEST(FormConfigs, CancelarAndTheCloseBoxGiveMrCancel)
{
    TfrmConfigs b;
    TfrmConfigsModbus m;
    struct Case {
        const char* name;
        TfrmConfigsBase* dialog;
        std::function<void()> close;
    } const cases[] = {
        { "KV38T-B, Cancelar", &b, [&] { QTest::mouseClick(b.Controles()->btnCancelar, Qt::LeftButton); } },
        { "KV38T-B, close box", &b, [&] { b.close(); } },
        { "KV38T-M, Cancelar", &m, [&] { QTest::mouseClick(m.Controles()->btnCancelar, Qt::LeftButton); } },
        { "KV38T-M, close box", &m, [&] { m.close(); } },
    };
    for (const auto& c : cases) {
        // A dialog that the action left open ends with a result of its own.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, c.dialog, [&] { c.dialog->done(-1); });
        guard.start(5000);
        QTimer::singleShot(0, c.dialog, c.close);
        EXPECT_EQ(c.dialog->ShowModal(), mrCancel) << c.name;
    }
}
