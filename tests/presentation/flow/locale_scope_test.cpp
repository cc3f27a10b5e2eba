#include "data/app_repository.h"
#include "data/database.h"
#include "data/settings_dao.h"
#include "presentation/flow/locale_scope.h"
#include "core/views/rebuildable_view.h"
#include "support/await_task.h"

#include <gtest/gtest.h>

#include <QLabel>

namespace vandrel::test {
namespace {

TEST(LocaleScopeTest, TheTextsFollowTheLocaleSetting)
{
    AppRepository settings(std::make_shared<SettingsDAO>(Database::build(tempFolder())));
    awaitTask(settings.load());
    settings.setLocale(Locale{"ru", std::nullopt});
    auto label = std::make_unique<BuilderView>([](QWidget* context) {
        return std::make_unique<QLabel>(tr(context).tray.exit);
    });
    BuilderView* reader = label.get();
    LocaleScope scope(settings, std::make_shared<AppLocalization>(), std::move(label));
    scope.show();
    reader->ensureBuilt();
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

} // namespace
} // namespace vandrel::test
