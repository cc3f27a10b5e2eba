#pragma once

// A small disk of the test's own over one folder of the program's home: an 8 MiB tmpfs, mounted for
// as long as the object lives, that the test can fill and empty again. Mounting needs root: CI runs
// as root and must mount it; elsewhere the test is skipped.
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

#include <memory>

#include <sys/statvfs.h>

namespace vandrel::test {

class SmallDisk {
public:
    SmallDisk() = default;
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    ~SmallDisk() { unmount(); }

    // Mounts the disk over the folder (made first). The shell that mounts it takes it away once its
    // standard input ends: when the test lets it go, or when the test itself ends in any way.
    bool mount(const QString& folder)
    {
        folder_ = folder;
        if (!QDir().mkpath(folder))
            return false;
        keeper_ = std::make_unique<QProcess>();
        keeper_->start("sh", {"-c", R"(mount -t tmpfs -o size=8m tmpfs "$0" && echo mounted && cat && umount -l "$0")",
                              folder});
        return waitFor([&] { return keeper_->canReadLine() || keeper_->state() == QProcess::NotRunning; }) &&
               keeper_->readLine() == "mounted\n";
    }

    // The test's verdict when the disk cannot be mounted: a failure in CI, a skip elsewhere.
    static void cannotMount(const char* over)
    {
        if (qEnvironmentVariableIsSet("CI"))
            FAIL() << "no tmpfs could be mounted over " << over << " (it needs root)";
        GTEST_SKIP() << "no tmpfs can be mounted over " << over << " here (it needs root)";
    }

    void unmount()
    {
        if (!keeper_)
            return;
        keeper_->closeWriteChannel();
        keeper_->waitForFinished(scaledMs(kPatienceMs));
        keeper_.reset();
    }

    qint64 freeSpace() const
    {
        struct statvfs space {};
        if (::statvfs(QFile::encodeName(folder_).constData(), &space) != 0)
            return -1;
        return static_cast<qint64>(space.f_bavail) * static_cast<qint64>(space.f_frsize);
    }

    // Another program's file takes every byte left.
    void fill() const
    {
        QFile filler(fillerPath());
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        for (qint64 block = 1 << 20; block > 0; block /= 2) {
            const QByteArray bytes(block, 'x');
            while (filler.write(bytes) == block) {
            }
        }
        filler.close();
        ASSERT_EQ(freeSpace(), 0);
    }
    void makeRoom() const
    {
        ASSERT_TRUE(QFile::remove(fillerPath()));
        ASSERT_GT(freeSpace(), 1 << 20);
    }

private:
    QString fillerPath() const { return folder_ + "/filler"; }

    QString folder_;
    std::unique_ptr<QProcess> keeper_;
};

} // namespace vandrel::test
