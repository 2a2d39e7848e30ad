// KV38T2xxConfig: sets the communication parameters of a KV38T 2.xx device
// over an RS-485 serial line.

#include "ui/FormMain.h"
#include "ui/Janelas.h"
#include "ui/widgets/ApplicationLook.h"
#include "ui/widgets/ErrorBox.h"

#include <QApplication>

#include <exception>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KV38T2xxConfig"));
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
