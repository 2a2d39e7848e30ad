// Qt's own texts in Portuguese, whatever the system's language: the context
// menu of a number field.

#include "support/TempFolder.h"
#include "ui/FormConfigs.h"
#include "ui/widgets/ApplicationLook.h"
#include "ui_FormConfigs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QLocale>
#include <QMenu>
#include <QTimer>
#include <QTranslator>

#include <string>

namespace {

// An English-speaking system.
class QtPortuguese : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

// Opens the field's context menu as a right click does and returns its
// entries, without their shortcut marks and keys, as one line; the menu is
// closed again.
std::string ContextMenu(QWidget* field)
{
    QStringList entries;
    QTimer::singleShot(0, field, [&entries] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (const QAction* action : menu->actions())
            if (!action->isSeparator())
                entries << action->text().section(u'\t', 0, 0).remove(u'&');
        menu->close();
    });
    const QPoint at(5, 5);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, field->mapToGlobal(at));
    QApplication::sendEvent(field, &event);
    return entries.join(u", ").toStdString();
}

}

TEST_F(QtPortuguese, TheNumberFieldsContextMenu)
{
    TempFolder noTranslations;
    const struct {
        const char* name;
        QString folder;
        bool installed;
        const char* entries;
    } cases[] = {
        { "Qt's translations", QtTranslationsFolder(), true,
          "Desfazer, Refazer, Recortar, Copiar, Colar, Excluir, Selecionar tudo, Passo acima, Passo abaixo" },
        { "a folder without them", QString::fromStdString(noTranslations.Path().string()), false,
          "Undo, Redo, Cut, Copy, Paste, Delete, Select All, Step up, Step down" },
    };
    for (const auto& c : cases) {
        const auto translator = InstallQtPortuguese(c.folder);
        EXPECT_EQ(translator != nullptr, c.installed) << c.name;
        TfrmConfigs dialog;
        dialog.show();
        EXPECT_EQ(ContextMenu(dialog.Controles()->editDeviceID), c.entries) << c.name;
    }
}
