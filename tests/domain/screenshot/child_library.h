#pragma once

#include "data/app_repository.h"
#include "data/screenshot_repository.h"
#include "domain/screenshot/screenshot_actions.h"

#include <memory>

namespace vandrel::test {

// The library of a test child process: the database in <folder>/db, screenshots in <folder>/shots,
// and the screenshot actions over them.
struct ChildLibrary {
    explicit ChildLibrary(const QString& folder)
        : database(Database::build(folder + "/db")),
          repository(std::make_shared<ScreenshotRepository>(std::make_shared<ScreenshotDAO>(database))),
          appRepository(std::make_shared<AppRepository>(std::make_shared<SettingsDAO>(database))),
          actions([this] { return repository; }, [] { return std::shared_ptr<IScreenCaptureService>(); },
                  [] { return std::shared_ptr<IWindowService>(); }, [this] { return appRepository; },
                  [] { return std::shared_ptr<ScreenCapture>(); })
    {
        repository->directoryObs.setValue(folder + "/shots");
    }

    std::shared_ptr<Database> database;
    std::shared_ptr<ScreenshotRepository> repository;
    std::shared_ptr<AppRepository> appRepository;
    ScreenshotActions actions;
};

} // namespace vandrel::test
