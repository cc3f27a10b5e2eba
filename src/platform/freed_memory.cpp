#include "platform/freed_memory.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <malloc.h>

#include <mutex>
#include <vector>

namespace vandrel {

namespace {

struct Keepers {
    std::mutex mutex;
    std::vector<std::weak_ptr<std::function<void()>>> all;
};

Keepers& keepers()
{
    static Keepers instance;
    return instance;
}

} // namespace

void FreedMemory::setUpAtStart()
{
    mallopt(M_ARENA_MAX, 2);
}

void FreedMemory::returnSoon()
{
    static QPointer<QTimer> settle;
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) {
        returnNow();
        return;
    }
    if (!settle) {
        settle = new QTimer(application);
        settle->setSingleShot(true);
        settle->setInterval(kSettleMs);
        QObject::connect(settle, &QTimer::timeout, application, [] { returnNow(); });
    }
    settle->start();
}

bool FreedMemory::returnNow()
{
    std::vector<std::shared_ptr<std::function<void()>>> live;
    {
        Keepers& k = keepers();
        std::lock_guard lock(k.mutex);
        std::erase_if(k.all, [&live](const std::weak_ptr<std::function<void()>>& keeper) {
            std::shared_ptr<std::function<void()>> alive = keeper.lock();
            if (!alive)
                return true;
            live.push_back(std::move(alive));
            return false;
        });
    }
    for (const auto& letGo : live)
        (*letGo)();
    // Every arena, not only the main heap's top: whole free pages inside them go back as well.
    return malloc_trim(0) != 0;
}

std::shared_ptr<void> FreedMemory::addKeeper(std::function<void()> letGo)
{
    auto keeper = std::make_shared<std::function<void()>>(std::move(letGo));
    Keepers& k = keepers();
    std::lock_guard lock(k.mutex);
    k.all.push_back(keeper);
    return keeper;
}

} // namespace vandrel
