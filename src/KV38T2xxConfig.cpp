// KV38T2xxConfig: sets the communication parameters of a KV38T 2.xx device
// over an RS-485 serial line.

#include "files/ExclusiveFile.h"
#include "ui/FormMain.h"
#include "ui/Janelas.h"
#include "ui/widgets/ApplicationLook.h"
#include "ui/widgets/ErrorBox.h"

#include <QApplication>
#include <QTranslator>

#include <exception>

int main(int argc, char** argv)
{
    FailWritesPastTheSizeLimit();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KV38T2xxConfig"));
    // The menu entry's name, by which the desktop shows its icon for the windows.
    QApplication::setDesktopFileName(QStringLiteral("br.kv38t.kv38t2xxconfig"));
    const auto qtTexts = InstallQtPortuguese();
    try {
        ApplyApplicationLook();
        CriarJanelas();
        frmMain->show();
        const int resultado = QApplication::exec();
        DestruirJanelas();
        return resultado;
    } catch (const std::exception& e) {
        ShowErrorBox(nullptr, QString::fromUtf8(e.what()));
        return 1;
    }
}
