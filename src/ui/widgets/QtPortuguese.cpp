/*
 * Finds and installs Qt's Brazilian Portuguese texts for the application.
 */
#include "QtPortuguese.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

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
    // The caller owns the translator and must keep it: its destructor takes it out of the
    // application.
    return translator;
}
