// Outside data pasted into the editor of the real program, under a private X server with a
// notification area: another program (xclip) offers a list of links naming a FIFO, the user pastes
// it into the editor, and the program goes on answering: the next capture by the hot key comes as
// quickly as ever. An image that does not decode adds nothing and leaves no copy, and copies that no
// stored drawing names are removed at start. A program that holds the clipboard and hangs, sends its
// picture a byte at a time or sends one of 2 GiB never holds the window, and a paste that cannot be
// used says why.
#include "editor_session.h"
#include "platform/x11_clipboard_source.h"
#include "program_home.h"
#include "support/hostile_images.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>

#include <ostream>
#include <string>

#include <sys/stat.h>

namespace vandrel::test {
namespace {

class PasteEndToEnd : public EditorEndToEnd {
protected:
    QStringList pastedCopies() const
    {
        return QDir(ProgramHome(home.path()).pastedCopiesFolder()).entryList(QDir::Files | QDir::Hidden);
    }

    // The program started and a first region captured: it opens in the editor, with the keyboard.
    void startWithACapture()
    {
        start();
        ASSERT_NO_FATAL_FAILURE(captureRegion());
        ASSERT_TRUE(waitFor([&] { return !(window = mainWindow()).isEmpty(); })) << log().toStdString();
        ASSERT_TRUE(waitFor([&] { return showsRegion(page = pageOnScreen(window)); })) << log().toStdString();
    }

    // The file written into the test's folder.
    QString fileOf(const QString& name, const QByteArray& content) const
    {
        const QString path = QDir(files.path()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    // The lines the program logged as it told of pastes that added nothing.
    QStringList pasteFailures()
    {
        QStringList found;
        for (const QString& line : log().split('\n'))
            if (line.contains("Shown under the canvas bar: Nothing was pasted: "))
                found.push_back(line);
        return found;
    }

    // Whether a line of text shows under the canvas bar where `before` showed none: the band
    // between the bar (the Export button's row) and the canvas.
    bool messageUnderTheBar(const QImage& before) const
    {
        const QRect button = exportButton(window);
        if (button.isEmpty())
            return false;
        pointerAway();
        const QRect band(window.left() + 8, button.bottom() + 10, button.right() - window.left() - 8, 14);
        const QImage now = grab(band);
        int changed = 0;
        for (int y = 0; y < now.height(); ++y)
            for (int x = 0; x < now.width(); ++x)
                changed += !isColour(now.pixel(x, y), QColor(before.pixel(band.topLeft() - window.topLeft() + QPoint(x, y))), 60);
        return changed > 50;
    }

    // The holder started, once it owns the clipboard.
    QProcess& holdTheClipboard(const QStringList& arguments)
    {
        auto holder = std::make_unique<QProcess>();
        holder->setProcessEnvironment(x.processEnvironment());
        holder->start(VANDREL_CLIPBOARD_HOLDER, arguments);
        QProcess& started = *holder;
        helpers.push_back(std::move(holder));
        heard.clear();
        EXPECT_TRUE(waitFor([&] { return said(started).contains("holding"); })) << started.readAllStandardError().toStdString();
        return started;
    }
    QStringList said(QProcess& holder)
    {
        heard += QString::fromUtf8(holder.readAllStandardOutput());
        return heard.split('\n', Qt::SkipEmptyParts);
    }

    // Ctrl+V, and once the holder says the paste has asked it for `asked`, a click on the tool (the
    // rectangle tool): the window takes the click while the paste has not given up yet.
    void pasteThenClick(QPoint tool, QProcess& holder, const QString& asked)
    {
        key("ctrl+v");
        ASSERT_TRUE(waitFor([&] { return said(holder).contains(asked); })) << "the paste reached the holder";
        pointer({"mousemove", QString::number(tool.x()), QString::number(tool.y()), "click", "1"});
        ASSERT_TRUE(waitFor([&] { return pixelsOf(QRect(tool - QPoint(10, 10), QSize(20, 20)), kSelectedTool) > 100; }))
            << "the rectangle tool shows selected" << log().toStdString();
        EXPECT_TRUE(pasteFailures().isEmpty()) << "the click was taken only once the paste had given up: "
                                               << pasteFailures().join('\n').toStdString();
    }

    QRect window;
    QRect page;
    QString heard;
};

TEST_F(PasteEndToEnd, ALinkToAFifoPastedIntoTheEditorLeavesTheProgramAnswering)
{
    ASSERT_NO_FATAL_FAILURE(startWithACapture());

    // A FIFO nobody writes to: opening it to read waits for a writer.
    const QString fifo = QDir(files.path()).filePath("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString list = QDir(files.path()).filePath("links.txt");
    {
        QFile links(list);
        ASSERT_TRUE(links.open(QIODevice::WriteOnly));
        links.write(QUrl::fromLocalFile(fifo).toEncoded() + "\r\n");
    }
    offerOnClipboard("text/uri-list", list);
    key("ctrl+v");
    ASSERT_TRUE(waitFor([&] { return log().contains(fifo + ": not a regular file"); })) << log().toStdString();

    captureRegion();
    EXPECT_EQ(rows().size(), 2u);
}

// The image data another program offers declares 20000 x 20000 pixels: it is refused before
// anything is copied, and the drawing stored at the exit holds nothing of it.
TEST_F(PasteEndToEnd, PastedImageDataThatIsRefusedAddsNothingAndLeavesNoCopy)
{
    ASSERT_NO_FATAL_FAILURE(startWithACapture());

    const QString huge = QDir(files.path()).filePath("huge.png");
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pngDeclaring(QSize(20000, 20000)));
    }
    offerOnClipboard("image/png", huge);
    key("ctrl+v");
    // Said where it is refused: at the paste now, and before, by the image of a copy made already.
    ASSERT_TRUE(waitFor([&] { return log().contains("declares 20000x20000"); })) << log().toStdString();
    EXPECT_TRUE(pastedCopies().isEmpty()) << pastedCopies().join(' ').toStdString();

    exitThroughTheTray();
    EXPECT_EQ(program->exitCode(), 0);
    EXPECT_FALSE(storedDrawing().contains("/temp/")) << storedDrawing().toStdString();
}

// A copy the stored drawing names stays, an unnamed copy two days old goes at the next start, a
// young one stays (a drawing open now may name it).
TEST_F(PasteEndToEnd, CopiesNoStoredDrawingNamesAreRemovedAtTheNextStart)
{
    ASSERT_NO_FATAL_FAILURE(startWithACapture());
    exitThroughTheTray();

    const QDir copies(ProgramHome(home.path()).pastedCopiesFolder());
    ASSERT_TRUE(QDir().mkpath(copies.path()));
    const auto copy = [&](int ageDays) {
        const QString path = copies.filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("an image");
        file.flush();
        EXPECT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-ageDays), QFileDevice::FileModificationTime));
        return path;
    };
    const QString named = copy(2);
    const QString unnamed = copy(2);
    const QString young = copy(0);
    {
        SQLite::Database db(ProgramHome(home.path()).databasePath().toStdString(), SQLite::OPEN_READWRITE);
        SQLite::Statement update(db, "UPDATE screenshot_table SET data = ?");
        update.bind(1, R"({"image":")" + named.toStdString() + R"("})");
        ASSERT_EQ(update.exec(), 1);
    }

    start();
    ASSERT_TRUE(waitFor([&] { return !QFile::exists(unnamed); })) << log().toStdString();
    EXPECT_TRUE(QFile::exists(named));
    EXPECT_TRUE(QFile::exists(young));
}

// Another program that holds the clipboard and hangs, or sends its picture a byte at a time, what a
// paste asks of it and what the paste says when it gives up.
struct HungOwner {
    const char* name;
    QStringList arguments;
    QStringList asked;
    const char* reason;
};

void PrintTo(const HungOwner& owner, std::ostream* out)
{
    *out << owner.name;
}

class PasteFromAHungOwner : public PasteEndToEnd, public testing::WithParamInterface<HungOwner> {};

const char* const kNoAnswer = "the program holding the clipboard does not answer";

// Ctrl+V, then a click on a tool: the window takes the click while the paste still waits for the
// owner, asks it only once for what it needs, and then says why it gave up, in a line under the
// canvas bar; a later Ctrl+V pastes what another program offers then.
TEST_P(PasteFromAHungOwner, LeavesTheWindowAnsweringAndSaysSo)
{
    ASSERT_NO_FATAL_FAILURE(startWithACapture());
    QPoint tool;
    ASSERT_TRUE(waitFor([&] { return !(tool = toolButton(window, kRectangleTool)).isNull(); })) << "the toolbar";
    pointerAway();
    const QImage before = grab(window);
    QProcess& holder = holdTheClipboard(GetParam().arguments);

    ASSERT_NO_FATAL_FAILURE(pasteThenClick(tool, holder, "asked TARGETS"));

    // An owner sending a byte at a time answers each request in time: it is given up on once the
    // value as a whole has taken too long.
    ASSERT_TRUE(waitFor([&] { return !pasteFailures().isEmpty(); }, kClipValueMs + kPatienceMs)) << log().toStdString();
    EXPECT_TRUE(pasteFailures()[0].contains(QStringLiteral("Nothing was pasted: %1.").arg(GetParam().reason)))
        << pasteFailures().join('\n').toStdString();
    EXPECT_TRUE(waitFor([&] { return messageUnderTheBar(before); })) << "the message shows";
    EXPECT_EQ(said(holder).filter("asked "), GetParam().asked) << "each format is asked for once";
    EXPECT_EQ(rows().size(), 1u);

    pasteBlueImage();
    const QRect middle(page.center() - QPoint(10, 10), QSize(20, 20));
    EXPECT_TRUE(waitFor([&] { return pixelsOf(middle, kBlue) > 300; })) << log().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Owners, PasteFromAHungOwner,
                         testing::Values(HungOwner{"AnsweringNothing", {"silent"}, {"asked TARGETS"}, kNoAnswer},
                                         HungOwner{"AnsweringOnlyItsFormats",
                                                   {"targets", "image/png", "text/plain"},
                                                   {"asked TARGETS", "asked image/png"},
                                                   kNoAnswer},
                                         HungOwner{"SendingAByteEveryTwoSeconds",
                                                   {"parts", "image/png", "100000", "1", "2000", "100000"},
                                                   {"asked TARGETS", "asked image/png"},
                                                   "the program holding the clipboard sends its content too slowly"}),
                         [](const testing::TestParamInfo<HungOwner>& info) { return std::string(info.param.name); });

// Pastes from other programs that the editor cannot use: each adds nothing and says why.
TEST_F(PasteEndToEnd, APasteThatCannotBeUsedSaysWhy)
{
    ASSERT_NO_FATAL_FAILURE(startWithACapture());
    pointerAway();
    const QImage before = grab(window);
    // A picture's PNG file cut in half.
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QString whole = QDir(files.path()).filePath("whole.png");
    ASSERT_TRUE(picture.save(whole));
    const QString cut = QDir(files.path()).filePath("cut.png");
    ASSERT_TRUE(QFile::copy(whole, cut));
    ASSERT_TRUE(QFile::resize(cut, QFileInfo(whole).size() / 2));
    // Offered by xclip, or by the holder as its arguments say.
    struct Case {
        const char* name;
        QString type;
        QString file;
        const char* why;
        QStringList holder = {};
    };
    const Case cases[] = {
        {"a PNG of 30000 x 30000 pixels", "image/png", fileOf("huge.png", pngDeclaring(QSize(30000, 30000))),
         "the picture is 30000 × 30000 pixels, larger than any screenshot"},
        {"a truncated PNG", "image/png", cut, "the picture is damaged"},
        {"HTML whose only content is an image", "text/html",
         fileOf("page.html", "<html><body><img src=\"https://example.org/a.png\"></body></html>"),
         "only part of a web page"},
        {"a link to /dev/zero", "text/uri-list", fileOf("zero.txt", "file:///dev/zero\r\n"),
         "zero is a pipe or a device, not an ordinary file"},
        {"a list of formats in items of 8 bits", {}, {}, "the list of formats on the clipboard cannot be read",
         {"targets-in-format", "8", "image/png"}},
        {"a list of 100,001 formats, image/png among them", {}, {}, "the list of formats on the clipboard cannot be read",
         {"targets-padded", "100001", "image/png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype failures = pasteFailures().size();
        if (c.holder.isEmpty())
            ASSERT_NO_FATAL_FAILURE(offerOnClipboard(c.type, c.file));
        else
            holdTheClipboard(c.holder);
        key("ctrl+v");
        ASSERT_TRUE(waitFor([&] { return pasteFailures().size() > failures; })) << log().toStdString();
        EXPECT_TRUE(pasteFailures().back().contains(c.why)) << pasteFailures().back().toStdString();
    }
    EXPECT_TRUE(messageUnderTheBar(before)) << "the message shows";
    EXPECT_TRUE(pastedCopies().isEmpty()) << pastedCopies().join(' ').toStdString();
}

// Another program offers a picture of 2 GiB in parts, as fast as they are taken and without saying
// its size. Ctrl+V, then a click on a tool once the parts have started: the window takes the click
// while they come, the paste takes no more than a part or two beyond the 512 MiB a picture may
// have, and says so.
TEST_F(PasteEndToEnd, APictureOfTwoGibibytesInPartsIsRefusedWhileTheWindowAnswers)
{
    ASSERT_NO_FATAL_FAILURE(startWithACapture());
    QPoint tool;
    ASSERT_TRUE(waitFor([&] { return !(tool = toolButton(window, kRectangleTool)).isNull(); })) << "the toolbar";
    pointerAway();
    const qint64 mib = qint64(1) << 20;
    QProcess& holder =
        holdTheClipboard({"parts", "image/png", QString::number(2048 * mib), QString::number(mib), "0", "0"});

    ASSERT_NO_FATAL_FAILURE(pasteThenClick(tool, holder, "asked image/png"));

    ASSERT_TRUE(waitFor([&] { return !pasteFailures().isEmpty(); })) << log().toStdString();
    EXPECT_TRUE(pasteFailures()[0].contains("Nothing was pasted: the picture is larger than 512 MiB."))
        << pasteFailures().join('\n').toStdString();
    qint64 sent = -1;
    ASSERT_TRUE(waitFor([&] {
        const QStringList lines = said(holder).filter(QRegularExpression("^sent "));
        sent = lines.isEmpty() ? -1 : lines.back().mid(5).toLongLong();
        return sent >= 0;
    })) << "the paste let the picture go";
    EXPECT_LE(sent, 514 * mib);
    EXPECT_TRUE(pastedCopies().isEmpty()) << pastedCopies().join(' ').toStdString();
}

} // namespace
} // namespace vandrel::test
