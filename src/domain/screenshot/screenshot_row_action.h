#pragma once

#include "core/action.h"
#include "data/screenshot_repository.h"

#include <memory>

namespace vandrel {

// A synchronous library action that changes the list at once and answers the database write.
template <class P, class Reply = ThreadReply<void>>
class ScreenshotRowAction : public ActionSync<P, Reply> {
public:
    explicit ScreenshotRowAction(std::shared_ptr<ScreenshotRepository> repository)
        : repository_(std::move(repository))
    {
    }

protected:
    std::shared_ptr<ScreenshotRepository> repository_;
};

} // namespace vandrel
