#include "ApplicationLook.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>

namespace {

// Debian's fonts-wine ships these outside fontconfig's folders.
constexpr const char* TahomaFiles[] = {
    "/usr/share/wine/fonts/tahoma.ttf",
    "/usr/share/wine/fonts/tahomabd.ttf",
};

}

void ApplyApplicationLook()
{
    QApplication::setStyle(QStringLiteral("Fusion"));
    if (QFontDatabase::hasFamily(QStringLiteral("Tahoma")))
        return;
    for (const char* file : TahomaFiles)
        if (QFile::exists(QString::fromLatin1(file)))
            QFontDatabase::addApplicationFont(QString::fromLatin1(file));
}
