/*
 * Swaps the program-wide Qt translator when the language changes, remembering the installed
 * translator and the last requested locale between calls.
 */
#include "presentation/flow/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace vandrel {

void useQtTranslations(const QLocale& locale)
{
    // One translator for the program: every window follows the one language setting.
    static QPointer<QTranslator> installed;
    static QString language;
    QCoreApplication* application = QCoreApplication::instance();
    const QString wanted = locale.name();
    // After a failed load nothing is installed, so asking for the same locale tries again. English
    // never installs a translator and needs its own case to count as done.
    if (!application || (wanted == language && (installed || locale.language() == QLocale::English)))
        return;
    language = wanted;
    // The old translator goes before the new one loads, so a failed load leaves Qt's built-in
    // English.
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    if (locale.language() == QLocale::English)
        return;
    auto* translator = new QTranslator(application);
    if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
        installed = translator;
    } else {
        delete translator;
    }
}

} // namespace vandrel
