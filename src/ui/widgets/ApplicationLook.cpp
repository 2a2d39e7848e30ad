#include "ApplicationLook.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>

namespace {

#ifdef Q_OS_LINUX
// Debian's fonts-wine ships these outside fontconfig's folders; Windows has
// Tahoma of its own.
constexpr const char* TahomaFiles[] = {
    "/usr/share/wine/fonts/tahoma.ttf",
    "/usr/share/wine/fonts/tahomabd.ttf",
};

void RegisterWineTahoma()
{
    if (QFontDatabase::hasFamily(QStringLiteral("Tahoma")))
        return;
    for (const char* file : TahomaFiles)
        if (QFile::exists(QString::fromLatin1(file)))
            QFontDatabase::addApplicationFont(QString::fromLatin1(file));
}
#endif

}

void ApplyApplicationLook()
{
    QApplication::setStyle(QStringLiteral("Fusion"));
#ifdef Q_OS_LINUX
    RegisterWineTahoma();
#endif
}
