/*
 * Checks how application settings travel between the database and the observables of the
 * repository. The fixture shares one DAO with the repository, so a test can write rows before
 * load() or read them back after a setter. Database work gives a reply that has to be awaited
 * before its result can be relied on. Further cases cover rows that cannot be read, the
 * replacement of hot keys and a write that fails.
 */
#include "data/app_repository.h"
#include "data/settings_dao.h"

#include "data_test_support.h"

namespace vandrel {
namespace {

using test::await;

class AppRepositoryTest : public testing::Test {
protected:
    // The order of these three members matters: the folder is needed to build the database, and
    // the DAO to build the repository.
    QString folder = test::tempFolder();
    std::shared_ptr<SettingsDAO> dao = std::make_shared<SettingsDAO>(Database::build(folder));
    AppRepository repository{dao};

    // Waits for the write, so the row is in place before a following load().
    void put(AppSettings key, const QString& value) { await(dao->setSettings(key, value)); }
    // Reads the row through the DAO, not the observables, so a setter that changed only its
    // observable would be caught.
    std::optional<QString> stored(AppSettings key) { return await(dao->getSettings(key)); }
};

// Has no modifiers, which the JSON text writes as null, and its key 0x70046 appears there in
// decimal as 458822. Both keys share one operation, so that setting one must replace the other.
const AppHotKeyItem kPrint{PhysicalKey{0x70046}, std::nullopt, AppHotKeyOperation::screenshot};
const AppHotKeyItem kCtrlP{PhysicalKey::letter('P'), std::vector{AppHotKeyModifier::control},
                           AppHotKeyOperation::screenshot};

TEST_F(AppRepositoryTest, AnEmptyTableGivesTheDefaults)
{
    await(repository.load());
    EXPECT_EQ(repository.themeObs.value(), AppThemeType::system);
    EXPECT_EQ(repository.localeObs.value(), AppRepository::platformLocale());
    EXPECT_EQ(repository.tempDirectoryObs.value(), std::nullopt);
    EXPECT_EQ(repository.screenshotDirectoryObs.value(), std::nullopt);
    EXPECT_EQ(repository.layoutConfigurationObs.value(), std::nullopt);
    EXPECT_TRUE(repository.hotKeysObs.isEmpty());
    EXPECT_TRUE(repository.cursorShowObs.value());
}

TEST_F(AppRepositoryTest, StoredSettingsLoadIntoTheObservables)
{
    put(AppSettings::theme, "dark");
    put(AppSettings::locale, "de_AT");
    put(AppSettings::tempDirectory, "/tmp/vandrel");
    put(AppSettings::screenshotDirectory, "/home/u/Pictures");
    put(AppSettings::layoutConfiguration, R"({"root":{"panels":[]}})");
    // The text comes from listToJson(), so loading it back also checks that writing and reading
    // agree.
    put(AppSettings::hotKeys, QString::fromStdString(AppHotKeyItem::listToJson({kCtrlP}).dump()));
    await(repository.load());
    EXPECT_EQ(repository.themeObs.value(), AppThemeType::dark);
    EXPECT_EQ(repository.localeObs.value(), (Locale{"de", "AT"}));
    EXPECT_EQ(repository.tempDirectoryObs.value(), QString("/tmp/vandrel"));
    EXPECT_EQ(repository.screenshotDirectoryObs.value(), QString("/home/u/Pictures"));
    EXPECT_EQ(repository.layoutConfigurationObs.value(), std::string(R"({"root":{"panels":[]}})"));
    EXPECT_EQ(repository.hotKeysObs.items(), std::vector{kCtrlP});
}

TEST_F(AppRepositoryTest, LocaleTextsSplitAtUnderscoreOrHyphen)
{
    const std::vector<std::pair<QString, Locale>> cases = {
        {"pt_BR", {"pt", "BR"}}, {"pt-BR", {"pt", "BR"}}, {"ru", {"ru", std::nullopt}}};
    for (const auto& [text, locale] : cases) {
        put(AppSettings::locale, text);
        // The same repository loads once per case, so each load has to replace the locale of the
        // one before. After "pt-BR", the text "ru" must leave no country behind.
        await(repository.load());
        EXPECT_EQ(repository.localeObs.value(), locale) << text.toStdString();
    }
}

struct SetterCase {
    // Becomes part of the test's name, so it must be unique in the table and made of letters and
    // digits only.
    const char* name;
    // Hands back the reply of the setter, so the test can wait for the write before it reads the
    // row.
    std::function<ThreadReply<void>(AppRepository&)> set;
    AppSettings key;
    QString text;
};

class AppRepositorySetter : public AppRepositoryTest, public testing::WithParamInterface<SetterCase> {};

TEST_P(AppRepositorySetter, WritesItsRow)
{
    const SetterCase& c = GetParam();
    await(c.set(repository));
    EXPECT_EQ(stored(c.key), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, AppRepositorySetter,
    testing::Values(
        SetterCase{"Theme", [](AppRepository& r) { return r.setTheme(AppThemeType::dark); }, AppSettings::theme, "dark"},
        SetterCase{"Locale", [](AppRepository& r) { return r.setLocale(Locale{"en", "US"}); }, AppSettings::locale,
                   "en_US"},
        SetterCase{"TempDirectory", [](AppRepository& r) { return r.setTempDirectory("/tmp/a b"); },
                   AppSettings::tempDirectory, "/tmp/a b"},
        SetterCase{"ScreenshotDirectory", [](AppRepository& r) { return r.setScreenshotDirectory("/p"); },
                   AppSettings::screenshotDirectory, "/p"},
        SetterCase{"Layout", [](AppRepository& r) { return r.setLayoutConfiguration(R"({"a":1})"); },
                   AppSettings::layoutConfiguration, R"({"a":1})"},
        SetterCase{"HotKey", [](AppRepository& r) { return r.setHotKey(kPrint); }, AppSettings::hotKeys,
                   R"([{"key":458822,"modifiers":null,"operation":"screenshot"}])"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppRepositoryTest, ASetterChangesItsObservableBeforeTheWrite)
{
    auto write = repository.setTheme(AppThemeType::light);
    // Read before the write is awaited: the observable changes inside setTheme() itself and does
    // not wait for the database.
    EXPECT_EQ(repository.themeObs.peek(), AppThemeType::light);
    EXPECT_FALSE(write.isDone()) << "the write goes to the database thread";
    await(std::move(write));
    EXPECT_EQ(stored(AppSettings::theme), QString("light"));
}

TEST_F(AppRepositoryTest, OneHotKeyPerOperationTheNewOneLast)
{
    await(repository.setHotKey(kPrint));
    // Another key for the same operation, so it takes the place of kPrint instead of joining it,
    // in the observable as well as in the row.
    await(repository.setHotKey(kCtrlP));
    EXPECT_EQ(repository.hotKeysObs.items(), std::vector{kCtrlP});
    EXPECT_EQ(stored(AppSettings::hotKeys), QString::fromStdString(AppHotKeyItem::listToJson({kCtrlP}).dump()));

    await(repository.unsetHotKey(AppHotKeyOperation::screenshot));
    EXPECT_TRUE(repository.hotKeysObs.isEmpty());
    // Removing the last hot key leaves an empty list in the row; the row itself is not deleted.
    EXPECT_EQ(stored(AppSettings::hotKeys), QString("[]"));
}

TEST_F(AppRepositoryTest, AnUpdateOfTheSameShortVersionNotifiesNobody)
{
    int notified = 0;
    auto sub = repository.updateInfoObs.addListener(VoidCallback([&notified] { ++notified; }));
    UpdateInfo first{"100", "1.1.0", QDateTime::currentDateTime(), "https://x/1", "linux"};
    UpdateInfo again = first;
    // Only version differs now; the short version "1.1.0" is the same. The update is dropped as a
    // whole, so the stored version stays "100".
    again.version = "101";
    repository.setUpdateInfo(first);
    // Settling after each call keeps the changes apart, so a count of 1 cannot come from two
    // changes reported together.
    test::settle();
    repository.setUpdateInfo(again);
    test::settle();
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(repository.updateInfoObs.value()->version, QString("100"));
    // Clearing the update counts as a change and notifies, unlike the repeated short version.
    repository.setUpdateInfo(std::nullopt);
    test::settle();
    EXPECT_EQ(notified, 2);
}

struct BadCase {
    const char* name;
    AppSettings key;
    QString text;
};

class AppRepositoryBadSetting : public AppRepositoryTest, public testing::WithParamInterface<BadCase> {};

TEST_P(AppRepositoryBadSetting, FallsBackToItsDefaultWithAReport)
{
    put(GetParam().key, GetParam().text);
    put(AppSettings::screenshotDirectory, "/later/setting");
    // The load is awaited inside the capture, so the reports made while the rows are read end up
    // in the log.
    const std::string log = test::loggedBy([&] { await(repository.load()); });
    EXPECT_FALSE(log.empty());
    // All three defaults are checked in every case, though only one of the settings had a bad row.
    // This also shows that the bad row did not spill over into the others.
    EXPECT_EQ(repository.themeObs.value(), AppThemeType::system);
    EXPECT_EQ(repository.layoutConfigurationObs.value(), std::nullopt);
    EXPECT_TRUE(repository.hotKeysObs.isEmpty());
    EXPECT_EQ(repository.screenshotDirectoryObs.value(), QString("/later/setting")) << "the load went on";
}

// Theme names are matched by exact case: "dark" loads, "Dark" does not. The hot key cases fail at
// different depths: text that is no JSON, JSON that is not a list, and a list whose only item is
// unusable.
INSTANTIATE_TEST_SUITE_P(Settings, AppRepositoryBadSetting,
                         testing::Values(BadCase{"ThemeCase", AppSettings::theme, "Dark"},
                                         BadCase{"ThemeUnknown", AppSettings::theme, "blue"},
                                         BadCase{"LayoutNotJson", AppSettings::layoutConfiguration, "{broken"},
                                         BadCase{"HotKeysNotJson", AppSettings::hotKeys, "[{"},
                                         BadCase{"HotKeysNotAList", AppSettings::hotKeys, R"({"key":1})"},
                                         BadCase{"HotKeyItemBad", AppSettings::hotKeys, R"([{"key":"x"}])"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppRepositoryTest, ABadHotKeyItemIsSkippedAndTheOthersKept)
{
    // The first item has a text where the key number belongs; the second is kPrint. A bad item
    // costs only itself, whereas text that is no list loses all the hot keys.
    put(AppSettings::hotKeys,
        R"([{"key":"nope","operation":"screenshot"},{"key":458822,"modifiers":null,"operation":"screenshot"}])");
    await(repository.load());
    EXPECT_EQ(repository.hotKeysObs.items(), std::vector{kPrint});
}

TEST(AppRepository, AFailedWriteKeepsTheNewValueAndIsLogged)
{
    const QString folder = test::tempFolder();
    // Has to come before the database is built on this folder, so that the later write fails.
    test::blockDatabase(folder);
    AppRepository repository(std::make_shared<SettingsDAO>(Database::build(folder)));
    std::string log = test::loggedBy([&] {
        auto write = repository.setTheme(AppThemeType::dark); // nobody awaits it
        // The wait is inside the capture because the failure is reported only when the write ends.
        // Leaving earlier could miss the message.
        test::waitFor([&] { return write.isDone(); });
    });
    // A failed write does not roll the observable back, so the value in use can differ from the
    // stored one.
    EXPECT_EQ(repository.themeObs.value(), AppThemeType::dark);
    EXPECT_NE(log.find("\"theme\" was not stored"), std::string::npos) << log;
}

} // namespace
} // namespace vandrel
