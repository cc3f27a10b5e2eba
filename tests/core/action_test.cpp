/*
 * Checks how a call to an action becomes a Result, how errors travel inside one, and how a few
 * small helpers treat empty input. The small action classes each end their run differently: after
 * a wait, at once, or by throwing. A test calls the action, lets its body finish, flushes the
 * microtasks so that waiting futures see the outcome, and then reads the Result. The later tests
 * need no action or flush and check Result, Except and the text helpers directly.
 */
#include "core/action.h"
#include "core/extensions.h"
#include "platform/microtask_queue.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace vandrel {
namespace {

// Waits for a gate the test opens, then answers gate value + parameter.
class GatedAction : public ActionAsync<int, int> {
public:
    int runs = 0;
    // One gate serves one run. The body reads this field as it starts, so a test that wants
    // another run to wait must put in a new gate before it calls again.
    std::shared_ptr<ResultCompleter<int>> gate = std::make_shared<ResultCompleter<int>>();

protected:
    QCoro::Task<Result<int>> execute(int param) override
    {
        ++runs;
        Result<int> opened = co_await ResultFuture<int>(gate);
        // A gate completed without a value counts as 0, leaving just the parameter.
        co_return Result<int>::success(opened.value().value_or(0) + param);
    }
};

class ImmediateAction : public ActionAsyncNoParams<std::string> {
protected:
    QCoro::Task<Result<std::string>> execute() override { co_return Result<std::string>::success("now"); }
};

class ThrowingAction : public ActionAsyncNoParams<int> {
public:
    // Must be set before the call, since an empty std::function throws std::bad_function_call
    // itself.
    std::function<void()> thrower;

protected:
    QCoro::Task<Result<int>> execute() override
    {
        thrower();
        // Reached only if the thrower returns. The co_return also makes this a coroutine, so the
        // exception ends up in the task instead of leaving execute() directly.
        co_return Result<int>::success(1);
    }
};

class NotFoundExcept : public AppExcept {
public:
    NotFoundExcept() : AppExcept("NotFoundExcept", "missing") {}
};

// Returns a copy, so the Result may outlive the future. It suits futures that need only queued
// microtasks to complete, because it runs no event loop.
template <class T>
Result<T> settled(const ResultFuture<T>& f)
{
    flushMicrotasks();
    EXPECT_TRUE(f.isCompleted());
    return *f.result();
}

TEST(ActionAsync, SingleFlightSharesOneRun)
{
    auto action = std::make_shared<GatedAction>();
    auto first = action->call(1);
    auto second = action->call(100); // joins the first run, parameters ignored
    EXPECT_EQ(action->runs, 1);
    EXPECT_TRUE(action->isRunning());
    action->gate->complete(Result<int>::success(10));
    auto r1 = settled(first);
    auto r2 = settled(second);
    // 10 from the gate + 1 from the first call; a run using the second call's parameter would give
    // 110.
    EXPECT_EQ(r1.value(), 11);
    EXPECT_EQ(r2.value(), 11);
    EXPECT_FALSE(action->isRunning());

    action->gate = std::make_shared<ResultCompleter<int>>();
    auto third = action->call(2);
    EXPECT_EQ(action->runs, 2) << "a call after the run ended starts a new run";
    action->gate->complete(Result<int>::success(0));
    EXPECT_EQ(settled(third).value(), 2);
}

TEST(ActionAsync, DisposedWaiterGetsCancelOthersTheResult)
{
    auto action = std::make_shared<GatedAction>();
    auto a = action->call(1);
    auto b = action->call(1);
    // Disposing ends only this caller's wait: the shared run goes on for b.
    a.dispose();
    EXPECT_TRUE(a.result()->isCancel());
    action->gate->complete(Result<int>::success(1));
    flushMicrotasks();
    EXPECT_TRUE(a.result()->isCancel());
    ASSERT_TRUE(a.received().has_value());
    EXPECT_EQ(a.received()->value(), 2) << "the late result is stored, not passed on";
    EXPECT_EQ(settled(b).value(), 2);
}

TEST(ActionAsync, BodyThatDoesNotWaitGivesACompletedResult)
{
    auto action = std::make_shared<ImmediateAction>();
    auto f = action->call();
    // Checked without a flush, because the result must already be there when call() returns.
    EXPECT_TRUE(f.isCompleted());
    EXPECT_EQ(f.result()->value(), "now");
    EXPECT_FALSE(action->isRunning());
}

TEST(ActionAsync, ForeignErrorIsWrapped)
{
    auto action = std::make_shared<ThrowingAction>();
    action->thrower = [] { throw std::runtime_error("disk on fire"); };
    auto f = action->call();
    auto r = settled(f);
    ASSERT_TRUE(r.isError());
    const Except& e = r.except();
    // A foreign exception has no code or message of its own, so its what() text goes to debug and
    // the exception itself is kept as the source.
    EXPECT_FALSE(e.code().has_value());
    EXPECT_FALSE(e.message().has_value());
    EXPECT_EQ(e.debug(), "disk on fire");
    ASSERT_TRUE(e.source());
    EXPECT_THROW(std::rethrow_exception(e.source()), std::runtime_error);
    EXPECT_TRUE(e.stackTrace().has_value());
}

TEST(ActionAsync, ThrownExceptArrivesAsTheVeryObject)
{
    auto action = std::make_shared<ThrowingAction>();
    const Except* thrown = nullptr;
    // Keeps the exception object alive, so the address in thrown stays valid for the comparison
    // below.
    std::exception_ptr keep;
    action->thrower = [&] {
        try {
            throw NotFoundExcept();
        } catch (const Except& e) {
            thrown = &e;
            keep = std::current_exception();
            // A bare throw passes on the same object; "throw e" would copy it and cut it down to
            // Except.
            throw;
        }
    };
    auto r = settled(action->call());
    ASSERT_TRUE(r.isError());
    EXPECT_EQ(&r.except(), thrown);
    EXPECT_EQ(r.except().code(), "NotFoundExcept");
    EXPECT_NE(dynamic_cast<const NotFoundExcept*>(&r.except()), nullptr);
}

TEST(ActionAsync, AwaitingTheActionFromACoroutine)
{
    auto action = std::make_shared<GatedAction>();
    std::optional<int> got;
    // The coroutine takes what it needs as parameters, which are copied into its frame; captures
    // would stay in the lambda object.
    auto consumer = [](std::shared_ptr<GatedAction> a, std::optional<int>* out) -> QCoro::Task<void> {
        Result<int> r = co_await a->call(5);
        *out = r.value();
    };
    auto task = consumer(action, &got);
    action->gate->complete(Result<int>::success(1));
    flushMicrotasks();
    EXPECT_EQ(got, 6);
}

TEST(ActionSync, ExceptionsPass)
{
    // The synchronous kind has no Result around it: the value or the exception goes straight to
    // the caller.
    struct Half : ActionSync<int, int> {
        int execute(int v) override
        {
            if (v % 2)
                throw std::invalid_argument("odd");
            return v / 2;
        }
    } half;
    EXPECT_EQ(half(4), 2);
    EXPECT_THROW(half(3), std::invalid_argument);
}

TEST(Result, CastAndWhen)
{
    // The virtual destructor makes Base polymorphic, so the real type behind a shared_ptr can be
    // checked at run time.
    struct Base {
        virtual ~Base() = default;
    };
    struct Derived : Base {};
    auto ok = Result<std::shared_ptr<Base>>::success(std::make_shared<Derived>());
    EXPECT_TRUE(ok.cast<std::shared_ptr<Derived>>().value().has_value());
    auto other = Result<std::shared_ptr<Base>>::success(std::make_shared<Base>());
    auto cast = other.cast<std::shared_ptr<Derived>>();
    EXPECT_TRUE(cast.isSuccess());
    EXPECT_FALSE(cast.value().has_value()) << "a value of another type is dropped";
    EXPECT_TRUE(Result<int>::success(3).cast<std::string>().isSuccess());
    EXPECT_FALSE(Result<int>::success(3).cast<std::string>().value().has_value());
    EXPECT_TRUE(Result<int>::cancel().cast<double>().isCancel());
    auto err = Result<int>::error(DirectoryNotCreatedExcept());
    EXPECT_EQ(err.cast<double>().except().code(), "DirectoryNotCreatedExcept");

    // The -1 would show a success that carries no value.
    auto which = [](const Result<int>& r) {
        return r.when([] { return std::string("cancel"); }, [](const Except&) { return std::string("error"); },
                      [](const std::optional<int>& v) { return "success " + std::to_string(v.value_or(-1)); });
    };
    EXPECT_EQ(which(Result<int>::success(2)), "success 2");
    EXPECT_EQ(which(err), "error");
    EXPECT_EQ(which(Result<int>::cancel()), "cancel");
}

TEST(Except, EqualityAndText)
{
    EXPECT_EQ(Except::expected("c", "m"), Except::expected("c", "m"));
    Except plain("c", std::nullopt, nullptr, std::nullopt, std::string("m"));
    EXPECT_FALSE(plain == Except::expected("c", "m")) << "differs only in expected";
    EXPECT_EQ(plain.toString(), "Except(code: c, expected: false, message: m, debug: null, source: null)");
    DirectoryNotCreatedExcept dir;
    EXPECT_TRUE(dir.isExpected());
    EXPECT_EQ(dir.message(), "Directory not created");
}

// What a person reads of a caught error: the message, not the whole record.
TEST(Except, MessageForPeople)
{
    // The text is picked in order: the message, then the debug text, then the code.
    EXPECT_EQ(errorMessage(AppExcept("DatabaseExcept", "The database is not open")), "The database is not open");
    EXPECT_EQ(errorMessage(Except(std::string("c"), std::string("disk on fire"), nullptr, std::nullopt)), "disk on fire");
    EXPECT_EQ(errorMessage(Except(std::string("c"), std::nullopt, nullptr, std::nullopt)), "c");
    EXPECT_EQ(errorMessage(std::runtime_error("no room")), "no room");
    EXPECT_EQ(errorMessage(std::make_exception_ptr(AppExcept("FileExcept", "Cannot read a.png"))), "Cannot read a.png");
    EXPECT_EQ(errorMessage(std::make_exception_ptr(std::string("plain text"))), "plain text");
}

TEST(Extensions, CapAndLet)
{
    EXPECT_EQ(cap(QString("ab")), "Ab");
    EXPECT_EQ(cap(QString("a")), "A");
    EXPECT_EQ(cap(QString("")), "");
    EXPECT_EQ(cap(std::string("hello world")), "Hello world");
    EXPECT_EQ(let(std::optional<int>(2), [](int v) { return v * 3; }), 6);
    // An empty optional stays empty, where 2 above becomes 6.
    EXPECT_FALSE(let(std::optional<int>(), [](int v) { return v * 3; }).has_value());
}

} // namespace
} // namespace vandrel
