#pragma once

#include "core/action.h"
#include "core/di/di_provider_builder.h"
#include "core/observable_value.h"
#include "data/app_repository.h"
#include "data/preview_worker.h"
#include "data/screenshot_repository.h"
#include "domain/screenshot/missing_files_sweep.h"
#include "domain/screenshot/screenshot_action_params.h"

#include <functional>
#include <memory>
#include <vector>

namespace vandrel {

class ScreenshotActions;

// The one preview maker of a window: clears an item's preview, asks the window's preview worker for
// a new one and stores the answer in the library. A preview that fails leaves the item in the
// library with no preview and notes why in the repository's preview problems (a later request tries
// again), unless the item has no document and its file is gone: then the item leaves the library,
// with every other such item (MissingFilesSweep).
class MakePreviewScreenshotsAction : public ActionSync<MakePreviewScreenshotsActionParams, void>, public LifeTracked {
public:
    MakePreviewScreenshotsAction(DiBuilderFunction<ScreenshotRepository> screenshotRepository,
                                 DiBuilderFunction<AppRepository> appRepository, ScreenshotActions& actions,
                                 std::function<QString()> appName);

    // Source paths with a request in flight.
    const std::vector<QString>& pendingPaths() const { return pendingPaths_; }
    // Every request, as it goes to the worker.
    ObservableValue<PreviewRequest>& requests() { return requests_; }
    const MissingFilesSweep& missingFiles() const { return missingFiles_; }

protected:
    // Returns at once; the work goes on and nobody waits for it.
    void execute(MakePreviewScreenshotsActionParams params) override;

private:
    // Asks for the previews of items[index..] one after the other, each after its cleared preview
    // has been written.
    void requestFrom(std::shared_ptr<const std::vector<ScreenshotItemPtr>> items, std::size_t index);
    void failRequest(const QString& path, const std::exception_ptr& error);
    void onReply(const std::string& text);
    void dropPending(const QString& path);

    DiBuilderFunction<ScreenshotRepository> screenshotRepository_;
    DiBuilderFunction<AppRepository> appRepository_;
    ScreenshotActions& actions_;
    std::function<QString()> appName_;
    MissingFilesSweep missingFiles_;
    std::vector<QString> pendingPaths_;
    ObservableValue<PreviewRequest> requests_;
    ReplyChannelOwner replies_;
    PreviewWorker worker_;
};

} // namespace vandrel
