// Saves one batch of screenshots, injects a fault, saves a second batch and reports both results,
// one line each: "before ok" / "before failed <message>", then "during ok" / "during failed
// <code>: <message>". Faults:
//   file-size: RLIMIT_FSIZE of 256 KiB, then a small image, a large one and another small one;
//   read-only: the screenshot folder loses its write permission, then one small image;
//   rows: the database refuses every new screenshot row, then three images, with <folder>/kept
//   to keep what cannot be saved.
// Run as root it first becomes the unprivileged user 65534, for whom permissions hold; the test
// hands it the folder.
#include "child_library.h"
#include "platform/ui_application.h"

#include <SQLiteCpp/Database.h>

#include <QDir>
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

// The images to save under a fault, and the folder to keep what cannot be saved in.
struct Batch {
    std::vector<QImage> images;
    std::optional<QString> fallback;
};

QCoro::Task<Result<Unit>> save(ScreenshotActions& actions, Batch batch)
{
    SaveScreenshotsActionParams params;
    params.images = std::move(batch.images);
    params.fallbackDirectory = std::move(batch.fallback);
    ResultFuture<Unit> saving = actions.saveScreenshots()->call(std::move(params));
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
QCoro::Task<Batch> inject(test::ChildLibrary& library, std::string fault, QString folder)
{
    if (fault == "file-size") {
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = 256 * 1024;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        Batch batch{{pattern(32, 32), noise(800), pattern(33, 33)}, std::nullopt};
        co_return batch;
    }
    if (fault == "rows") {
        ThreadReply<void> refusing = library.database->run<void>([](SQLite::Database& db) {
            db.exec("CREATE TRIGGER refuse_rows BEFORE INSERT ON screenshot_table "
                    "BEGIN SELECT RAISE(ABORT, 'no room for rows'); END");
        });
        co_await refusing;
        Batch batch{{pattern(35, 35), pattern(36, 36), pattern(37, 37)}, folder + "/kept"};
        co_return batch;
    }
    ::chmod(QFile::encodeName(folder + "/shots").constData(), 0555);
    Batch batch{{pattern(34, 34)}, std::nullopt};
    co_return batch;
}

QCoro::Task<void> run(test::ChildLibrary& library, std::string fault, QString folder)
{
    // Named: g++ 12 destroys a braced temporary of a co_await expression twice.
    Batch before{{pattern(40, 30), pattern(50, 40)}, std::nullopt};
    QCoro::Task<Result<Unit>> savingBefore = save(library.actions, std::move(before));
    report("before", co_await savingBefore);
    QCoro::Task<Batch> injecting = inject(library, fault, folder);
    Batch during = co_await injecting;
    QCoro::Task<Result<Unit>> savingDuring = save(library.actions, std::move(during));
    report("during", co_await savingDuring);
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
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // The test's own temporary folder is its user's alone: this one's previews go into the folder given.
    const QString temporary = folder + "/tmp";
    QDir().mkpath(temporary);
    qputenv("TMPDIR", QFile::encodeName(temporary));
    UiApplication app(argc, argv);
    const std::string fault = argv[2];
    test::ChildLibrary library(folder);
    QTimer::singleShot(0, [&library, fault, folder] { run(library, fault, folder); });
    return app.exec();
}
