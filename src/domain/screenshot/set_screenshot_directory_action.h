#pragma once

#include "core/action.h"
#include "core/di/di_provider_builder.h"
#include "data/app_repository.h"

namespace vandrel {

// Stores the chosen screenshot folder without waiting for the write; new files go there from the
// next start.
class SetScreenshotDirectoryAction : public ActionSync<QString, void> {
public:
    explicit SetScreenshotDirectoryAction(DiBuilderFunction<AppRepository> repository)
        : repository_(std::move(repository))
    {
    }

protected:
    void execute(QString path) override { repository_()->setScreenshotDirectory(std::move(path)); }

private:
    DiBuilderFunction<AppRepository> repository_;
};

} // namespace vandrel
