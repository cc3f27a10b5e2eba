/*
 * Compares three ways of handing out objects made by a builder function: a new one at each
 * request, one kept by the provider after the first non-null result, and one per type kept in a
 * registry that several providers share. The tests count the runs of the function and compare
 * pointers, which shows whether a request built something or returned what was already there.
 */
#include "core/di/di_provider_builder.h"

#include <gtest/gtest.h>

#include <memory>

namespace vandrel {
namespace {

struct Service {
    int id = 0;
};
struct OtherService {};

// Counts how often a builder function ran.
struct Made {
    int count = 0;
    // The returned function captures this, so the Made object must stay where it is and outlive
    // the providers using it. Functions taken from the same Made share one count, and ids start at
    // 1 because the count is raised first.
    DiBuilderFunction<Service> function()
    {
        return [this] {
            auto service = std::make_shared<Service>();
            service->id = ++count;
            return service;
        };
    }
};

TEST(DiProviderBuilders, FactoryMakesANewObjectAtEveryRequest)
{
    Made made;
    DiProviderFactoryBuilder<Service> factory(made.function());
    auto first = factory.get();
    auto second = factory.get();
    EXPECT_NE(first, second);
    EXPECT_EQ(made.count, 2);
}

TEST(DiProviderBuilders, LazyMakesOneObjectAtTheFirstRequest)
{
    Made made;
    DiProviderBuilder<Service> lazy(made.function());
    EXPECT_EQ(made.count, 0);
    auto first = lazy.get();
    EXPECT_EQ(lazy.get(), first);
    EXPECT_EQ(made.count, 1);
}

TEST(DiProviderBuilders, LazyRunsAgainWhileItsFunctionGaveNothing)
{
    int runs = 0;
    // Runs 1 and 2 give null and are not kept; run 3 gives an object, and the fourth request
    // returns it without another run.
    DiProviderBuilder<Service> lazy([&]() -> std::shared_ptr<Service> {
        ++runs;
        return runs < 3 ? nullptr : std::make_shared<Service>();
    });
    EXPECT_EQ(lazy.get(), nullptr);
    EXPECT_EQ(lazy.get(), nullptr);
    auto third = lazy.get();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(lazy.get(), third);
    EXPECT_EQ(runs, 3);
}

TEST(DiProviderBuilders, SingletonsAreOnePerTypeWithinOneWindow)
{
    SingletonRegistry window;
    Made made;
    DiProviderSingletonBuilder<Service> one(window, made.function());
    DiProviderSingletonBuilder<Service> another(window, made.function());
    DiProviderSingletonBuilder<OtherService> other(window, [] { return std::make_shared<OtherService>(); });

    auto first = one.get();
    EXPECT_EQ(another.get(), first);
    EXPECT_EQ(one.get(), first);
    EXPECT_EQ(made.count, 1);
    ASSERT_NE(other.get(), nullptr);
    // Two entries for three providers: one for Service, one for OtherService.
    EXPECT_EQ(window.size(), 2u);
}

TEST(DiProviderBuilders, EachWindowHasItsOwnSingletons)
{
    SingletonRegistry firstWindow, secondWindow;
    Made made;
    DiProviderSingletonBuilder<Service> inFirst(firstWindow, made.function());
    DiProviderSingletonBuilder<Service> inSecond(secondWindow, made.function());
    auto a = inFirst.get();
    auto b = inSecond.get();
    EXPECT_NE(a, b);
    EXPECT_EQ(inFirst.get(), a);
    EXPECT_EQ(inSecond.get(), b);
    EXPECT_EQ(made.count, 2);
}

TEST(DiProviderBuilders, SingletonBuiltThroughANestedBuilderKeepsTheFirstObject)
{
    SingletonRegistry window;
    Made made;
    DiProviderSingletonBuilder<Service> inner(window, made.function());
    // A builder function that itself asks the registry for T (a service that needs another).
    DiProviderSingletonBuilder<Service> outer(window, [&] {
        // This request registers the object with id 1 while the outer function is still running.
        // The outer function then returns a second Service with id 0, which loses to the one
        // already registered.
        auto registered = inner.get();
        return std::make_shared<Service>();
    });
    auto got = outer.get();
    EXPECT_EQ(got, inner.get());
    EXPECT_EQ(got->id, 1);
}

} // namespace
} // namespace vandrel
