#pragma once

#include "app/services/i_app_hot_key_service.h"
#include "core/action.h"
#include "data/app_repository.h"

#include <qcoro/qcorotask.h>

#include <memory>

namespace vandrel {

// Registers the item as a system-wide hot key and, when the system took it, stores it as its
// operation's only hot key. Answers whether it did. A key the operation held before is not
// released here: callers that replace one unset it first.
class SetHotKeyAction : public ActionSync<AppHotKeyItem, QCoro::Task<bool>> {
public:
    SetHotKeyAction(std::shared_ptr<AppRepository> repository, std::shared_ptr<IAppHotKeyService> hotKeys)
        : repository_(std::move(repository)), hotKeys_(std::move(hotKeys))
    {
    }

protected:
    QCoro::Task<bool> execute(AppHotKeyItem item) override;

private:
    std::shared_ptr<AppRepository> repository_;
    std::shared_ptr<IAppHotKeyService> hotKeys_;
};

// Removes the operation's stored hot keys (storing the list), then releases its system hot key.
// Answers false.
class UnsetHotKeyAction : public ActionSync<AppHotKeyOperation, QCoro::Task<bool>> {
public:
    UnsetHotKeyAction(std::shared_ptr<AppRepository> repository, std::shared_ptr<IAppHotKeyService> hotKeys)
        : repository_(std::move(repository)), hotKeys_(std::move(hotKeys))
    {
    }

protected:
    QCoro::Task<bool> execute(AppHotKeyOperation operation) override;

private:
    std::shared_ptr<AppRepository> repository_;
    std::shared_ptr<IAppHotKeyService> hotKeys_;
};

// Releases the operation's system hot key and keeps its stored item, so the key reaches the program
// while it records a new one. Registering the stored item again (SetHotKeyAction) resumes it.
class SuspendHotKeyAction : public ActionSync<AppHotKeyOperation, QCoro::Task<void>> {
public:
    explicit SuspendHotKeyAction(std::shared_ptr<IAppHotKeyService> hotKeys) : hotKeys_(std::move(hotKeys)) {}

protected:
    QCoro::Task<void> execute(AppHotKeyOperation operation) override { return hotKeys_->unsetHotKey(operation); }

private:
    std::shared_ptr<IAppHotKeyService> hotKeys_;
};

} // namespace vandrel
