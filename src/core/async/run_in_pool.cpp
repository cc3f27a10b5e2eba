#include "core/async/run_in_pool.h"

#include <QThreadPool>

namespace vandrel::detail {

void startInPool(std::function<void()> job)
{
    QThreadPool::globalInstance()->start(std::move(job));
}

} // namespace vandrel::detail
