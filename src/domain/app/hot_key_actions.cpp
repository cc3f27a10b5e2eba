/*
 * Each action hands its work to a free coroutine that takes the repository and the service by
 * value. The returned task therefore does not depend on the action object, which may be a
 * temporary that is gone before the task is awaited.
 */
#include "domain/app/hot_key_actions.h"

namespace vandrel {

namespace {

QCoro::Task<bool> setHotKey(std::shared_ptr<AppRepository> repository, std::shared_ptr<IAppHotKeyService> hotKeys,
                            AppHotKeyItem item)
{
    QCoro::Task<bool> registering = hotKeys->setHotKey(item);
    const bool registered = co_await registering;
    // A refused key ends here with the repository untouched, so no key is stored that the system
    // did not take.
    if (!registered)
        co_return false;
    ThreadReply<void> stored = repository->setHotKey(std::move(item));
    co_await stored;
    co_return true;
}

QCoro::Task<bool> unsetHotKey(std::shared_ptr<AppRepository> repository, std::shared_ptr<IAppHotKeyService> hotKeys,
                              AppHotKeyOperation operation)
{
    ThreadReply<void> stored = repository->unsetHotKey(operation);
    co_await stored;
    QCoro::Task<void> releasing = hotKeys->unsetHotKey(operation);
    co_await releasing;
    co_return false;
}

} // namespace

QCoro::Task<bool> SetHotKeyAction::execute(AppHotKeyItem item)
{
    return setHotKey(repository_, hotKeys_, std::move(item));
}

QCoro::Task<bool> UnsetHotKeyAction::execute(AppHotKeyOperation operation)
{
    return unsetHotKey(repository_, hotKeys_, operation);
}

} // namespace vandrel
