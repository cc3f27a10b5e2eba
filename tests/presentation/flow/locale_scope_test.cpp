/*
 * Checks that texts follow the locale setting as it changes, both the application's own, read
 * through tr() from a widget below the scope, and those Qt puts into its dialogs. Each test loads
 * settings from a database in a temporary folder, puts a LocaleScope on them and changes the
 * locale through the repository, never through the scope. The application's text is waited for
 * after a change, while Qt's texts are read at once.
 */
#include "data/app_repository.h"
#include "data/database.h"
#include "data/settings_dao.h"
#include "presentation/flow/locale_scope.h"
#include "core/views/rebuildable_view.h"
#include "support/await_task.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <utility>

namespace vandrel::test {
namespace {

TEST(LocaleScopeTest, TheTextsFollowTheLocaleSetting)
{
    AppRepository settings(std::make_shared<SettingsDAO>(Database::build(tempFolder())));
    awaitTask(settings.load());
    // Set before the scope exists, so the first build already has to read Russian without any
    // change being announced.
    settings.setLocale(Locale{"ru", std::nullopt});
    auto label = std::make_unique<BuilderView>([](QWidget* context) {
        return std::make_unique<QLabel>(tr(context).tray.exit);
    });
    // Kept before the move below, since the scope owns the view from then on.
    BuilderView* reader = label.get();
    LocaleScope scope(settings, std::make_shared<AppLocalization>(), std::move(label));
    scope.show();
    reader->ensureBuilt();
    // Fetches the child anew at each call, because a rebuild can replace the label and leave a
    // stored pointer dangling.
    auto text = [&] { return static_cast<QLabel*>(reader->child())->text(); };
    EXPECT_EQ(text(), QString::fromUtf8("Выход"));

    settings.setLocale(Locale{"en", std::string("GB")});
    EXPECT_TRUE(waitFor([&] { return text() == "Exit"; })) << text().toStdString();
    EXPECT_EQ(scope.locale().language(), QLocale::English);

    // A language without texts reads English.
    settings.setLocale(Locale{"de", std::nullopt});
    settings.setLocale(Locale{"ru", std::nullopt});
    EXPECT_TRUE(waitFor([&] { return text() == QString::fromUtf8("Выход"); }));
}

// Whether the text is written in Cyrillic letters.
bool cyrillic(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
}

// Qt's own texts of the export's file dialog (its buttons, the question before a file is replaced
// and that question's buttons) follow the language of the setting, from the system's translations.
TEST(LocaleScopeTest, QtsOwnDialogTextsFollowTheLanguage)
{
    ASSERT_TRUE(QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_ru.qm"))
        << "Qt's translations (Debian: qt6-translations-l10n, scripts/bootstrap installs it)";
    AppRepository settings(std::make_shared<SettingsDAO>(Database::build(tempFolder())));
    awaitTask(settings.load());
    LocaleScope scope(settings, std::make_shared<AppLocalization>());
    // The save button of a file dialog, the replace question and its Yes and No.
    const auto texts = [] {
        QFileDialog dialog;
        // A native dialog would have no Qt button box to search for the save button.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        QStringList found;
        for (const QDialogButtonBox* buttons : dialog.findChildren<QDialogButtonBox*>())
            if (const QPushButton* save = buttons->button(QDialogButtonBox::Save))
                found.push_back(save->text());
        // The source text is the lookup key together with the class name, so it must match Qt's
        // own wording to the letter to be translated.
        found.push_back(QFileDialog::tr("%1 already exists.\nDo you want to replace it?"));
        QMessageBox question(QMessageBox::Warning, "", "", QMessageBox::Yes | QMessageBox::No);
        found.push_back(question.button(QMessageBox::Yes)->text());
        found.push_back(question.button(QMessageBox::No)->text());
        return found;
    };
    // Russian and non-Russian take turns, so each step has to change the texts. German, for which
    // the application has no texts, must leave no Cyrillic behind.
    for (const auto& [locale, russian] : {std::pair{Locale{"ru", std::nullopt}, true}, {Locale{"en", std::nullopt}, false},
                                          {Locale{"ru", std::string("RU")}, true}, {Locale{"de", std::nullopt}, false}}) {
        SCOPED_TRACE(locale.serialize());
        settings.setLocale(locale);
        const QStringList shown = texts();
        // Save, the question, Yes and No make four. Without this check a save button that was not
        // found would go unnoticed, as the loop below would just have less to compare.
        ASSERT_EQ(shown.size(), 4) << shown.join(" | ").toStdString();
        for (const QString& text : shown)
            EXPECT_EQ(cyrillic(text), russian) << text.toStdString();
    }
}

} // namespace
} // namespace vandrel::test
