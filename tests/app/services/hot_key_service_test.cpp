/*
 * Tests how HotKeyService maps an app operation to one system-wide key combination. The fake
 * desktop hands out numbered handles, can refuse or fail, and calls the stored callback on a
 * press, which the service turns into an event on its stream. The fixture collects these events in
 * a vector. Stream events are delivered through the microtask queue, so a test has to flush it
 * between a press and the check of what arrived.
 */
#include "app/services/hot_key_service.h"
#include "platform/microtask_queue.h"
#include "support/await_task.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace vandrel {
namespace {

// A desktop where another program holds some combinations; it counts live registrations.
class FakeGlobalHotKeys : public IGlobalHotKeys {
public:
    // Notes each attempt first, then has three outcomes: it throws when broken, answers nullopt
    // for a combination held elsewhere, or stores the callback under a new handle.
    std::optional<int> create(const HotKeyDefinition& definition, std::function<void()> onPress) override
    {
        created.push_back(definition);
        if (broken)
            throw std::runtime_error("the desktop failed");
        for (const HotKeyDefinition& taken : heldElsewhere) {
            if (taken == definition)
                return std::nullopt;
        }
        const int handle = next++;
        live.emplace(handle, std::make_pair(definition, std::move(onPress)));
        return handle;
    }
    // The handle is recorded even if the release then throws, and in that case the registration
    // stays live.
    void release(int handle) override
    {
        released.push_back(handle);
        if (handle == failRelease)
            throw std::runtime_error("release failed");
        live.erase(handle);
    }
    // A press of the combination reaches every live registration of it.
    void press(const HotKeyDefinition& definition)
    {
        for (auto& [handle, entry] : live) {
            if (entry.first == definition)
                entry.second();
        }
    }

    std::vector<HotKeyDefinition> heldElsewhere;
    std::vector<HotKeyDefinition> created;
    std::vector<int> released;
    std::map<int, std::pair<HotKeyDefinition, std::function<void()>>> live;
    // Handles start at 1, so 0 means that no release fails.
    int failRelease = 0;
    bool broken = false;
    int next = 1;
};

// The operation is the same for every item, so setting a second one in a test replaces the first.
AppHotKeyItem item(PhysicalKey key, std::optional<std::vector<AppHotKeyModifier>> modifiers)
{
    return AppHotKeyItem{key, std::move(modifiers), AppHotKeyOperation::screenshot};
}

const PhysicalKey kR = PhysicalKey::letter('R');

class HotKeyServiceTest : public testing::Test {
protected:
    // The order of these members matters. The service is built from the desktop, and the
    // subscription, which writes to the vector, comes last so that it is destroyed before the
    // vector and the service.
    std::shared_ptr<FakeGlobalHotKeys> desktop = std::make_shared<FakeGlobalHotKeys>();
    HotKeyService service{desktop};
    std::vector<AppHotKeyOperation> pressed;
    SubscriptionPtr subscription = service.hotKeyOperationStream().addListenerValue(
        Callback<void(const AppHotKeyOperation&)>([this](const AppHotKeyOperation& op) { pressed.push_back(op); }));

    bool set(const AppHotKeyItem& i) { return test::awaitTask(service.setHotKey(i)); }
};

TEST(HotKeyServiceFlags, ModifiersBecomeTheFourFlags)
{
    using M = AppHotKeyModifier;
    struct Case {
        AppHotKeyItem item;
        HotKeyDefinition expected;
    };
    // The flags after the key stand in the order alt, shift, control, meta: control with shift
    // gives false, true, true, false. An absent modifier list and an empty one mean the same.
    const Case cases[] = {
        {item(keys::printScreen, std::nullopt), {keys::printScreen, false, false, false, false}},
        {item(keys::printScreen, std::vector<M>{}), {keys::printScreen, false, false, false, false}},
        {item(kR, std::vector<M>{M::control, M::shift}), {kR, false, true, true, false}},
        {item(kR, std::vector<M>{M::alt, M::meta}), {kR, true, false, false, true}},
        // Caps Lock and Fn have no flag.
        {item(kR, std::vector<M>{M::capsLock, M::fn, M::shift}), {kR, false, true, false, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HotKeyService::definitionOf(c.item), c.expected) << c.item.toString();
}

TEST_F(HotKeyServiceTest, PressesReachTheStream)
{
    ASSERT_TRUE(set(item(keys::printScreen, std::nullopt)));
    EXPECT_TRUE(service.isRegistered(AppHotKeyOperation::screenshot));
    desktop->press({keys::printScreen});
    desktop->press({keys::printScreen});
    // Without the flush the vector would still be empty here, because a press only queues its
    // event.
    flushMicrotasks();
    EXPECT_EQ(pressed, (std::vector<AppHotKeyOperation>{AppHotKeyOperation::screenshot, AppHotKeyOperation::screenshot}));
}

TEST_F(HotKeyServiceTest, RefusedOrFailedCombinationAnswersFalseAndChangesNothing)
{
    desktop->heldElsewhere = {{keys::printScreen}};
    EXPECT_FALSE(set(item(keys::printScreen, std::nullopt)));
    EXPECT_FALSE(service.isRegistered(AppHotKeyOperation::screenshot));
    EXPECT_TRUE(desktop->live.empty());

    // The desktop now throws instead of refusing, and setHotKey must turn that into false as well,
    // not let it out.
    desktop->broken = true;
    EXPECT_FALSE(set(item(kR, std::nullopt)));
    EXPECT_FALSE(service.isRegistered(AppHotKeyOperation::screenshot));
}

TEST_F(HotKeyServiceTest, SecondCombinationReplacesAndReleasesTheFirst)
{
    ASSERT_TRUE(set(item(keys::printScreen, std::nullopt)));
    ASSERT_TRUE(set(item(kR, std::vector{AppHotKeyModifier::control})));
    // The older grab is gone: only the new combination fires.
    EXPECT_EQ(desktop->released, std::vector<int>{1});
    // Both combinations are pressed below but one event is expected, since the first grab was
    // released when the second succeeded.
    ASSERT_EQ(desktop->live.size(), 1u);
    desktop->press({keys::printScreen});
    desktop->press({kR, false, false, true, false});
    flushMicrotasks();
    EXPECT_EQ(pressed.size(), 1u);

    // A refused replacement keeps the combination the operation had.
    desktop->heldElsewhere = {{keys::f13}};
    // The refusal must leave the old grab working, so the service may let go of it only after the
    // new one has been granted. The next press of R with control raises the count from 1 to 2.
    EXPECT_FALSE(set(item(keys::f13, std::nullopt)));
    EXPECT_TRUE(service.isRegistered(AppHotKeyOperation::screenshot));
    desktop->press({kR, false, false, true, false});
    flushMicrotasks();
    EXPECT_EQ(pressed.size(), 2u);
}

TEST_F(HotKeyServiceTest, UnsetAndUnregisterAllReleaseEachHandleOnce)
{
    test::awaitTask(service.unsetHotKey(AppHotKeyOperation::screenshot)); // nothing stored: done at once
    EXPECT_TRUE(desktop->released.empty());

    ASSERT_TRUE(set(item(keys::printScreen, std::nullopt)));
    test::awaitTask(service.unsetHotKey(AppHotKeyOperation::screenshot));
    EXPECT_FALSE(service.isRegistered(AppHotKeyOperation::screenshot));
    // The operation was already unset, so this finds nothing to release and handle 1 stays in the
    // list once.
    test::awaitTask(service.unregisterAll());
    EXPECT_EQ(desktop->released, std::vector<int>{1});

    ASSERT_TRUE(set(item(keys::printScreen, std::nullopt)));
    test::awaitTask(service.unregisterAll());
    // The second registration got handle 2, as the fake does not reuse numbers.
    EXPECT_EQ(desktop->released, (std::vector<int>{1, 2}));
    EXPECT_TRUE(desktop->live.empty());
    // Presses after the release reach nobody.
    desktop->press({keys::printScreen});
    flushMicrotasks();
    EXPECT_TRUE(pressed.empty());
}

TEST_F(HotKeyServiceTest, FailingReleasePassesToTheCaller)
{
    ASSERT_TRUE(set(item(keys::printScreen, std::nullopt)));
    desktop->failRelease = 1;
    // Unlike a failure while setting, which is answered with false, a failing release is thrown to
    // the caller. Handle 1 is the one given out by the registration above.
    EXPECT_THROW(test::awaitTask(service.unregisterAll()), std::runtime_error);
    EXPECT_TRUE(service.isRegistered(AppHotKeyOperation::screenshot)) << "the table is not emptied";
}

TEST(HotKeyService, UnavailableDesktopRefusesEverything)
{
    HotKeyService service(std::make_shared<UnavailableGlobalHotKeys>());
    // With no hot-key support on the desktop the answer is a plain false, the same as for a taken
    // combination.
    EXPECT_FALSE(test::awaitTask(service.setHotKey(item(keys::printScreen, std::nullopt))));
}

} // namespace
} // namespace vandrel
