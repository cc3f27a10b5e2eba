#pragma once

#include "data/app_repository.h"
#include "data/database.h"
#include "data/screenshot_dao.h"
#include "data/screenshot_repository.h"
#include "data/settings_dao.h"
#include "domain/screenshot/screenshot_actions.h"
#include "screen_capture/screen_capture_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <memory>
#include <stdexcept>

namespace vandrel::bench {

// A screenshot library in a temporary folder, with the screenshot actions over it.
struct ScreenshotLibrary {
    QTemporaryDir root;
    std::shared_ptr<Database> database = Database::build(root.path() + "/db");
    std::shared_ptr<ScreenshotRepository> repository =
        std::make_shared<ScreenshotRepository>(std::make_shared<ScreenshotDAO>(database));
    std::shared_ptr<AppRepository> appRepository = std::make_shared<AppRepository>(std::make_shared<SettingsDAO>(database));
    std::shared_ptr<ScreenCapture> front = std::make_shared<ScreenCapture>();
    std::shared_ptr<IScreenCaptureService> captureService = std::make_shared<ScreenCaptureService>(*front);
    ScreenshotActions actions{[this] { return repository; }, [this] { return captureService; },
                              [] { return std::shared_ptr<IWindowService>(); }, [this] { return appRepository; },
                              [this] { return front; }};

    ScreenshotLibrary() { repository->directoryObs.setValue(folder()); }

    QString folder() const { return root.path() + "/library"; }

    // Saves and waits, asleep until an event comes (a wait bounded in time would return at once when
    // no event is there, and spin on a core the save needs); throws when the save fails.
    void save(SaveScreenshotsActionParams params)
    {
        auto future = actions.saveScreenshots()->call(std::move(params));
        while (!future.isCompleted())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (!future.result()->isSuccess())
            throw std::runtime_error("the save failed");
    }
    // Empties the folder between runs.
    void clear() { QDir(folder()).removeRecursively(); }
};

} // namespace vandrel::bench
