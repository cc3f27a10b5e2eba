#pragma once

#include "core/async/reply_channel.h"
#include "core/callback.h"
#include "core/di/di_provider_builder.h"
#include "data/screenshot_repository.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace vandrel {

class ScreenshotActions;

// Takes the records whose image file is gone and that hold no drawing out of the library. One such
// record seldom comes alone (a folder moved or cleaned away), so the first one found starts a sweep:
// every record's file is looked for on the shared pool, and those gone leave in batches, each one
// change of the list and one database transaction, the next batch once the last one is written,
// so the UI thread has its frames in between. A sweep ends with one line in the log for all it
// removed.
class MissingFilesSweep : public LifeTracked {
public:
    static constexpr std::size_t kBatch = 2000;

    MissingFilesSweep(DiBuilderFunction<ScreenshotRepository> repository, ScreenshotActions& actions);

    // The record's file is gone: it leaves with the next batch, and the library is swept unless a
    // sweep is under way.
    void found(const ScreenshotItemPtr& item);
    bool isSweeping() const { return sweeping_; }

private:
    void lookForOthers();
    void removeNext();

    DiBuilderFunction<ScreenshotRepository> repository_;
    ScreenshotActions& actions_;
    bool sweeping_ = false;
    std::vector<ScreenshotItemPtr> pending_;
    std::size_t removed_ = 0;
    ReplyChannelOwner replies_;
};

} // namespace vandrel
