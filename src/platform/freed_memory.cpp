#include "platform/freed_memory.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <malloc.h>

#include <mutex>
#include <vector>

namespace vandrel {

namespace {

struct Keeper {
    std::function<void()> letGo;
    std::function<void()> takeBack;
};

struct Keepers {
    std::mutex mutex;
    std::vector<std::weak_ptr<Keeper>> all;

    // The keepers still registered.
    std::vector<std::shared_ptr<Keeper>> live()
    {
        std::vector<std::shared_ptr<Keeper>> alive;
        std::lock_guard lock(mutex);
        std::erase_if(all, [&alive](const std::weak_ptr<Keeper>& keeper) {
            std::shared_ptr<Keeper> one = keeper.lock();
            if (!one)
                return true;
            alive.push_back(std::move(one));
            return false;
        });
        return alive;
    }
};

Keepers& keepers()
{
    static Keepers instance;
    return instance;
}

QPointer<QTimer>& settleTimer()
{
    static QPointer<QTimer> settle;
    return settle;
}

} // namespace

void FreedMemory::setUpAtStart()
{
    mallopt(M_ARENA_MAX, 2);
    // A burst of work reuses what it freed: blocks up to a 4K screen's image come from the arenas,
    // and freeing does not give their pages back at once (under a hypervisor every page faulted in
    // again costs microseconds; five regions' images were mapped and faulted anew each time). The
    // program gives everything back itself once idle (returnSoon), so nothing stays resident longer
    // than the work that used it.
    mallopt(M_MMAP_THRESHOLD, kLargestPooledBlock);
    mallopt(M_TRIM_THRESHOLD, kKeptWhileBusy);
}

void FreedMemory::returnSoon()
{
    QPointer<QTimer>& settle = settleTimer();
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

bool FreedMemory::returnPending()
{
    const QPointer<QTimer>& settle = settleTimer();
    return settle && settle->isActive();
}

void FreedMemory::takeBack()
{
    if (QPointer<QTimer>& settle = settleTimer())
        settle->stop();
    for (const auto& keeper : keepers().live())
        if (keeper->takeBack)
            keeper->takeBack();
}

bool FreedMemory::returnNow()
{
    for (const auto& keeper : keepers().live())
        keeper->letGo();
    // Every arena, not only the main heap's top: whole free pages inside them go back as well.
    return malloc_trim(0) != 0;
}

std::shared_ptr<void> FreedMemory::addKeeper(std::function<void()> letGo, std::function<void()> takeBack)
{
    auto keeper = std::make_shared<Keeper>(Keeper{std::move(letGo), std::move(takeBack)});
    Keepers& k = keepers();
    std::lock_guard lock(k.mutex);
    k.all.push_back(keeper);
    return keeper;
}

} // namespace vandrel
