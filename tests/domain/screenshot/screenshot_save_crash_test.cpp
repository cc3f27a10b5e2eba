#include "data/atomic_file_writer.h"
#include "data/database.h"
#include "data/screenshot_dao.h"

#include "data_test_support.h"

#include <SQLiteCpp/Statement.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

namespace vandrel {
namespace {

using test::await;

// Starts the saving child, lets it store at least `batches` batches, kills it at a random moment
// in the middle of its work and answers the last batch it reported.
int runAndKill(const QString& folder, int batches)
{
    QProcess child;
    child.start(SCREENSHOT_SAVE_CRASH_CHILD, {folder});
    EXPECT_TRUE(child.waitForStarted(10000));
    int reported = 0;
    QByteArray pending;
    while (reported < batches && child.state() == QProcess::Running) {
        child.waitForReadyRead(20000);
        pending += child.readAllStandardOutput();
        while (pending.contains('\n')) {
            const int end = pending.indexOf('\n');
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 1);
            if (line.startsWith("saved "))
                reported = line.mid(6).toInt();
        }
    }
    QThread::msleep(QRandomGenerator::global()->bounded(5, 120));
    child.kill(); // SIGKILL: no clean-up of any kind
    child.waitForFinished(10000);
    return reported;
}

// The temporaries a kill left in the folder, made older than a minute as if time had passed.
QStringList ageLeftTemporaries(const QString& folder)
{
    const QStringList names =
        QDir(folder).entryList({QString(AtomicFileWriter::temporaryPrefix) + "*"}, QDir::Files | QDir::Hidden);
    for (const QString& name : names)
        test::ageFile(folder + "/" + name, 120);
    return names;
}

TEST(ScreenshotSaveCrash, AKilledSaveLeavesAnOpenableDatabaseWhoseRowsAllHaveTheirFiles)
{
    const QString folder = test::tempFolder();
    int total = 0;
    QStringList leftBefore;
    for (int round = 0; round < 3; ++round) {
        total += runAndKill(folder, 2);
        // The saves of this round came after the earlier kill's temporaries had aged: they are gone.
        for (const QString& name : leftBefore)
            EXPECT_FALSE(QFileInfo::exists(folder + "/shots/" + name)) << name.toStdString();
        leftBefore = ageLeftTemporaries(folder + "/shots");

        auto database = Database::build(folder + "/db");
        ASSERT_NO_THROW(await(database->ready()));
        {
            auto db = SQLite::Database((folder + "/db/app.sqlite").toStdString(), SQLite::OPEN_READONLY);
            EXPECT_EQ(db.execAndGet("PRAGMA integrity_check").getString(), "ok");
        }
        const auto rows = await(ScreenshotDAO(database).getScreenshots());
        EXPECT_GE(static_cast<int>(rows.size()), total * 4) << "every reported batch is stored";
        EXPECT_EQ(rows.size() % 4, 0u) << "batches are stored whole or not at all";
        for (const auto& row : rows) {
            QImageReader reader(row.filePath);
            EXPECT_EQ(reader.size(), QSize(480, 320)) << row.filePath.toStdString();
            EXPECT_FALSE(reader.read().isNull()) << row.filePath.toStdString();
        }
        // Whatever reached its final name is a whole image too.
        for (const QString& name : QDir(folder + "/shots").entryList({"*.png"}, QDir::Files))
            EXPECT_FALSE(QImage(folder + "/shots/" + name).isNull()) << name.toStdString();
    }
}

} // namespace
} // namespace vandrel
