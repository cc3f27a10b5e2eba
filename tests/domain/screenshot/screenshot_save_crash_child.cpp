// Saves batches of screenshots into the library until it is killed. After each batch that was
// stored it prints "saved <batch>" on its own line.
#include "child_library.h"
#include "platform/ui_application.h"

#include <QTimer>

#include <cstdio>

using namespace vandrel;

namespace {

QImage batchImage(int batch, int index)
{
    QImage image(480, 320, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * (batch + 3)) & 255, (y * (index + 5)) & 255, (x ^ y ^ batch) & 255));
    return image;
}

QCoro::Task<void> saveForever(ScreenshotActions& actions)
{
    for (int batch = 1;; ++batch) {
        std::vector<QImage> images;
        for (int i = 0; i < 4; ++i)
            images.push_back(batchImage(batch, i));
        // Named: g++ 12 destroys a braced temporary of a co_await expression twice.
        const SaveScreenshotsActionParams params{images};
        ResultFuture<Unit> saving = actions.saveScreenshots()->call(params);
        const Result<Unit> result = co_await saving;
        if (!result.isSuccess()) {
            std::fprintf(stdout, "failed %d\n", batch);
            std::fflush(stdout);
            QCoreApplication::exit(1);
            co_return;
        }
        std::fprintf(stdout, "saved %d\n", batch);
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    UiApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    test::ChildLibrary library(folder);
    ScreenshotActions& actions = library.actions;
    QTimer::singleShot(0, [&actions] { saveForever(actions); });
    return app.exec();
}
