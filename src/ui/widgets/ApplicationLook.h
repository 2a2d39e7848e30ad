#pragma once

#include <QString>
#include <memory>

// The look the windows were laid out for: Tahoma where a Tahoma font is
// installed (registered from its file when fontconfig does not know it), and
// the Fusion style, on which the progress bar takes its palette's colour.
void ApplyApplicationLook();

class QTranslator;

// Where Qt's own translations are installed (Debian: qt6-translations-l10n).
QString QtTranslationsFolder();

// Qt's own texts (context menus, standard buttons and dialogs) in Brazilian
// Portuguese, whatever the system's language, since the whole interface is
// Portuguese. The texts stay translated while the returned translator lives;
// nothing is returned when the translations are not installed, and Qt's
// texts then stay in English.
std::unique_ptr<QTranslator> InstallQtPortuguese(const QString& folder = QtTranslationsFolder());
