// Saves one batch of screenshots, injects a fault, saves a second batch and reports both results,
// one line each: "before ok" / "before failed <message>", then "during ok" / "during failed
// <code>: <message>". Faults:
//   file-size: RLIMIT_FSIZE of 256 KiB, then a small image, a large one and another small one;
//   read-only: the screenshot folder loses its write permission, then one small image.
// Run as root it first becomes the unprivileged user 65534, for whom permissions hold; the test
// hands it the folder.
#include "child_library.h"
#include "platform/ui_application.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTimer>

#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vandrel;

namespace {

QImage pattern(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(width & 255, height & 255, 90));
    return image;
}

QImage noise(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, random.generate() | 0xFF000000u);
    return image;
}

QCoro::Task<Result<Unit>> save(ScreenshotActions& actions, std::vector<QImage> images)
{
    // Named: g++ 12 destroys a braced temporary of a co_await expression twice.
    const SaveScreenshotsActionParams params{std::move(images)};
    ResultFuture<Unit> saving = actions.saveScreenshots()->call(params);
    co_return co_await saving;
}

void report(const char* phase, const Result<Unit>& result)
{
    if (result.isSuccess())
        std::fprintf(stdout, "%s ok\n", phase);
    else
        std::fprintf(stdout, "%s failed %s: %s\n", phase, result.except().code().value_or("").c_str(),
                     result.except().message().value_or("").c_str());
    std::fflush(stdout);
}

// Injects the fault and answers the images to save under it.
std::vector<QImage> inject(const std::string& fault, const QString& shots)
{
    if (fault == "file-size") {
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = 256 * 1024;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        return {pattern(32, 32), noise(800), pattern(33, 33)};
    }
    ::chmod(QFile::encodeName(shots).constData(), 0555);
    return {pattern(34, 34)};
}

QCoro::Task<void> run(ScreenshotActions& actions, std::string fault, QString shots)
{
    std::vector<QImage> before{pattern(40, 30), pattern(50, 40)};
    report("before", co_await save(actions, std::move(before)));
    std::vector<QImage> during = inject(fault, shots);
    report("during", co_await save(actions, std::move(during)));
    QCoreApplication::exit(0);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
        return 3;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    UiApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const std::string fault = argv[2];
    test::ChildLibrary library(folder);
    ScreenshotActions& actions = library.actions;
    QTimer::singleShot(0, [&actions, fault, folder] { run(actions, fault, folder + "/shots"); });
    return app.exec();
}
