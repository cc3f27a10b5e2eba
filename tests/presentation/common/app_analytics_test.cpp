/*
 * Follows an app event from the typed event call through the fan-out to two recording back ends,
 * then checks the parameter mapper and the brush type names directly. The recorders keep what they
 * are handed, so the name, parameters and target systems can be compared exactly. The mapper and
 * name checks need no back end.
 */
#include "analytics_base/analytics.h"
#include "presentation/common/app_analytics.h"
#include "presentation/common/brush_type_names.h"
#include "presentation/common/app_localization.h"
#include "support/qt_printers.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vandrel {
namespace {

// Keeps events in order of arrival. Nothing is awaited inside the coroutine, so an event is stored
// as soon as its body runs.
class RecordingSystem : public IAnalyticsSystem {
public:
    std::vector<AnalyticsEvent> events;
    QCoro::Task<void> trackEvent(AnalyticsEvent event) override
    {
        events.push_back(std::move(event));
        co_return;
    }
};

TEST(AppAnalytics, AppOpenGoesToBothBackEnds)
{
    auto fanOut = std::make_shared<Analytics>();
    auto sentry = std::make_shared<RecordingSystem>();
    auto firebase = std::make_shared<RecordingSystem>();
    fanOut->add(AppAnalyticsSystem::sentry, sentry);
    fanOut->add(AppAnalyticsSystem::firebase, firebase);
    AppAnalytics tracker(fanOut);
    tracker.events().appOpen();
    // Both recorders must have an event before the loop indexes into them. The loop then wants
    // exactly one each, so a doubled delivery fails.
    ASSERT_TRUE(test::waitFor([&] { return !sentry->events.empty() && !firebase->events.empty(); }));
    for (const auto& system : {sentry, firebase}) {
        ASSERT_EQ(system->events.size(), 1u);
        EXPECT_EQ(system->events[0].name, "AppOpen");
        EXPECT_EQ(system->events[0].parameters, JsonValue::object());
        EXPECT_EQ(system->events[0].systems,
                  (std::set<AppAnalyticsSystem>{AppAnalyticsSystem::sentry, AppAnalyticsSystem::firebase}));
    }
}

TEST(AppAnalytics, ParametersDropWhatHasNoValue)
{
    const AnalyticsEventMapper mapper;
    const JsonValue input = JsonValue::parse(R"({"a": 1, "b": null, "c": [1, null], "e": {"f": "text", "g": null}})");
    // Nulls go from objects at both levels, but the null inside the list stays, which keeps the
    // list's length and positions.
    EXPECT_EQ(mapper.convertMap(input), JsonValue::parse(R"({"a": 1, "c": [1, null], "e": {"f": "text"}})"));
    EXPECT_EQ(mapper.convertMap(input).begin().key(), "a");
    EXPECT_EQ(AnalyticsEventMapper::exceptionValue(std::runtime_error("disk full")), JsonValue("disk full"));
}

TEST(BrushTypeNames, TranslatedNeverClassNames)
{
    AppLocalization localization;
    const Translation& ru = localization.setLocale(Locale{"ru", std::nullopt});
    EXPECT_EQ(brushTypeName(ru, BrushType::linearGradient), QString::fromUtf8("Линейный градиент"));
    EXPECT_EQ(brushTypeName(ru, BrushType::color), QString::fromUtf8("Цвет"));
    const Translation& en = localization.setLocale(Locale{"en", std::nullopt});
    EXPECT_EQ(brushTypeName(en, BrushType::sweepGradient), "Sweep gradient");
    // A mesh gradient has no name of its own here and shows the general word.
    EXPECT_EQ(brushTypeName(en, BrushType::meshGradient), "Gradient");
    EXPECT_EQ(brushTypeName(en, BrushType::none), "None");
}

} // namespace
} // namespace vandrel
