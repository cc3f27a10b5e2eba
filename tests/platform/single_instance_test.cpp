#include "platform/single_instance.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QUuid>

namespace vandrel::test {
namespace {

TEST(SingleInstance, SecondClaimAsksTheFirstToActivate)
{
    const QString name = "vandrel-test-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    SingleInstance first(name);
    ASSERT_EQ(first.claim(), SingleInstance::Claim::primary);
    int activations = 0;
    QObject::connect(&first, &SingleInstance::activateRequested, [&] { ++activations; });

    SingleInstance second(name);
    EXPECT_EQ(second.claim(), SingleInstance::Claim::secondary);
    EXPECT_TRUE(waitFor([&] { return activations == 1; }));

    // Once the first lets go, the name is free at once (nothing is left behind).
    first.release();
    SingleInstance third(name);
    EXPECT_EQ(third.claim(), SingleInstance::Claim::primary);
}

} // namespace
} // namespace vandrel::test
