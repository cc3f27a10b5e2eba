/*
 * Runs the actions that fill, change and empty the screenshot library against real files and a
 * real database. Most tests follow one pattern: call an action, wait for its result, then compare
 * three places that must agree, which are the files in the folder, the items in the repository's
 * list and the rows read through the DAO. Failures are arranged with the file system itself,
 * mostly by a plain file standing where a folder is needed. Saving gets the closest look: its
 * order, its parallel writes, its errors and where pictures go when the folder cannot take them.
 */
#include "screenshot_fixture.h"

#include "data/atomic_file_writer.h"
#include "data/image_reading.h"
#include "data/png_writer.h"
#include "domain/screenshot/screenshot_files.h"
#include "domain/screenshot/set_screenshot_directory_action.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace vandrel {
namespace {

using test::await;

using ScreenshotActionsTest = test::ScreenshotFixture;

// Matches a lowercase version 4 UUID: the third group starts with 4 and the fourth with 8, 9, a or
// b, as in 3f2b8c1e-5d4a-4e6f-9a7b-0c1d2e3f4a5b.png. The anchors make the whole name count, so a
// prefix or a second extension fails.
const QRegularExpression kUuidPng("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}\\.png$");

TEST_F(ScreenshotActionsTest, SavingWritesOnePngPerImageAndOneRowEach)
{
    const QImage big = pattern(1920, 1080);
    const QImage small = pattern(300, 200);
    // The creation time is not known in advance, so it is held between two clock readings in whole
    // seconds, taken before the call and after its result.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    const auto result = resultOf(actions->saveScreenshots()->call(SaveScreenshotsActionParams{{big, small}}));
    ASSERT_TRUE(result.isSuccess());
    const qint64 after = QDateTime::currentSecsSinceEpoch();

    const QStringList files = libraryFiles();
    ASSERT_EQ(files.size(), 2);
    for (const QString& name : files)
        EXPECT_TRUE(kUuidPng.match(name).hasMatch()) << name.toStdString();

    ASSERT_EQ(repository->screenshotList.size(), 2u);
    const auto& first = repository->screenshotList[0];
    const auto& second = repository->screenshotList[1];
    // A PNG may be read back in another pixel format, and images of different formats do not
    // compare equal, so it is converted first.
    EXPECT_EQ(QImage(first->filePath()).convertToFormat(QImage::Format_RGB32), big);
    EXPECT_EQ(QImage(second->filePath()).convertToFormat(QImage::Format_RGB32), small);
    EXPECT_EQ(first->width(), 1920);
    EXPECT_EQ(first->height(), 1080);
    EXPECT_EQ(second->width(), 300);
    EXPECT_EQ(second->height(), 200);
    EXPECT_EQ(first->thumbnail(), std::nullopt) << "previews come when the history asks";
    EXPECT_GE(first->createdAt().toSecsSinceEpoch(), before);
    EXPECT_LE(second->createdAt().toSecsSinceEpoch(), after);
    // The newest record is the last image of the save, not the first.
    EXPECT_EQ(repository->lastScreenshotObs.value(), second);
    EXPECT_EQ(await(screenshotDao->getScreenshots()).size(), 2u);
}

// A drawing the editor keeps as a record of its own: its picture is the file, marked as a picture of
// the drawing, the row holds the drawing and the time it last changed, the editor is told the
// record, and it does not become the newest record (the editor would open it in place of what the
// user opened). A capture's file has no such mark.
TEST_F(ScreenshotActionsTest, AKeptDrawingIsStoredWithItsPictureAndDateAndNotOpened)
{
    // An ordinary capture comes first so that there is a newest record to keep. With an empty
    // library, the check at the end could not tell "left alone" from "never set".
    ASSERT_TRUE(resultOf(actions->saveScreenshots()->call(SaveScreenshotsActionParams{{pattern(30, 20)}})).isSuccess());
    const ScreenshotItemPtr newest = repository->lastScreenshotObs.value();
    ASSERT_NE(newest, nullptr);
    EXPECT_FALSE(ScreenshotFiles::isDrawingPicture(ImageReading::look(newest->filePath()).texts));

    // Lies 90 seconds back, so a record dated by the time of the save would fail the comparison
    // below.
    const QDateTime changed = QDateTime::currentDateTime().addSecs(-90);
    SaveScreenshotsActionParams params{{pattern(80, 60)}};
    ScreenshotItemPtr told;
    // The callback writes to a local by reference; that holds because the test waits for the
    // result before told goes out of scope.
    params.drawing = SaveScreenshotsActionParams::KeptDrawing{R"({"pages":[]})", changed,
                                                              [&told](const ScreenshotItemPtr& item) { told = item; }};
    ASSERT_TRUE(resultOf(actions->saveScreenshots()->call(std::move(params))).isSuccess());

    ASSERT_EQ(repository->screenshotList.size(), 2u);
    const ScreenshotItemPtr kept = repository->screenshotList[1];
    // The editor is given the very item that is in the list, not an equal copy, so later changes
    // to the record reach both.
    EXPECT_EQ(told, kept);
    const PictureLook look = ImageReading::look(kept->filePath());
    EXPECT_EQ(look.kind, PictureLook::Kind::readable) << look.problem;
    EXPECT_TRUE(ScreenshotFiles::isDrawingPicture(look.texts));
    EXPECT_EQ(kept->data(), std::string(R"({"pages":[]})"));
    EXPECT_EQ(kept->createdAt().toSecsSinceEpoch(), changed.toSecsSinceEpoch());
    EXPECT_EQ(QImage(kept->filePath()).convertToFormat(QImage::Format_RGB32), pattern(80, 60));
    EXPECT_EQ(kept->width(), 80);
    EXPECT_EQ(kept->height(), 60);
    // The list has grown by one, but the newest record is still the capture.
    EXPECT_EQ(repository->lastScreenshotObs.value(), newest);
    const auto rows = await(screenshotDao->getScreenshots());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].data, std::string(R"({"pages":[]})"));
}

// A kept drawing's new picture replaces its file whole, marked as before, and its preview is made
// anew (which gives the record the picture's size); a picture that cannot be written leaves the file.
TEST_F(ScreenshotActionsTest, AKeptDrawingsNewPictureReplacesItsFileAndItsPreviewIsMadeAgain)
{
    SaveScreenshotsActionParams params{{pattern(80, 60)}};
    params.drawing = SaveScreenshotsActionParams::KeptDrawing{R"({"pages":[]})", QDateTime::currentDateTime(), {}};
    ASSERT_TRUE(resultOf(actions->saveScreenshots()->call(std::move(params))).isSuccess());
    const ScreenshotItemPtr kept = repository->screenshotList[0];
    // Previews are stored below the temporary folder, so it is set before the picture is replaced.
    appRepository->tempDirectoryObs.setValue(root + "/tmp");

    ASSERT_TRUE(resultOf(actions->saveDrawingPicture()->call(SaveDrawingPictureActionParams{kept, pattern(40, 50)})).isSuccess());
    EXPECT_EQ(QImage(kept->filePath()).convertToFormat(QImage::Format_RGB32), pattern(40, 50));
    EXPECT_TRUE(ScreenshotFiles::isDrawingPicture(ImageReading::look(kept->filePath()).texts));
    // The save's result does not wait for the preview, so the thumbnail has to be waited for. The
    // size checks come after it because the new size arrives with the preview.
    ASSERT_TRUE(test::waitFor([&] { return kept->thumbnail().has_value(); })) << "its preview is made";
    EXPECT_EQ(kept->width(), 40);
    EXPECT_EQ(kept->height(), 50);
    // Here the height is the longer side and becomes 128; the width is 40 * 128 / 50 = 102.4,
    // which gives 102.
    EXPECT_EQ(QImage(*kept->thumbnail()).size(), QSize(102, 128));
    EXPECT_EQ(libraryFiles().size(), 1) << "no temporary file stays";


    // A file that cannot be written where it lies: a plain file stands where its folder would.
    writeText(root + "/plain-file", "not a folder");
    // Only the copied fields get the unusable path. The item made from them is not in the list,
    // and the kept record and its file stay as they are.
    ScreenshotItem::Fields fields = kept->fields();
    fields.filePath = root + "/plain-file/shot.png";
    const auto failed = resultOf(actions->saveDrawingPicture()->call(
        SaveDrawingPictureActionParams{std::make_shared<ScreenshotItem>(fields), pattern(8, 8)}));
    EXPECT_TRUE(failed.isError());
}

// Neither of the two folder levels exists, so the save has to make the whole path and not just its
// last part.
TEST_F(ScreenshotActionsTest, AFolderDeletedSinceTheStartIsMadeAgain)
{
    repository->directoryObs.setValue(root + "/gone/deeper");
    ASSERT_TRUE(resultOf(actions->saveScreenshots()->call(SaveScreenshotsActionParams{{pattern(8, 8)}})).isSuccess());
    EXPECT_EQ(QDir(root + "/gone/deeper").entryList(QDir::Files).size(), 1);
}

// A folder cannot be made below a plain file, whatever rights the user has, so the failure does
// not depend on who runs the test. No fallback folder is given here, so the picture is kept
// nowhere and no record may point to it.
TEST_F(ScreenshotActionsTest, AFolderThatCannotBeMadeGivesDirectoryNotCreatedAndNoRow)
{
    writeText(root + "/plain-file", "not a folder");
    repository->directoryObs.setValue(root + "/plain-file/shots");
    const auto result = resultOf(actions->saveScreenshots()->call(SaveScreenshotsActionParams{{pattern(8, 8)}}));
    ASSERT_TRUE(result.isError());
    EXPECT_EQ(result.except().code(), std::string("DirectoryNotCreatedExcept"));
    EXPECT_EQ(result.except().message(), std::string("Directory not created"));
    EXPECT_TRUE(repository->screenshotList.isEmpty());
    EXPECT_TRUE(await(screenshotDao->getScreenshots()).empty());
}

// One image that cannot be written costs the others nothing: each written file gets its row, and
// the error names the image that failed.
TEST_F(ScreenshotActionsTest, AnImageThatCannotBeWrittenLeavesTheOthersTheirRows)
{
    // The empty image cannot be encoded. It stands in the middle, which shows that neither the
    // image before it nor the one after it is lost.
    const auto result = resultOf(
        actions->saveScreenshots()->call(SaveScreenshotsActionParams{{pattern(8, 8), QImage(), pattern(9, 9)}}));
    ASSERT_TRUE(result.isError());
    EXPECT_EQ(result.except().code(), std::string("ScreenshotsNotSavedExcept"));
    const std::string message = result.except().message().value_or("");
    // A result of 0 from rfind with position 0 means the message starts with the text. Images are
    // counted from 1, so the entry at index 1 is called image 2.
    EXPECT_EQ(message.rfind("Image 2 of 3: ", 0), 0u) << message;
    EXPECT_EQ(message.find("Image 1"), std::string::npos) << message;

    EXPECT_EQ(libraryFiles().size(), 2);
    ASSERT_EQ(repository->screenshotList.size(), 2u);
    // The widths 8 and 9 tell the two records apart and show that they keep their order around the
    // gap.
    EXPECT_EQ(repository->screenshotList[0]->width(), 8);
    EXPECT_EQ(repository->screenshotList[1]->width(), 9);
    EXPECT_EQ(await(screenshotDao->getScreenshots()).size(), 2u);
}

// A window whose actions end while its save is still writing does not cut the save short: every
// image handed over is written and gets its row.
TEST_F(ScreenshotActionsTest, ASaveOutlivesTheActionsOfItsWindow)
{
    // The writes run side by side: the last is large enough to take a while after the others.
    std::vector<QImage> images = {pattern(2400, 1600), pattern(2401, 1600), pattern(6000, 4000)};
    // The images are copied into the parameters, so the test still has them for comparing widths
    // at the end.
    ResultFuture<Unit> saving = actions->saveScreenshots()->call(SaveScreenshotsActionParams{images});
    // Hidden files are not listed by QDir::Files alone, so a write in progress, which uses a
    // hidden temporary, does not count as written.
    const auto written = [this] { return QDir(library).entryList({"*.png"}, QDir::Files).size(); };
    ASSERT_TRUE(test::waitFor([&] { return written() > 0; }));
    // If all three files were already there, ending the actions would prove nothing, so the test
    // fails here instead of passing without having tested anything.
    ASSERT_LT(written(), 3) << "the save ended before the window did";
    // Destroys the actions in the middle of the save. From here on the test holds only the future,
    // and the save must not need anything the actions owned.
    actions.reset();

    const auto result = resultOf(std::move(saving));
    ASSERT_TRUE(result.isSuccess()) << result.except().message().value_or("");
    EXPECT_EQ(written(), 3);
    const auto rows = await(screenshotDao->getScreenshots());
    ASSERT_EQ(rows.size(), 3u);
    // The widths 2400, 2401 and 6000 all differ, so this also checks that the rows are in the
    // order of the images.
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].width, images[i].width());
    EXPECT_EQ(repository->screenshotList.size(), 3u);
}

// The images of one save are written side by side, not each after the one before: a small one
// lands while a large one before it is still being written. The rows keep the images' order.
TEST_F(ScreenshotActionsTest, ImagesAreWrittenSideBySideAndListedInTheirOrder)
{
    // The large image is first in the list and has 24 million pixels against 1200, so the small
    // one can finish first only if it does not wait its turn.
    const QImage large = pattern(6000, 4000);
    const QImage small = pattern(40, 30);
    ResultFuture<Unit> saving = actions->saveScreenshots()->call(SaveScreenshotsActionParams{{large, small}});
    const auto written = [this] { return QDir(library).entryList({"*.png"}, QDir::Files); };
    ASSERT_TRUE(test::waitFor([&] { return !written().isEmpty(); }));
    // The folder is read once more and kept, so both checks below look at the same moment.
    const QStringList first = written();
    ASSERT_EQ(first.size(), 1) << "the small image did not land alone while the large one was written";
    // Written one after the other, the first file to land would be the large one.
    EXPECT_EQ(QImage(library + "/" + first.front()).size(), small.size());

    ASSERT_TRUE(resultOf(std::move(saving)).isSuccess());
    ASSERT_EQ(repository->screenshotList.size(), 2u);
    // The small image landed first but is listed second: the order comes from the parameters and
    // not from which write ends first.
    EXPECT_EQ(repository->screenshotList[0]->width(), 6000);
    EXPECT_EQ(repository->screenshotList[1]->width(), 40);
    EXPECT_EQ(QImage(repository->screenshotList[0]->filePath()).convertToFormat(QImage::Format_RGB32), large);
    const auto rows = await(screenshotDao->getScreenshots());
    ASSERT_EQ(rows.size(), 2u);
    // The rows must have the same order as the list, or the history would change its order after a
    // reload.
    EXPECT_EQ(rows[0].width, 6000);
    EXPECT_EQ(rows[1].width, 40);
}

// Parameters may hold images to encode and finished PNG files at once. The files come after the
// images in the list, and their bytes must reach the disk unchanged.
TEST_F(ScreenshotActionsTest, PngFilesAreWrittenAsTheyCameAfterTheImages)
{
    const QByteArray png = PngWriter::encode(pattern(30, 20));
    SaveScreenshotsActionParams params{{pattern(8, 8)}};
    // The size travels with the bytes, and the record is expected to show the same 30 x 20.
    params.pngFiles = {PngFile{png, 30, 20}};
    ASSERT_TRUE(resultOf(actions->saveScreenshots()->call(std::move(params))).isSuccess());

    ASSERT_EQ(repository->screenshotList.size(), 2u);
    // Index 0 is the 8 x 8 image, so the PNG file is at index 1.
    const auto& file = repository->screenshotList[1];
    EXPECT_EQ(file->width(), 30);
    EXPECT_EQ(file->height(), 20);
    QFile written(file->filePath());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), png) << "not decoded and encoded again";
    // The bytes are kept, but the file still gets a generated name like any other screenshot.
    EXPECT_TRUE(kUuidPng.match(QFileInfo(file->filePath()).fileName()).hasMatch());
}

// Nothing is lost when the library folder cannot take the images: they go to the fallback folder,
// are listed like the others, and the error says so.
TEST_F(ScreenshotActionsTest, ImagesTheFolderCannotTakeAreKeptInTheFallbackFolder)
{
    writeText(root + "/plain-file", "not a folder");
    // The same unusable folder as in the test without a fallback; what differs is the fallback
    // folder set below.
    repository->directoryObs.setValue(root + "/plain-file/shots");
    const QString fallback = root + "/app-data/unsaved";
    SaveScreenshotsActionParams params{{pattern(8, 8)}};
    // One image and one finished PNG, so both kinds have to find their way to the fallback folder.
    params.pngFiles = {PngFile{PngWriter::encode(pattern(5, 4)), 5, 4}};
    params.fallbackDirectory = fallback;
    const auto result = resultOf(actions->saveScreenshots()->call(std::move(params)));
    ASSERT_TRUE(result.isError());
    // The result is an error although nothing was lost. A caller has to look at this code to tell
    // pictures kept elsewhere from pictures not saved.
    EXPECT_EQ(result.except().code(), std::string(SaveScreenshotsAction::keptElsewhereCode));
    EXPECT_NE(result.except().message().value_or("").find(fallback.toStdString()), std::string::npos);

    const QStringList kept = QDir(fallback).entryList(QDir::Files);
    ASSERT_EQ(kept.size(), 2);
    ASSERT_EQ(repository->screenshotList.size(), 2u);
    // The records point to where the files really are, not to the folder that was asked for.
    EXPECT_EQ(QFileInfo(repository->screenshotList[0]->filePath()).absolutePath(), fallback);
    EXPECT_EQ(QImage(repository->screenshotList[1]->filePath()).convertToFormat(QImage::Format_RGB32), pattern(5, 4));
    EXPECT_EQ(await(screenshotDao->getScreenshots()).size(), 2u);
}

// A write killed half-way leaves its hidden temporary beside the target; the next write into the
// folder removes ours once they are a minute old, and nothing else.
TEST_F(ScreenshotActionsTest, StaleTemporariesGoWhenTheFolderIsNextWritten)
{
    // The leftovers have to be in place before the save, since it is the write into the folder
    // that tidies them.
    const test::LeftTemporaries left(library);
    ASSERT_TRUE(resultOf(actions->saveScreenshots()->call(SaveScreenshotsActionParams{{pattern(8, 8)}})).isSuccess());
    left.expectTidied("save");
    EXPECT_EQ(repository->screenshotList.size(), 1u);
}

// Copying must give a record that shares no file with the original, so that deleting either one
// leaves the other whole. The picture and its preview are both copied, while the date and size are
// carried over.
TEST_F(ScreenshotActionsTest, DuplicatesGetTheirOwnFileAndPreview)
{
    const QString source = writeImage(root + "/elsewhere", "a.png", 40, 30);
    const QString preview = root + "/tmp/Vandrel/" + ScreenshotFiles::previewFileName(source);
    QDir().mkpath(root + "/tmp/Vandrel");
    // These bytes are not a real JPEG. Finding them again in the copy's preview shows that the
    // preview was copied and not made anew from the picture.
    AtomicFileWriter::writeFile(preview, "jpeg bytes");
    ScreenshotTableCompanion row;
    // A fixed date in the past, so a copy dated by the clock would not match it.
    row.createdAt = QDateTime::fromSecsSinceEpoch(1600000000);
    row.filePath = source;
    row.thumbnail = std::optional<QString>(preview);
    row.width = std::optional<std::int64_t>(40);
    row.height = std::optional<std::int64_t>(30);
    const auto original = await(repository->addScreenshots({row}))[0];

    // Nothing has made the library folder yet. Unlike a save, which makes its folder, the copy
    // ends in an error and adds no record.
    const auto noFolder = resultOf(actions->copyScreenshots()->call(CopyScreenshotsActionParams{{original}}));
    EXPECT_TRUE(noFolder.isError()) << "copying does not make the library folder";
    EXPECT_EQ(repository->screenshotList.size(), 1u);

    QDir().mkpath(library);
    ASSERT_TRUE(resultOf(actions->copyScreenshots()->call(CopyScreenshotsActionParams{{original}})).isSuccess());
    ASSERT_EQ(repository->screenshotList.size(), 2u);
    const auto copy = repository->screenshotList[1];
    // The source is called a.png, so the copy must have been given a new name.
    EXPECT_TRUE(kUuidPng.match(QFileInfo(copy->filePath()).fileName()).hasMatch());
    EXPECT_EQ(QFileInfo(copy->filePath()).absolutePath(), library);
    EXPECT_EQ(test::readFile(source), test::readFile(copy->filePath()));
    EXPECT_EQ(copy->createdAt(), original->createdAt());
    EXPECT_EQ(copy->width(), 40);
    EXPECT_EQ(copy->data(), std::nullopt);
    ASSERT_TRUE(copy->thumbnail().has_value());
    EXPECT_NE(*copy->thumbnail(), preview) << "deleting the copy must not take the original's preview";
    EXPECT_EQ(test::readFile(*copy->thumbnail()), QByteArray("jpeg bytes"));
    // A copy becomes the newest record, unlike a drawing kept by the editor.
    EXPECT_EQ(repository->lastScreenshotObs.value(), copy);
}

// A record whose file is gone is passed over and is not an error: the result is a success, but no
// item, file or newest record comes of it.
TEST_F(ScreenshotActionsTest, DuplicatingItemsWhoseFilesAreGoneChangesNothing)
{
    ScreenshotTableCompanion row;
    row.createdAt = QDateTime::currentDateTime();
    row.filePath = root + "/missing.png";
    const auto items = await(repository->addScreenshots({row}));
    ASSERT_TRUE(resultOf(actions->copyScreenshots()->call(CopyScreenshotsActionParams{items})).isSuccess());
    EXPECT_EQ(repository->screenshotList.size(), 1u);
    // Adding a row directly through the repository does not set the newest record, so it would be
    // set here only if the copy had done so.
    EXPECT_EQ(repository->lastScreenshotObs.value(), nullptr);
    EXPECT_TRUE(libraryFiles().isEmpty());
}

// The folder holds one image to take and five files to leave: one already in the library, two that
// are not images in spite of their names, one that is hidden and one in a subfolder.
TEST_F(ScreenshotActionsTest, ImportingTakesOnlyNewImagesDirectlyInTheFolder)
{
    const QString folder = root + "/import";
    // Gets a row below under this same path, which is what makes it known to the import.
    const QString known = writeImage(folder, "known.png", 10, 10);
    const QString fresh = writeImage(folder, "fresh.bin", 12, 9); // an image by content, whatever its name
    writeText(folder + "/notes.png", "only words"); // not an image, whatever its name
    writeText(folder + "/empty.png", "");
    writeImage(folder, ".hidden.png", 10, 10);
    writeImage(folder + "/sub", "nested.png", 10, 10);
    const QDateTime freshTime = QDateTime::fromSecsSinceEpoch(1500000000);
    QFile freshFile(fresh);
    // Qt can set a file's time only while the file is open, hence the open and close around it.
    ASSERT_TRUE(freshFile.open(QIODevice::ReadWrite));
    ASSERT_TRUE(freshFile.setFileTime(freshTime, QFileDevice::FileModificationTime));
    freshFile.close();
    ScreenshotTableCompanion row;
    row.createdAt = QDateTime::currentDateTime();
    row.filePath = known;
    await(repository->addScreenshots({row}));

    ASSERT_TRUE(resultOf(actions->findScreenshots()->call(FindScreenshotsActionParams{folder})).isSuccess());
    // The known image, which was there before, and the fresh one. Any other file taken by mistake
    // would raise the count.
    ASSERT_EQ(repository->screenshotList.size(), 2u);
    const auto imported = repository->screenshotList[1];
    EXPECT_EQ(imported->filePath(), fresh);
    // The record is dated by the file's modification time and not by the moment of the import, so
    // old pictures keep their place in time.
    EXPECT_EQ(imported->createdAt(), freshTime);
    EXPECT_TRUE(test::waitFor([&] { return imported->thumbnail().has_value(); })) << "its preview was asked for";
}

// A missing folder counts as one with nothing to import, so the result is a success and not an
// error.
TEST_F(ScreenshotActionsTest, ImportingAFolderThatDoesNotExistChangesNothing)
{
    ASSERT_TRUE(
        resultOf(actions->findScreenshots()->call(FindScreenshotsActionParams{root + "/nowhere"})).isSuccess());
    EXPECT_TRUE(repository->screenshotList.isEmpty());
}

// One flag decides the fate of both the picture and its preview; the name becomes the test's
// suffix.
struct DeleteCase {
    const char* name;
    bool deleteFiles;
};

class ScreenshotDelete : public test::ScreenshotFixture, public testing::WithParamInterface<DeleteCase> {};

// The item and its row go in both cases. Only the files depend on the flag, and the picture and
// its preview must share the same fate.
TEST_P(ScreenshotDelete, RemovesItemsAndRowsAndFilesOnlyWhenAsked)
{
    const QString image = writeImage(library, "a.png", 10, 10);
    const QString preview = root + "/a-preview.jpg";
    // Plain text will do, as only the file's existence is checked.
    writeText(preview, "preview");
    ScreenshotTableCompanion row;
    row.createdAt = QDateTime::currentDateTime();
    row.filePath = image;
    row.thumbnail = std::optional<QString>(preview);
    const auto items = await(repository->addScreenshots({row}));
    await(actions->deleteScreenshots()->call(DeleteScreenshotsActionParams{items, GetParam().deleteFiles}));
    EXPECT_TRUE(repository->screenshotList.isEmpty());
    EXPECT_TRUE(await(screenshotDao->getScreenshots()).empty());
    EXPECT_EQ(QFileInfo::exists(image), !GetParam().deleteFiles);
    EXPECT_EQ(QFileInfo::exists(preview), !GetParam().deleteFiles);
}

INSTANTIATE_TEST_SUITE_P(Files, ScreenshotDelete,
                         testing::Values(DeleteCase{"KeepFiles", false}, DeleteCase{"DeleteFiles", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two records share one file path. Saving a document through the first one updates both items in
// memory, but only the first one's row in the database.
TEST_F(ScreenshotActionsTest, AStoredDocumentReachesEveryItemOfTheFile)
{
    ScreenshotTableCompanion row;
    row.createdAt = QDateTime::currentDateTime();
    row.filePath = root + "/doc.png";
    // Put in through the DAO and then loaded, so the two items come from two rows with ids of
    // their own.
    await(screenshotDao->addScreenshots({row, row}));
    await(repository->load());
    const auto first = repository->screenshotList[0];
    EXPECT_TRUE(await(actions->saveScreenshotData()->call(SaveScreenshotDataActionParams{first, std::string(R"({"pages":[]})")})));
    EXPECT_EQ(repository->screenshotList[1]->data(), std::string(R"({"pages":[]})"));
    const auto rows = await(screenshotDao->getScreenshots());
    EXPECT_EQ(rows[0].data, std::string(R"({"pages":[]})"));
    EXPECT_EQ(rows[1].data, std::nullopt) << "the row is written by id";

    // An empty value removes the document again; it is not taken as "leave as it is".
    await(actions->saveScreenshotData()->call(SaveScreenshotDataActionParams{first, std::nullopt}));
    EXPECT_EQ(first->data(), std::nullopt);
}

// Choosing a folder changes the setting alone. The repository goes on using its own current
// folder, so screenshots do not end up split between two places during one run.
TEST_F(ScreenshotActionsTest, ANewScreenshotFolderIsStoredButUsedFromTheNextStart)
{
    SetScreenshotDirectoryAction([this] { return appRepository; }).call(root + "/chosen");
    EXPECT_EQ(appRepository->screenshotDirectoryObs.value(), root + "/chosen");
    // The call does not report when the setting has reached the database, so the stored value is
    // read again until it matches.
    EXPECT_TRUE(test::waitFor([&] {
        return await(std::make_shared<SettingsDAO>(database)->getSettings(AppSettings::screenshotDirectory)) ==
               root + "/chosen";
    }));
    ASSERT_TRUE(resultOf(actions->saveScreenshots()->call(SaveScreenshotsActionParams{{pattern(4, 4)}})).isSuccess());
    EXPECT_EQ(libraryFiles().size(), 1) << "this start keeps its folder";
    // The chosen folder is not even made: neither choosing it nor the save after it touches that
    // path.
    EXPECT_FALSE(QFileInfo::exists(root + "/chosen"));
}

} // namespace
} // namespace vandrel
