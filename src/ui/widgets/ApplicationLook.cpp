/*
 * Sets the style and font the windows are drawn with, and loads Qt's own texts in Portuguese. The
 * font database needs the application object, so ApplyApplicationLook has to run after it is
 * created.
 */
#include "ui/widgets/ApplicationLook.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QTranslator>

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
    // A family that is already known is left alone, so its files are not registered a second time.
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

QString QtTranslationsFolder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

std::unique_ptr<QTranslator> InstallQtPortuguese(const QString& folder)
{
    auto translator = std::make_unique<QTranslator>();
    // By file name, not by the system's locale.
    if (!translator->load(QStringLiteral("qtbase_pt_BR"), folder)
        || !QCoreApplication::installTranslator(translator.get()))
        return nullptr;
    // On failure the unique_ptr destroys the translator; on success the caller must keep it, since
    // a destroyed translator is removed from the application.
    return translator;
}
