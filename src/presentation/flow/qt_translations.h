#pragma once

#include <QLocale>

namespace vandrel {

// Qt's own texts (the file dialogs, the questions they ask, the standard buttons, the context menus
// of text fields) in the locale's language, from the translations the system has (Debian's
// qt6-translations-l10n), for the whole program; Qt's English where it has none. Calling it again
// with the same language changes nothing.
void useQtTranslations(const QLocale& locale);

} // namespace vandrel
