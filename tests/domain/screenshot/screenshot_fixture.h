/*
 * Builds the real screenshot library, from database to actions, over a temporary folder, and
 * replaces only the capture platform with a fake. A test fills the fake's public fields, runs an
 * action, reads its outcome through resultOf and then checks the files in the library folder. The
 * actions reach the repository and the services through callbacks that read the fixture's pointers
 * at the time of the call. SetUp connects the fake and sets both folders before a test body runs.
 */
#pragma once

#include "data/app_repository.h"
#include "data/png_writer.h"
#include "data/screenshot_repository.h"
#include "domain/screenshot/screenshot_actions.h"
#include "screen_capture/screen_capture_service.h"

#include "data_test_support.h"

#include <QDir>
#include <QFile>
#include <QImage>

namespace vandrel::test {

// A capture platform that answers what the test put into it.
class FakeCapturePlatform : public ScreenCapturePlatform {
public:
    std::vector<DisplayInfo> displays;
    QImage image;
    MousePosition pointer;
    bool moves = true;
    // Makes the permission check throw instead of answering false.
    bool permissionFails = false;
    std::vector<MousePosition> moved;

    std::vector<DisplayInfo> getDisplayInfoList() override { return displays; }
    // The same image is answered whichever displays are asked for.
    QImage captureScreen(const std::vector<DisplayInfo>&) override { return image; }
    MousePosition getMousePosition() override { return pointer; }
    bool setMousePosition(std::int64_t x, std::int64_t y) override
    {
        // The position is recorded before the answer, so a refused move shows up in moved too.
        moved.push_back({x, y});
        return moves;
    }
    bool checkScreenCapturePermission() override
    {
        if (permissionFails)
            throw std::runtime_error("no capture here");
        return true;
    }
};

// A window's library over a database in a temporary folder, with its screenshot actions.
class ScreenshotFixture : public testing::Test {
protected:
    // Members are initialised in the order they are declared and each builds on earlier ones, so
    // root must stay first and the database above its users.
    QString root = tempFolder();
    QString library = root + "/library";
    std::shared_ptr<Database> database = Database::build(root + "/db");
    std::shared_ptr<ScreenshotDAO> screenshotDao = std::make_shared<ScreenshotDAO>(database);
    std::shared_ptr<ScreenshotRepository> repository = std::make_shared<ScreenshotRepository>(screenshotDao);
    std::shared_ptr<AppRepository> appRepository =
        std::make_shared<AppRepository>(std::make_shared<SettingsDAO>(database));
    std::shared_ptr<FakeCapturePlatform> capture = std::make_shared<FakeCapturePlatform>();
    std::shared_ptr<ScreenCapture> front = std::make_shared<ScreenCapture>();
    std::shared_ptr<IScreenCaptureService> captureService = std::make_shared<ScreenCaptureService>(*front);
    std::unique_ptr<ScreenshotActions> actions = std::make_unique<ScreenshotActions>(
        [this] { return repository; }, [this] { return captureService; },
        [] { return std::shared_ptr<IWindowService>(); }, [this] { return appRepository; }, [this] { return front; });

    QString temp = root + "/tmp";

    void SetUp() override
    {
        front->setPlatform(capture);
        repository->directoryObs.setValue(library);
        appRepository->tempDirectoryObs.setValue(temp);
    }

    static QImage pattern(int width, int height)
    {
        // Every pixel depends on its place; the product is taken before the mask, so x = 40 gives
        // red 280 & 255 = 24.
        QImage image(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, qRgb(x * 7 & 255, y * 3 & 255, (x ^ y) & 255));
        return image;
    }

    // A PNG file in the folder, named as given.
    static QString writeImage(const QString& folder, const QString& name, int width, int height)
    {
        QDir().mkpath(folder);
        const QString path = folder + "/" + name;
        PngWriter::writeFile(pattern(width, height), path);
        return path;
    }

    static void writeText(const QString& path, const QByteArray& text) { writeFile(path, text); }

    template <class R>
    static Result<R> resultOf(ResultFuture<R> future)
    {
        // An unfinished future has no result to read, so running out of time throws.
        if (!waitFor([&] { return future.isCompleted(); }))
            throw std::runtime_error("the action did not finish");
        return *future.result();
    }

    // Hidden files are listed too, so a leftover dot file shows; sorting by name makes the list
    // comparable.
    QStringList libraryFiles() const { return QDir(library).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
};

} // namespace vandrel::test
