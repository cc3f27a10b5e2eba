#include "domain/file/file_actions.h"

#include "app/services/file_dialog_service.h"
#include "app/services/path_service.h"
#include "data/file_refusal.h"
#include "data_test_support.h"
#include "domain/tools/tools_actions.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPoint>
#include <QPushButton>
#include <QRect>
#include <QStandardPaths>
#include <QTimer>
#include <QUuid>

#include <exception>
#include <optional>

namespace vandrel::test {
namespace {

// Answers each dialog with the next prepared answer and records what it was asked.
class FakeDialogs : public IFileDialogService {
public:
    QCoro::Task<std::optional<QString>> openFile(QString title, QStringList extensions) override
    {
        asked.push_back("open " + title + " " + extensions.join(','));
        co_return std::optional<QString>(answer); // a copy: co_return moves out of a member
    }
    QCoro::Task<std::optional<QString>> saveFile(QString title, QString fileName, QString extension) override
    {
        asked.push_back("save " + title + " " + fileName + " " + extension);
        co_return std::optional<QString>(answer); // a copy: co_return moves out of a member
    }
    QCoro::Task<std::optional<QString>> pickDirectory(QString title, std::optional<QString> initial) override
    {
        asked.push_back("folder " + title + " " + initial.value_or("-"));
        co_return std::optional<QString>(answer); // a copy: co_return moves out of a member
    }

    std::optional<QString> answer;
    QStringList asked;
};

// What the export writes in the tests: a picture of a few colours.
QImage smallPicture()
{
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    picture.setPixel(1, 1, qRgb(200, 10, 30));
    return picture;
}

class FixedPaths : public IPathService {
public:
    explicit FixedPaths(QString appData) : appData_(std::move(appData)) {}
    QCoro::Task<QString> getAppDataPath() override { co_return QString(appData_); } // a copy: co_return moves out of a member
    QCoro::Task<QString> getAppTempPath() override { co_return QString(appData_); } // a copy: co_return moves out of a member

private:
    QString appData_;
};

class FileActionsTest : public ::testing::Test {
protected:
    QString folder = tempFolder();
    std::shared_ptr<FakeDialogs> dialogs = std::make_shared<FakeDialogs>();
    std::shared_ptr<FixedPaths> paths = std::make_shared<FixedPaths>(folder);
    FileActions group{[this] { return paths; }, [this] { return dialogs; }};
};

TEST_F(FileActionsTest, SaveDialogAppendsTheExtensionAndWritesThePicture)
{
    struct Case {
        QString chosen;
        QString written;
    };
    const std::vector<Case> cases = {{"/shot", "/shot.png"}, {"/shot.png", "/shot.png"}, {"/shot.PNG", "/shot.PNG.png"}};
    for (const Case& c : cases) {
        dialogs->answer = folder + c.chosen;
        SaveFileDialogActionParams params;
        params.render = [] { return ThreadReply<QImage>::completed(smallPicture()); };
        EXPECT_TRUE(await(group.saveFileDialog()->call(params)));
        EXPECT_EQ(QImage(folder + c.written).convertToFormat(QImage::Format_RGB32), smallPicture()) << c.written.toStdString();
    }
    EXPECT_EQ(dialogs->asked.front(), "save Please select an output file: screenshot.png png");

    // Cancelled: nothing is painted or written.
    dialogs->answer.reset();
    const QStringList before = QDir(folder).entryList(QDir::Files);
    int painted = 0;
    SaveFileDialogActionParams cancelled;
    cancelled.render = [&painted] {
        ++painted;
        return ThreadReply<QImage>::completed(smallPicture());
    };
    EXPECT_FALSE(await(group.saveFileDialog()->call(cancelled)));
    EXPECT_EQ(painted, 0);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), before);
}

// The export dialog always asks with its own title and file name, whatever the caller put into
// the record.
TEST_F(FileActionsTest, SaveDialogAsksWithItsOwnTitleAndName)
{
    dialogs->answer.reset();
    SaveFileDialogActionParams params;
    params.dialogTitle = "Export the page";
    params.fileName = "drawing.png";
    params.render = [] { return ThreadReply<QImage>::completed(smallPicture()); };
    EXPECT_FALSE(await(group.saveFileDialog()->call(params)));
    EXPECT_EQ(dialogs->asked, QStringList{"save Please select an output file: screenshot.png png"});
}

// A name whose folder takes no file is refused before the picture is painted (which takes seconds
// on a large page), with the reason the user is told; nothing is left behind.
TEST_F(FileActionsTest, SaveDialogRefusesAFolderThatTakesNoFileBeforeThePictureIsPainted)
{
    AtomicFileWriter::writeFile(folder + "/notes.txt", "a file, not a folder");
    struct Case {
        const char* name;
        QString chosen;
        FileRefusal refusal;
    };
    const Case cases[] = {
        {"a missing folder", folder + "/missing/shot", FileRefusal::missingFolder},
        {"a folder within a missing one", folder + "/missing/deeper/shot.png", FileRefusal::missingFolder},
        {"a file in the folder's place", folder + "/notes.txt/shot", FileRefusal::notAFolder},
    };
    const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs->answer = c.chosen;
        int painted = 0;
        SaveFileDialogActionParams params;
        params.render = [&painted] {
            ++painted;
            return ThreadReply<QImage>::completed(smallPicture());
        };
        std::exception_ptr refused;
        try {
            await(group.saveFileDialog()->call(params));
        } catch (...) {
            refused = std::current_exception();
        }
        ASSERT_TRUE(refused) << "the save is refused";
        EXPECT_EQ(FileFailure::of(refused).cause, c.refusal);
        EXPECT_EQ(painted, 0);
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
}

TEST_F(FileActionsTest, TemporaryFilesGetFreshNamesInTheTempFolder)
{
    SaveTempFileActionParams first;
    first.chunks = byteChunksOf("first");
    SaveTempFileActionParams second;
    second.chunks = byteChunksOf("second");
    const QString a = await(group.saveTempFile()->call(first));
    const QString b = await(group.saveTempFile()->call(second));
    EXPECT_NE(a, b);
    EXPECT_EQ(QFileInfo(a).absolutePath(), QDir(folder).filePath("temp"));
    EXPECT_EQ(QFileInfo(b).absolutePath(), QDir(folder).filePath("temp"));
    EXPECT_FALSE(QUuid::fromString(QFileInfo(a).fileName()).isNull()) << a.toStdString();
    EXPECT_EQ(readFile(a), "first");
    EXPECT_EQ(readFile(b), "second");

    // The application folder itself is not made here.
    paths = std::make_shared<FixedPaths>(QDir(folder).filePath("missing"));
    SaveTempFileActionParams third;
    third.chunks = byteChunksOf("third");
    EXPECT_THROW(await(group.saveTempFile()->call(third)), DirectoryNotCreatedExcept);
}

// A write killed half-way leaves its hidden temporary beside the target; the export and the
// temporary copies tidy their own stale ones when they next write into that folder.
TEST_F(FileActionsTest, WritersTidyTheStaleTemporariesOfTheirFolder)
{
    struct Case {
        const char* writer;
        QString folder;
        std::function<void()> write;
    };
    const QString exports = QDir(folder).filePath("exports");
    const std::vector<Case> cases = {
        {"export", exports,
         [&] {
             dialogs->answer = QDir(exports).filePath("page.png");
             SaveFileDialogActionParams params;
             params.render = [] { return ThreadReply<QImage>::completed(smallPicture()); };
             EXPECT_TRUE(await(group.saveFileDialog()->call(params)));
         }},
        {"temporary copy", QDir(folder).filePath("temp"),
         [&] {
             SaveTempFileActionParams params;
             params.chunks = byteChunksOf("pasted");
             EXPECT_EQ(readFile(await(group.saveTempFile()->call(params))), "pasted");
         }},
    };
    for (const Case& c : cases) {
        const LeftTemporaries left(c.folder);
        c.write();
        left.expectTidied(c.writer);
    }
}

TEST_F(FileActionsTest, PickedImagesAreCopied)
{
    dialogs->answer.reset();
    EXPECT_EQ(await(group.pickImageDialog()->call({.dialogTitle = "Image"})), std::nullopt);
    EXPECT_FALSE(QDir(folder).exists("temp")) << "nothing copied";

    const QString original = QDir(folder).filePath("picked.png");
    const QByteArray content(200 * 1024 + 7, 'p'); // more than one block
    writeFile(original, content);
    dialogs->answer = original;
    const std::optional<QString> copy = await(group.pickImageDialog()->call({.dialogTitle = "Image"}));
    ASSERT_TRUE(copy);
    EXPECT_NE(*copy, original);
    EXPECT_EQ(readFile(*copy), content);
    EXPECT_EQ(dialogs->asked.back(), "open Image jpg,jpeg,png");
}

TEST_F(FileActionsTest, FolderDialogPassesItsTitleAndStart)
{
    dialogs->answer = QString("/home/u/Pictures");
    EXPECT_EQ(await(group.selectDirectoryDialog()->call({.dialogTitle = "Select", .initialDirectory = QString("/tmp")})),
              QString("/home/u/Pictures"));
    EXPECT_EQ(dialogs->asked.back(), "folder Select /tmp");
}

// A save dialog of the service; its answer lands in what this gives once the dialog is answered.
std::shared_ptr<std::optional<std::optional<QString>>> askToSave(FileDialogService& service)
{
    auto answer = std::make_shared<std::optional<std::optional<QString>>>();
    auto collect = [](QCoro::Task<std::optional<QString>> task,
                      std::shared_ptr<std::optional<std::optional<QString>>> out) -> QCoro::Task<void> {
        *out = co_await task;
    };
    collect(service.saveFile("Save", "screenshot.png", "png"), answer);
    return answer;
}

// The file dialog shown over the owner, once it shows; none when none comes.
QFileDialog* shownFileDialog(const QWidget& owner)
{
    QFileDialog* dialog = nullptr;
    waitFor([&] {
        // The dialog of a question before may wait to be deleted.
        for (QFileDialog* shown : owner.findChildren<QFileDialog*>())
            if (shown->isVisible())
                dialog = shown;
        return dialog != nullptr;
    });
    return dialog;
}

// The Qt dialog answers with the file the save writes, and asks about replacing that file: not
// about the chosen name, which may be another file or none. No leaves the dialog open.
TEST(FileDialogServiceTest, SaveDialogAsksAboutTheFileItsAnswerWrites)
{
    const QString folder = tempFolder();
    writeFile(folder + "/keep.v2.png", "kept");
    writeFile(folder + "/keep.v2", "another file");
    writeFile(folder + "/keep.png", "kept");
    QWidget owner;
    owner.show();
    FileDialogService service(&owner);
    struct Case {
        const char* chosen;
        const char* written;
        // The buttons given to the questions the dialog asks, in turn.
        std::vector<QMessageBox::StandardButton> answers;
    };
    const Case cases[] = {
        {"shot", "shot.png", {}},
        {"shot.v2", "shot.v2.png", {}},
        {"keep.v2", "keep.v2.png", {QMessageBox::No, QMessageBox::Yes}},
        {"keep", "keep.png", {QMessageBox::Yes}},
        {"keep.png", "keep.png", {QMessageBox::Yes}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        const auto answer = askToSave(service);
        QFileDialog* const dialog = shownFileDialog(owner);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
        dialog->setDirectory(folder);
        QStringList asked;
        for (const QMessageBox::StandardButton button : c.answers) {
            // The question runs its own loop inside accept: it is answered from there once it shows.
            QTimer answering;
            QObject::connect(&answering, &QTimer::timeout, [&] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    asked.push_back(box->text());
                    box->button(button)->click();
                    answering.stop();
                }
            });
            answering.start(10);
            dialog->selectFile(QDir(folder).filePath(c.chosen));
            static_cast<QDialog*>(dialog)->accept();
            settle();
            EXPECT_EQ(dialog->isVisible(), button == QMessageBox::No) << "No leaves the dialog open";
        }
        if (c.answers.empty()) {
            dialog->selectFile(QDir(folder).filePath(c.chosen));
            static_cast<QDialog*>(dialog)->accept();
        }
        ASSERT_TRUE(waitFor([&] { return answer->has_value(); }));
        EXPECT_EQ((**answer).value_or("none").toStdString(), QDir(folder).filePath(c.written).toStdString());
        EXPECT_EQ(asked.size(), c.answers.size());
        for (const QString& question : asked)
            EXPECT_EQ(question.toStdString(), std::string(c.written) + " already exists.\nDo you want to replace it?");
    }
    EXPECT_EQ(readFile(folder + "/keep.v2"), "another file");
}

// A dialog shown with its frame under the pointer (on the button that asked for it, where the second
// click of a double click comes down) moves just below the pointer, or above it without room below;
// elsewhere, or with room neither below nor above, it stays where it was shown.
TEST(FileDialogServiceTest, ADialogUnderThePointerMovesOffIt)
{
    const QRect screen(0, 0, 1920, 1080);
    const QRect shown(449, 207, 621, 415);
    struct Case {
        const char* name;
        QRect screen;
        QPoint pointer;
        std::optional<QRect> moved;
    };
    const Case cases[] = {
        {"on the title bar", screen, {1023, 190}, QRect(449, 190 + 48, 621, 415)},
        {"just above the frame", screen, {1023, 160}, QRect(449, 160 + 48, 621, 415)},
        {"well above the frame", screen, {1023, 150}, std::nullopt},
        {"beside the frame", screen, {1100, 400}, std::nullopt},
        {"over the dialog, no room below", screen, {700, 640}, QRect(449, 640 - 16 - 8 - 415, 621, 415)},
        {"no room below or above", QRect(0, 0, 800, 600), {600, 300}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QRect> moved = placeAwayFromThePointer(shown, c.screen, c.pointer);
        EXPECT_EQ(moved, c.moved);
        // The frame (a title bar of 32 above, a border of 8) at least 16 off the pointer.
        if (moved && moved->top() > c.pointer.y())
            EXPECT_GE(moved->top() - 32 - 16, c.pointer.y());
        else if (moved)
            EXPECT_LE(moved->bottom() + 8 + 16, c.pointer.y());
    }
}

// A save dialog opens where a user looks for the file: in the folder of the last file saved while it
// is there, else in the pictures folder, else at home; never where the program was started.
TEST(FileDialogServiceTest, SaveDialogOpensInTheLastFolderElseThePictures)
{
    const QString home = QDir::homePath();
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    ASSERT_TRUE(pictures.startsWith(home + "/")) << "the tests' own home: " << home.toStdString();
    QDir(pictures).removeRecursively();
    const QString chosenFolder = QDir(tempFolder()).filePath("exports");
    ASSERT_TRUE(QDir().mkpath(chosenFolder));
    QWidget owner;
    owner.show();
    FileDialogService service(&owner);
    // Opens a save dialog, and answers it with the path (cancels without one); gives the folder it
    // opened in.
    const auto openedIn = [&](const std::optional<QString>& answer) -> QString {
        const auto done = askToSave(service);
        QFileDialog* const dialog = shownFileDialog(owner);
        if (!dialog)
            return {};
        const QString folder = dialog->directory().absolutePath();
        if (answer) {
            dialog->selectFile(*answer);
            static_cast<QDialog*>(dialog)->accept();
        } else {
            dialog->reject();
        }
        EXPECT_TRUE(waitFor([&] { return done->has_value(); }));
        return folder;
    };
    EXPECT_EQ(openedIn(std::nullopt), home) << "no pictures folder";
    ASSERT_TRUE(QDir().mkpath(pictures));
    EXPECT_EQ(openedIn(QDir(chosenFolder).filePath("page")), pictures);
    EXPECT_EQ(openedIn(std::nullopt), chosenFolder) << "the folder of the last file saved";
    EXPECT_EQ(openedIn(std::nullopt), chosenFolder) << "a cancelled dialog changes nothing";
    ASSERT_TRUE(QDir(chosenFolder).removeRecursively());
    EXPECT_EQ(openedIn(std::nullopt), pictures) << "the last folder gone";
    QDir(pictures).removeRecursively();
}

// Copies of pasted images that no stored drawing names any more go at start; a copy a drawing names,
// a young copy (a drawing open now may name it) and what is not our copy stay.
TEST_F(FileActionsTest, TemporaryFilesNoStoredDrawingNamesAreRemovedOnceADayOld)
{
    auto database = Database::build(folder);
    auto library = std::make_shared<ScreenshotRepository>(std::make_shared<ScreenshotDAO>(database));
    const QString temp = tempFolderOf(folder);
    ASSERT_TRUE(QDir().mkpath(temp));
    const auto copy = [&](const QString& name, int ageSeconds) {
        const QString path = QDir(temp).filePath(name);
        writeFile(path, "image");
        ageFile(path, ageSeconds);
        return path;
    };
    const int day = 24 * 3600;
    const QString named = copy(QUuid::createUuid().toString(QUuid::WithoutBraces), 3 * day);
    const QString namedUpper = copy(QUuid::createUuid().toString(QUuid::WithoutBraces), 3 * day);
    const QString unnamed = copy(QUuid::createUuid().toString(QUuid::WithoutBraces), day + 60);
    const QString young = copy(QUuid::createUuid().toString(QUuid::WithoutBraces), day - 60);
    const QString foreign = copy("notes.txt", 3 * day);
    ScreenshotTableCompanion drawn = companion("/shots/a.png");
    drawn.data = std::optional<std::string>(R"({"children":[{"fill":{"image":")" + named.toStdString() + R"("}}]})");
    ScreenshotTableCompanion other = companion("/shots/b.png");
    other.data = std::optional<std::string>("[\"" + QFileInfo(namedUpper).fileName().toUpper().toStdString() + "\"]");
    await(library->addScreenshots({drawn, other, companion("/shots/c.png")}));

    ReplyChannelOwner replies;
    EXPECT_EQ(await(RemoveUnusedTempFilesAction(paths, library, replies.channel()).call()), 1u);
    EXPECT_TRUE(QFileInfo::exists(named)) << "named by a stored drawing";
    EXPECT_TRUE(QFileInfo::exists(namedUpper)) << "named in capitals";
    EXPECT_FALSE(QFileInfo::exists(unnamed)) << "named by nothing, a day old";
    EXPECT_TRUE(QFileInfo::exists(young)) << "a drawing open now may name it";
    EXPECT_TRUE(QFileInfo::exists(foreign)) << "not a copy of ours";

    // Without a temporary folder there is nothing to do.
    paths = std::make_shared<FixedPaths>(QDir(folder).filePath("missing"));
    EXPECT_EQ(await(RemoveUnusedTempFilesAction(paths, library, replies.channel()).call()), 0u);
}

TEST(ToolsActionsTest, ColoursGoToTheFrontOfTheHistory)
{
    const QString folder = tempFolder();
    auto database = Database::build(folder);
    auto repository = std::make_shared<ToolsRepository>(std::make_shared<SettingsDAO>(database));
    ToolsActions tools([repository] { return repository; });
    std::vector<Color> old;
    for (int i = 0; i < 49; ++i)
        old.push_back(Color::rgb(i / 100.0, 0, 0));
    await(repository->addColors(old));
    tools.addColors()->call({{Color::rgb(0, 1, 0), Color::rgb(0, 0, 1), Color::white()}});
    ASSERT_TRUE(waitFor([&] { return repository->colorsObs.peek().size() == 50; }));
    const auto& history = repository->colorsObs.peek();
    EXPECT_EQ(history[0]->green(), 255);
    EXPECT_EQ(history[1]->blue(), 255);
    EXPECT_EQ(history[2]->red() + history[2]->green() + history[2]->blue(), 3 * 255);
    // Then the 47 newest of the old ones, in their order.
    EXPECT_NEAR(history[3]->color().r, old[0].r, 1.0 / 255);
    EXPECT_NEAR(history[49]->color().r, old[46].r, 1.0 / 255);

    tools.setColorFormat()->call(ColorFormatType::hex);
    EXPECT_EQ(repository->colorFormatTypeObs.peek(), ColorFormatType::hex);
}

} // namespace
} // namespace vandrel::test
