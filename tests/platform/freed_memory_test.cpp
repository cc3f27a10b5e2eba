#include "platform/freed_memory.h"
#include "support/sanitizers.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace vandrel::test {
namespace {

// Kilobytes of this process's private memory in RAM.
long residentAnonymousKb()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("RssAnon:"))
            return line.mid(8).trimmed().split(' ').front().toLong();
    return -1;
}

// What a finished piece of work on a pool thread leaves: 32 MB freed in blocks of 64 KB, each between
// two small blocks still in use, so nothing of it lies at the top of a heap.
struct Leftovers {
    std::vector<void*> pins;
    Leftovers()
    {
        std::thread worker([this] {
            std::vector<void*> blocks;
            for (int i = 0; i < 512; ++i) {
                blocks.push_back(std::malloc(64 * 1024));
                std::memset(blocks.back(), 1, 64 * 1024);
                pins.push_back(std::malloc(32));
            }
            for (void* block : blocks)
                std::free(block);
        });
        worker.join();
    }
    ~Leftovers()
    {
        for (void* pin : pins)
            std::free(pin);
    }
};

TEST(FreedMemory, WhatAFinishedWorkerFreedLeavesTheResidentMemoryOnceRequestsHaveSettled)
{
#if defined(VANDREL_TEST_ASAN) || defined(VANDREL_TEST_TSAN)
    GTEST_SKIP() << "the sanitizer's allocator stands in for the C library's";
#endif
    const long before = residentAnonymousKb();
    Leftovers work;
    const long freed = residentAnonymousKb();
    ASSERT_GT(freed - before, 24 * 1024) << "the C library keeps what was freed";

    // A burst of requests: nothing goes back while they come, all of it once they have settled.
    QElapsedTimer sinceLast;
    for (int i = 0; i < 3; ++i) {
        FreedMemory::returnSoon();
        sinceLast.start();
    }
    EXPECT_GT(residentAnonymousKb(), freed - 4 * 1024);
    ASSERT_TRUE(waitFor([&] { return residentAnonymousKb() < before + 8 * 1024; }))
        << residentAnonymousKb() - before << " KB more than before the work";
    // A coarse timer may fire up to 5% of its interval early.
    EXPECT_GE(sinceLast.elapsed(), FreedMemory::kSettleMs * 95 / 100);
}

TEST(FreedMemory, ReturningNowGivesBackWhatAFinishedWorkerFreed)
{
#if defined(VANDREL_TEST_ASAN) || defined(VANDREL_TEST_TSAN)
    GTEST_SKIP() << "the sanitizer's allocator stands in for the C library's";
#endif
    const long before = residentAnonymousKb();
    Leftovers work;
    ASSERT_GT(residentAnonymousKb() - before, 24 * 1024);
    EXPECT_TRUE(FreedMemory::returnNow());
    EXPECT_LT(residentAnonymousKb(), before + 8 * 1024);
}

// Set up as the program is: five 4K screens' images, freed and made again in one burst of work, reuse
// the first ones' memory instead of being mapped afresh; once idle it all goes back.
TEST(FreedMemory, ImagesABurstFreesServeItsNextOnesAndGoBackOnceIdle)
{
#if defined(VANDREL_TEST_ASAN) || defined(VANDREL_TEST_TSAN)
    GTEST_SKIP() << "the sanitizer's allocator stands in for the C library's";
#endif
    FreedMemory::setUpAtStart();
    constexpr std::size_t kImage = std::size_t(3840) * 2160 * 4;
    const auto makeImages = [] {
        std::vector<void*> images;
        for (int i = 0; i < 5; ++i) {
            images.push_back(std::malloc(kImage));
            std::memset(images.back(), 1, kImage);
        }
        return images;
    };
    const auto freeImages = [](const std::vector<void*>& images) {
        for (void* image : images)
            std::free(image);
    };
    const long before = residentAnonymousKb();
    freeImages(makeImages());
    const long kept = residentAnonymousKb();
    EXPECT_GT(kept - before, 150 * 1024) << "freed images stay for the next ones while work goes on";
    const std::vector<void*> again = makeImages();
    EXPECT_LT(residentAnonymousKb(), kept + 8 * 1024) << "the next images reuse the first ones' memory";
    freeImages(again);
    EXPECT_TRUE(FreedMemory::returnNow());
    EXPECT_LT(residentAnonymousKb(), before + 8 * 1024);
}

TEST(FreedMemory, AKeeperLetsGoAtEveryReturnWhileItsTokenLives)
{
    int letGo = 0;
    std::shared_ptr<void> token = FreedMemory::addKeeper([&] { ++letGo; });
    FreedMemory::returnNow();
    FreedMemory::returnNow();
    EXPECT_EQ(letGo, 2);
    token.reset();
    FreedMemory::returnNow();
    EXPECT_EQ(letGo, 2);
}

TEST(FreedMemory, AsWorkBeginsEveryKeeperTakesBackAndAReturnStillWaitingIsCalledOff)
{
    int letGo = 0, takenBack = 0;
    std::shared_ptr<void> token = FreedMemory::addKeeper([&] { ++letGo; }, [&] { ++takenBack; });
    std::shared_ptr<void> keepsOnly = FreedMemory::addKeeper([&] { ++letGo; });
    FreedMemory::returnSoon();
    ASSERT_TRUE(FreedMemory::returnPending());
    // The work begins before the requests have settled: what it is about to use stays.
    FreedMemory::takeBack();
    EXPECT_FALSE(FreedMemory::returnPending());
    EXPECT_EQ(takenBack, 1);
    EXPECT_EQ(letGo, 0);
    token.reset();
    FreedMemory::takeBack();
    EXPECT_EQ(takenBack, 1);
}

} // namespace
} // namespace vandrel::test
