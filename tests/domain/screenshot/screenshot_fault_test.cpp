// Fault tests of the save road, each in a child process: a file-size limit (as on a full disk) and
// a screenshot folder that became read-only. The child saves a batch, the fault is injected, it
// saves again; nothing saved before may be lost, and the failure must be a reported error.
#include "data/database.h"
#include "data/screenshot_dao.h"

#include "data_test_support.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QProcess>

#include <sys/stat.h>
#include <unistd.h>

namespace vandrel {
namespace {

using test::await;

struct ChildRun {
    QProcess::ExitStatus status = QProcess::CrashExit;
    int exitCode = -1;
    QStringList lines;
};

// Runs the child on `folder`; as root the child drops to user 65534, who is given the folder.
ChildRun runChild(const QString& folder, const char* fault)
{
    if (::geteuid() == 0) {
        const auto give = [](const QString& path) { return ::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0; };
        EXPECT_TRUE(give(folder));
        QDirIterator all(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (all.hasNext())
            EXPECT_TRUE(give(all.next()));
        // The folder lies in the test's private temporary folder, which only its owner may enter.
        for (QDir above(folder); above.cdUp() && !above.isRoot();) {
            struct stat info {};
            const QByteArray path = QFile::encodeName(above.path());
            if (::stat(path.constData(), &info) != 0 || (info.st_mode & S_IXOTH))
                continue;
            EXPECT_EQ(::chmod(path.constData(), (info.st_mode & 07777) | S_IXOTH), 0) << path.constData();
        }
    }
    QProcess child;
    child.start(SCREENSHOT_FAULT_CHILD, {folder, fault});
    EXPECT_TRUE(child.waitForFinished(60000));
    ChildRun run;
    run.status = child.exitStatus();
    run.exitCode = child.exitCode();
    run.lines = QString::fromUtf8(child.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    return run;
}

std::vector<ScreenshotTableItem> storedRows(const QString& folder)
{
    auto database = Database::build(folder + "/db");
    return await(ScreenshotDAO(database).getScreenshots());
}

QStringList hiddenFiles(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    names.removeIf([](const QString& name) { return !name.startsWith('.'); });
    return names;
}

TEST(ScreenshotFaults, AFileSizeLimitFailsTheLargeImageWithoutKillingTheProgram)
{
    const QString folder = test::tempFolder();
    const ChildRun run = runChild(folder, "file-size");
    ASSERT_EQ(run.status, QProcess::NormalExit) << "SIGXFSZ must not end the program";
    ASSERT_EQ(run.exitCode, 0) << run.lines.join('\n').toStdString();
    ASSERT_EQ(run.lines.size(), 2) << run.lines.join('\n').toStdString();
    EXPECT_EQ(run.lines[0], "before ok");
    EXPECT_TRUE(run.lines[1].startsWith("during failed ScreenshotsNotSavedExcept: Image 2 of 3: ")) << run.lines[1].toStdString();
    EXPECT_TRUE(run.lines[1].contains("File too large")) << run.lines[1].toStdString();

    // The earlier batch and both small images of this one are stored, each with its whole file.
    const auto rows = storedRows(folder);
    ASSERT_EQ(rows.size(), 4u);
    const std::vector<int> widths = {40, 50, 32, 33};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].width, widths[i]);
        EXPECT_EQ(QImage(rows[i].filePath).width(), widths[i]) << rows[i].filePath.toStdString();
    }
    EXPECT_EQ(QDir(folder + "/shots").entryList({"*.png"}, QDir::Files).size(), 4);
    EXPECT_TRUE(hiddenFiles(folder + "/shots").isEmpty()) << "the cut-off write leaves no temporary";
}

TEST(ScreenshotFaults, AReadOnlyFolderFailsTheSaveAndKeepsWhatWasSaved)
{
    const QString folder = test::tempFolder();
    const ChildRun run = runChild(folder, "read-only");
    ASSERT_EQ(run.status, QProcess::NormalExit);
    ASSERT_EQ(run.lines.size(), 2) << run.lines.join('\n').toStdString();
    EXPECT_EQ(run.lines[0], "before ok");
    EXPECT_TRUE(run.lines[1].startsWith("during failed ScreenshotsNotSavedExcept: Image 1 of 1: ")) << run.lines[1].toStdString();
    EXPECT_TRUE(run.lines[1].contains("Permission denied")) << run.lines[1].toStdString();

    const auto rows = storedRows(folder);
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& row : rows)
        EXPECT_FALSE(QImage(row.filePath).isNull()) << row.filePath.toStdString();
    EXPECT_EQ(QDir(folder + "/shots").entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// Rows the database refuses leave no file of their save behind in the library folder without its
// row: the files move to the folder that keeps what cannot be saved, and the error says where.
TEST(ScreenshotFaults, FilesWhoseRowsAreRefusedMoveToTheKeptFolder)
{
    const QString folder = test::tempFolder();
    const ChildRun run = runChild(folder, "rows");
    ASSERT_EQ(run.status, QProcess::NormalExit);
    ASSERT_EQ(run.lines.size(), 2) << run.lines.join('\n').toStdString();
    EXPECT_EQ(run.lines[0], "before ok");
    EXPECT_TRUE(run.lines[1].startsWith("during failed ScreenshotsNotStoredExcept: ")) << run.lines[1].toStdString();
    EXPECT_TRUE(run.lines[1].contains("no room for rows")) << run.lines[1].toStdString();
    EXPECT_TRUE(run.lines[1].endsWith("their files were kept in " + folder + "/kept")) << run.lines[1].toStdString();

    // The earlier batch keeps its rows and files; the library folder holds nothing else.
    const auto rows = storedRows(folder);
    ASSERT_EQ(rows.size(), 2u);
    QStringList stored;
    for (const auto& row : rows) {
        EXPECT_FALSE(QImage(row.filePath).isNull()) << row.filePath.toStdString();
        stored << QFileInfo(row.filePath).fileName();
    }
    stored.sort();
    EXPECT_EQ(QDir(folder + "/shots").entryList(QDir::Files | QDir::Hidden, QDir::Name), stored);
    // The refused batch is whole in the kept folder.
    QList<int> widths;
    for (const QString& name : QDir(folder + "/kept").entryList(QDir::Files | QDir::Hidden))
        widths << QImage(folder + "/kept/" + name).width();
    std::sort(widths.begin(), widths.end());
    EXPECT_EQ(widths, (QList<int>{35, 36, 37}));
}

} // namespace
} // namespace vandrel
