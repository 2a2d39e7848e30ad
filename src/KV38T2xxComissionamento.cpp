// KV38T2xxComissionamento: commissions a series of KV38T 2.xx devices from a
// plan, on one adapter or several, in a window. The plan may be given as the
// argument ("Abrir com", a plan dropped on the icon).

#include "files/ExclusiveFile.h"
#include "files/FilePaths.h"
#include "ui/commissionwindow/CommissionWindow.h"
#include "ui/widgets/ApplicationLook.h"
#include "ui/widgets/ErrorBox.h"

#include <QApplication>
#include <QStringList>
#include <QTranslator>

#include <exception>

int main(int argc, char** argv)
{
    FailWritesPastTheSizeLimit();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KV38T2xxComissionamento"));
    QApplication::setOrganizationName(QStringLiteral("KV38T2xxConfig"));
    // The menu entry's name, by which the desktop shows its icon for the window.
    QApplication::setDesktopFileName(QStringLiteral("br.kv38t.kv38t2xxcomissionamento"));
    const auto qtTexts = InstallQtPortuguese();
    try {
        ApplyApplicationLook();
        CommissionWindow window;
        // Qt gives the arguments as the system passed them, UTF-16 on Windows.
        const QStringList arguments = QApplication::arguments();
        if (arguments.size() > 1)
            window.OpenPlan(PathFromUtf8(arguments.at(1).toStdString()));
        window.show();
        return QApplication::exec();
    } catch (const std::exception& e) {
        ShowErrorBox(nullptr, QString::fromUtf8(e.what()));
        return 1;
    }
}
