// KV38T2xxHistorico: "Histórico de configurações", the history of every
// write in a window, where a write is undone or a backup written back
// without a console.

#include "files/ExclusiveFile.h"
#include "files/FileError.h"
#include "history/HistoryFolder.h"
#include "ui/historywindow/HistoryWindow.h"
#include "ui/widgets/ApplicationLook.h"
#include "ui/widgets/ErrorBox.h"

#include <QApplication>
#include <QTranslator>

#include <exception>

int main(int argc, char** argv)
{
    FailWritesPastTheSizeLimit();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KV38T2xxHistorico"));
    // The menu entry's name, by which the desktop shows its icon for the window.
    QApplication::setDesktopFileName(QStringLiteral("br.kv38t.kv38t2xxhistorico"));
    const auto qtTexts = InstallQtPortuguese();
    try {
        ApplyApplicationLook();
        HistoryWindow window(HistoryFolder());
        window.show();
        return QApplication::exec();
    } catch (const FileError& e) {
        ShowErrorBox(nullptr, QStringLiteral("O histórico não tem pasta: ") + QString::fromUtf8(e.what()));
        return 1;
    } catch (const std::exception& e) {
        ShowErrorBox(nullptr, QString::fromUtf8(e.what()));
        return 1;
    }
}
