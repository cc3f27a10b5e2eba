/*
 * Checks three small helpers: placing a text block vertically in a box, reading an image's size,
 * and turning a value or a pending result into an observable. For the last, the observable starts
 * with the value or with none, and a completer plays the part of the slow work. Completion is
 * delivered through the microtask queue, so each result is read after a flush.
 */
#include "core/except.h"
#include "draw/extensions/future_or_extension.h"
#include "draw/extensions/image_extension.h"
#include "draw/extensions/text_align_vertical_extension.h"
#include "platform/microtask_queue.h"

#include <gtest/gtest.h>

#include <QImage>

#include <memory>
#include <string>

namespace vandrel {
namespace {

TEST(TextAlignVertical, InscribePlacesTheBlockVertically)
{
    const PlainRect box = PlainRect::fromLTWH(7, 10, 300, 50);
    const QSizeF block(100, 20);
    // The box leaves 50 - 20 = 30 units free. The alignment runs from -1 at the top to 1 at the
    // bottom, so 0.5 takes three quarters of them: 10 + 22.5 is 32.5. Left edge and width are not
    // affected.
    const std::pair<TextAlignVertical, double> cases[] = {
        {TextAlignVertical::top(), 10},
        {TextAlignVertical::center(), 25},
        {TextAlignVertical::bottom(), 40},
        {TextAlignVertical(0.5), 32.5},
    };
    for (const auto& [alignment, top] : cases) {
        const PlainRect placed = alignment.inscribe(block, box);
        EXPECT_EQ(placed, PlainRect::fromLTWH(7, top, 100, 20)) << alignment.y();
    }
    EXPECT_EQ(TextAlignVertical(), TextAlignVertical::top());
}

TEST(ImageExtension, SizeInPixels)
{
    EXPECT_EQ(imageSize(QImage(640, 480, QImage::Format_ARGB32)), QSizeF(640, 480));
    // A null image has a size of zero instead of being an error.
    EXPECT_EQ(imageSize(QImage()), QSizeF(0, 0));
}

struct Heard {
    int count = 0;
    void onChange() { ++count; }
};

TEST(FutureOrExtension, AValueAtHandIsNeverNone)
{
    auto observable = toObservable(std::string("ready"));
    // Read without a flush: a value that is already there must not wait for the queue.
    EXPECT_EQ(observable->value(), std::optional<std::string>("ready"));
}

TEST(FutureOrExtension, APendingValueArrivesWithOneNotification)
{
    auto completer = std::make_shared<ResultCompleter<int>>();
    auto observable = toObservable(ResultFuture<int>(completer));
    Heard heard;
    observable->addListener(bind<&Heard::onChange>(&heard));
    // Flushing before completion shows that a pending value stays none and doesn't notify early.
    flushMicrotasks();
    EXPECT_FALSE(observable->value().has_value());

    completer->complete(Result<int>::success(42));
    flushMicrotasks();
    EXPECT_EQ(observable->value(), std::optional<int>(42));
    EXPECT_EQ(heard.count, 1);
}

TEST(FutureOrExtension, AFailedOrCancelledValueStaysNone)
{
    for (bool fail : {true, false}) {
        auto completer = std::make_shared<ResultCompleter<int>>();
        auto observable = toObservable(ResultFuture<int>(completer));
        Heard heard;
        observable->addListener(bind<&Heard::onChange>(&heard));
        // Both outcomes end the same way for a listener: no value and no notification, so it can't
        // tell them from a value still pending.
        completer->complete(fail ? Result<int>::error(Except::expected("ShaderLoad", "shader missing"))
                                 : Result<int>::cancel());
        flushMicrotasks();
        EXPECT_FALSE(observable->value().has_value());
        EXPECT_EQ(heard.count, 0);
    }
}

TEST(FutureOrExtension, TheObservableMayBeDroppedBeforeCompletion)
{
    auto completer = std::make_shared<ResultCompleter<int>>();
    auto observable = toObservable(ResultFuture<int>(completer));
    // A weak pointer watches the observable without owning it, so after the reset it expires
    // unless the pending result holds a strong reference.
    std::weak_ptr<Observable<std::optional<int>>> watched = observable;
    observable.reset();
    EXPECT_TRUE(watched.expired()) << "the pending value must not keep the observable alive";
    // Nothing is asserted after this point; the test is that a late completion runs through
    // without touching the destroyed observable.
    completer->complete(Result<int>::success(1));
    flushMicrotasks();
}

} // namespace
} // namespace vandrel
