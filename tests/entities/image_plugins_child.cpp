// A fresh program that starts as Vandrel does once its first window shows (Qt's messages into the
// log, the image plug-ins loaded on the main thread), writes a JPEG on a pool thread as a capture's preview is, then reads a PNG,
// a JPEG and a WebP and writes a JPEG on many pool threads at once, a few rounds. It prints the image plug-ins it has mapped ("mapped <name>" lines), gives
// Qt a warning of its own to pass on, and prints "done".
#include "core/logger.h"
#include "entities/image_extensions.h"
#include "support/small_images.h"

#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QThreadPool>

#include <atomic>
#include <cstdio>
#include <latch>

using namespace vandrel;

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    installQtMessageLog();
    loadImagePlugins();

    std::vector<QByteArray> images;
    for (const auto& [format, hex] : test::kSmallImages)
        images.push_back(QByteArray::fromHex(hex));
    // The program's pool, wide enough that every job has a thread of its own.
    constexpr int kJobs = 8;
    QThreadPool& pool = *QThreadPool::globalInstance();
    pool.setMaxThreadCount(std::max(pool.maxThreadCount(), kJobs));
    std::atomic<int> failures{0};
    // As after a capture: its preview is written as JPEG on a pool thread first.
    pool.start([&] {
        QImage shown(6, 4, QImage::Format_RGB32);
        shown.fill(Qt::green);
        if (encodeJpeg(shown, 80).isEmpty())
            ++failures;
    });
    pool.waitForDone();
    for (int round = 0; round < 3; ++round) {
        // Every job starts its reads together with the others.
        std::latch start(kJobs);
        for (int job = 0; job < kJobs; ++job) {
            pool.start([&, job] {
                start.arrive_and_wait();
                try {
                    for (std::size_t i = 0; i < images.size(); ++i) {
                        const QImage image = decodeImage(images[(i + job) % images.size()]);
                        if (image.size() != QSize(6, 4))
                            ++failures;
                        if (i == static_cast<std::size_t>(job) % images.size() && encodeJpeg(image, 80).isEmpty())
                            ++failures;
                    }
                } catch (...) {
                    ++failures;
                }
            });
        }
        pool.waitForDone();
    }

    QFile maps("/proc/self/maps");
    maps.open(QIODevice::ReadOnly);
    const QString mapped = QString::fromLatin1(maps.readAll());
    QStringList names;
    for (const QRegularExpressionMatch& match : QRegularExpression("imageformats/(lib\\w+)\\.so").globalMatch(mapped))
        if (!names.contains(match.captured(1)))
            names << match.captured(1);
    for (const QString& name : names)
        std::printf("mapped %s\n", qPrintable(name));
    qWarning("A warning of Qt's");
    std::printf("%s\n", failures == 0 ? "done" : "failed");
    return failures == 0 ? 0 : 1;
}
