/*
 * Drives the window repository against a settings database in a temporary folder, covering stored
 * options, the focus flag and the event stream. Options are one JSON text in the settings, so a
 * second repository over the same DAO is what proves that a value came from storage and not from
 * memory. Delivery to listeners runs on queued tasks, so settle has to come between an action and
 * the check of what was heard.
 */
#include "data/window_repository.h"

#include "data_test_support.h"

namespace vandrel {
namespace {

using test::await;

class WindowRepositoryTest : public testing::Test {
protected:
    std::shared_ptr<SettingsDAO> dao = std::make_shared<SettingsDAO>(Database::build(test::tempFolder()));
    WindowRepository repository{dao};
};

TEST_F(WindowRepositoryTest, OptionsAreStoredAsJsonAndReadBack)
{
    await(repository.load());
    EXPECT_EQ(repository.winOptionsObs.value(), std::nullopt);

    const WinOptions options{.position = WinPosition(192, 108), .size = WinSize(1152, 648), .title = QString("Vandrel"),
                             .opacity = 1.0};
    await(repository.setWinOptions(options));
    EXPECT_EQ(await(dao->getSettings(AppSettings::windowOptions)), QString::fromStdString(options.toJson().dump()));

    WindowRepository fresh(dao);
    await(fresh.load());
    EXPECT_EQ(fresh.winOptionsObs.value(), options);
}

TEST_F(WindowRepositoryTest, UnreadableOptionsGiveNoneWithAReport)
{
    // None of the three is a JSON object: an array, a syntax error and a bare string. The first
    // and last do parse, so a check of syntax alone would let them through.
    for (const QString& text : {QString("[1, 2]"), QString("{broken"), QString("\"text\"")}) {
        await(dao->setSettings(AppSettings::windowOptions, text));
        WindowRepository fresh(dao);
        const std::string log = test::loggedBy([&] { await(fresh.load()); });
        EXPECT_EQ(fresh.winOptionsObs.value(), std::nullopt) << text.toStdString();
        EXPECT_FALSE(log.empty()) << text.toStdString();
    }
}

TEST_F(WindowRepositoryTest, FocusListenersHearEveryNotificationWithoutAValueChange)
{
    std::vector<bool> heard;
    auto sub = repository.focusObs.addListenerValue(Callback<void(const bool&)>([&heard](const bool& v) { heard.push_back(v); }));
    repository.focusObs.notifyListeners();
    test::settle();
    // The flag stays false, so a listener told of changes alone would hear nothing here.
    repository.focusObs.notifyListeners();
    test::settle();
    EXPECT_EQ(heard, (std::vector<bool>{false, false}));
}

TEST_F(WindowRepositoryTest, EventsWaitForTheOneListener)
{
    repository.addEvent(WindowEvent{1, "captureResult", JsonValue::object()});
    repository.addEvent(WindowEvent{2, "close", nullptr});
    test::settle();
    std::vector<std::string> heard;
    repository.eventStream().listen([&heard](const WindowEvent& e) { heard.push_back(e.methodName); });
    EXPECT_TRUE(heard.empty()) << "delivered as an immediate task, not inside listen";
    test::settle();
    repository.addEvent(WindowEvent{1, "later", nullptr});
    test::settle();
    EXPECT_EQ(heard, (std::vector<std::string>{"captureResult", "close", "later"}));
    // A second listen throws instead of replacing the first listener or sharing its events.
    EXPECT_THROW(repository.eventStream().listen([](const WindowEvent&) {}), std::logic_error);
}

} // namespace
} // namespace vandrel
