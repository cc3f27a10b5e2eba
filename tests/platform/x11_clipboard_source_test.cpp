// The clipboard of another program read over a connection of our own, on a private X server: what
// xclip offers comes whole, a large value in parts; an owner that hangs, or sends a value too slowly,
// is given up on while the thread goes on with its events, and each request goes out once; a list
// of formats that cannot be read is told apart from an empty clipboard, and a value in parts larger
// than the read takes is refused without taking much more of it.
#include "platform/x11_clipboard_source.h"
#include "support/task_runner.h"
#include "support/test_support.h"
#include "support/xvfb_server.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace vandrel::test {
namespace {

class X11ClipSourceTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(x.isRunning()); }
    void TearDown() override
    {
        for (auto& owner : owners)
            endProcess(*owner);
    }

    QProcess& start(const QString& program, const QStringList& arguments)
    {
        auto owner = std::make_unique<QProcess>();
        owner->setProcessEnvironment(x.processEnvironment());
        owner->start(program, arguments);
        EXPECT_TRUE(owner->waitForStarted(scaledMs(kPatienceMs)));
        owners.push_back(std::move(owner));
        return *owners.back();
    }
    // The holder that hangs, once it holds the clipboard; what it says is gathered in `said`.
    QProcess& hold(const QStringList& arguments)
    {
        QProcess& holder = start(VANDREL_CLIPBOARD_HOLDER, arguments);
        said.clear();
        EXPECT_TRUE(waitFor([&] { return heardFrom(holder).contains("holding"); }));
        return holder;
    }
    QStringList heardFrom(QProcess& holder)
    {
        said += QString::fromUtf8(holder.readAllStandardOutput());
        return said.split('\n', Qt::SkipEmptyParts);
    }
    // xclip offering the bytes as the type.
    void offer(const QString& type, const QByteArray& bytes)
    {
        const QString file = folder.filePath(QStringLiteral("value-%1").arg(owners.size()));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();
        // This xclip's offer, not an earlier owner's, which may offer the same type: the clipboard
        // has changed hands. The type whole: "STRING" is also part of "UTF8_STRING".
        const unsigned earlier = x.clipboardOwner();
        start("xclip", {"-quiet", "-selection", "clipboard", "-t", type, "-i", file});
        ASSERT_TRUE(waitFor([&] {
            const unsigned owner = x.clipboardOwner();
            return owner != 0 && owner != earlier &&
                   x.run("xclip", {"-selection", "clipboard", "-t", "TARGETS", "-o"})
                       .split('\n', Qt::SkipEmptyParts)
                       .contains(type);
        }));
    }
    std::shared_ptr<IClipSource> source(ClipWaits waits = {}) const
    {
        return openX11ClipSource(x.display().toLocal8Bit(), waits);
    }
    // What the holder said it sent of its value, once the reader has taken it or gone; -1 when it
    // has not said.
    qint64 sentBy(QProcess& holder)
    {
        qint64 sent = -1;
        waitFor([&] {
            const QStringList lines = heardFrom(holder).filter(QRegularExpression("^sent "));
            if (!lines.isEmpty())
                sent = lines.back().mid(5).toLongLong();
            return sent >= 0;
        });
        return sent;
    }

    static ClipOffer formatsOf(IClipSource& source)
    {
        const TaskOutcome<ClipOffer> outcome = runTask(source.formats());
        EXPECT_TRUE(outcome.done && !outcome.failed()) << outcome.errorText();
        return outcome.value.value_or(ClipOffer{});
    }
    static ClipRead readOf(IClipSource& source, ClipFormat format, qint64 maxBytes)
    {
        const TaskOutcome<ClipRead> outcome = runTask(source.read(format, maxBytes));
        EXPECT_TRUE(outcome.done && !outcome.failed()) << outcome.errorText();
        return outcome.value.value_or(ClipRead::failed("no outcome"));
    }

    // A task started and left running: its outcome once it has ended.
    template <class T>
    static std::shared_ptr<TaskOutcome<T>> started(QCoro::Task<T> task)
    {
        auto outcome = std::make_shared<TaskOutcome<T>>();
        collect<T>(std::move(task), outcome);
        return outcome;
    }

    XvfbServer x;
    QTemporaryDir folder;
    std::vector<std::unique_ptr<QProcess>> owners;
    QString said;
};

TEST_F(X11ClipSourceTest, ReadsWhatAnotherProgramOffersWholeAndALargeValueInParts)
{
    QByteArray large(3 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>(QRandomGenerator::global()->bounded(256));
    struct Case {
        const char* name;
        QString type;
        QByteArray offered;
        ClipFormat format;
        QByteArray read;
    };
    const std::vector<Case> cases{
        {"a small PNG", "image/png", "\x89PNG small", ClipFormat::png, "\x89PNG small"},
        {"three mebibytes, more than one request carries", "image/png", large, ClipFormat::png, large},
        {"a UTF-8 text", "UTF8_STRING", QString::fromUtf8("Größe").toUtf8(), ClipFormat::plainText,
         QString::fromUtf8("Größe").toUtf8()},
        {"a Latin-1 text", "STRING", QByteArray("Gr\xf6\xdf" "e"), ClipFormat::plainText,
         QString::fromUtf8("Größe").toUtf8()},
        {"a list of links", "text/uri-list", "file:///tmp/a.png\r\n", ClipFormat::fileUri, "file:///tmp/a.png\r\n"},
        {"HTML", "text/html", "<img src=\"a.png\">", ClipFormat::html, "<img src=\"a.png\">"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(offer(c.type, c.offered));
        const std::shared_ptr<IClipSource> clipboard = source();
        const ClipOffer offered = formatsOf(*clipboard);
        EXPECT_EQ(offered.problem, ClipProblem::none);
        EXPECT_EQ(offered.formats, std::vector<ClipFormat>{c.format});
        EXPECT_TRUE(offered.types.contains(c.type)) << offered.types.join(' ').toStdString();
        const ClipRead read = readOf(*clipboard, c.format, 16 << 20);
        ASSERT_TRUE(read.value) << read.error.toStdString();
        EXPECT_TRUE(*read.value == c.read) << read.value->size() << " bytes";
        const ClipRead other = readOf(*clipboard, c.format == ClipFormat::png ? ClipFormat::jpeg : ClipFormat::png, 100);
        EXPECT_EQ(other.problem, ClipProblem::notOffered);

        // One byte short of the value: refused, whole or in parts.
        const ClipRead shortOfIt = readOf(*source(), c.format, c.offered.size() - 1);
        EXPECT_EQ(shortOfIt.problem, ClipProblem::tooLarge) << shortOfIt.error.toStdString();
        EXPECT_FALSE(shortOfIt.value);
    }
}

TEST_F(X11ClipSourceTest, AClipboardNobodyHoldsOffersNothing)
{
    const ClipOffer offered = formatsOf(*source());
    EXPECT_EQ(offered.problem, ClipProblem::none);
    EXPECT_TRUE(offered.formats.empty());
}

// An owner that answers nothing, or only the list of its formats: the request it leaves unanswered
// is given up on, and the thread's events run meanwhile.
TEST_F(X11ClipSourceTest, AnOwnerThatDoesNotAnswerIsGivenUpOnWhileTheThreadGoesOn)
{
    struct Case {
        const char* name;
        QStringList arguments;
        // Which read is left unanswered: the formats, or the value.
        bool formatsAnswered;
        QStringList asked;
    };
    const std::vector<Case> cases{
        {"answering nothing", {"silent"}, false, {"asked TARGETS"}},
        {"answering only its formats", {"targets", "image/png", "UTF8_STRING"}, true, {"asked TARGETS", "asked image/png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QProcess& holder = hold(c.arguments);
        const std::shared_ptr<IClipSource> clipboard = source();
        // Done when the owner has been given up on: with a problem of the read's.
        std::function<bool()> ended;
        std::function<ClipProblem()> problem;
        if (c.formatsAnswered) {
            const ClipOffer offered = formatsOf(*clipboard);
            EXPECT_EQ(offered.problem, ClipProblem::none);
            EXPECT_EQ(offered.formats, (std::vector<ClipFormat>{ClipFormat::png, ClipFormat::plainText}));
            const auto read = started(clipboard->read(ClipFormat::png, 1 << 20));
            ended = [read] { return read->done; };
            problem = [read] { return read->value ? read->value->problem : ClipProblem::none; };
        } else {
            const auto offered = started(clipboard->formats());
            ended = [offered] { return offered->done; };
            problem = [offered] { return offered->value ? offered->value->problem : ClipProblem::none; };
        }
        EXPECT_FALSE(ended()) << "the request waits on the event loop";
        bool tickedMeanwhile = false;
        QTimer::singleShot(0, [&] { tickedMeanwhile = !ended(); });
        ASSERT_TRUE(waitFor(ended));
        EXPECT_EQ(problem(), ClipProblem::noAnswer);
        EXPECT_TRUE(tickedMeanwhile) << "the thread's events ran while the owner was waited for";
        QStringList asked = heardFrom(holder).filter("asked ");
        EXPECT_EQ(asked, c.asked) << "each request goes out once";
    }
}

// An owner that answers every request in time but sends its value in parts of a byte: a slow one is
// given up on once the value as a whole has taken too long, and the rest is not taken; a quick one
// comes whole. Either way the thread's events run while the parts come.
TEST_F(X11ClipSourceTest, AValueInPartsIsReadWithinATimeAsAWholeWhileTheThreadGoesOn)
{
    QByteArray quick(1000, '\0');
    quick.replace(0, 8, "\x89PNG\r\n\x1a\n");
    struct Case {
        const char* name;
        QStringList arguments;
        ClipWaits waits;
        ClipProblem problem;
    };
    const std::vector<Case> cases{
        {"a byte every 100 ms", {"parts", "image/png", "100000", "1", "100", "100000"}, {kClipAnswerMs, 1000},
         ClipProblem::tooSlow},
        {"a byte at a time without a pause", {"parts", "image/png", QString::number(quick.size()), "1", "0", "0"}, {},
         ClipProblem::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QProcess& holder = hold(c.arguments);
        std::shared_ptr<IClipSource> clipboard = source(c.waits);
        EXPECT_EQ(formatsOf(*clipboard).formats, std::vector<ClipFormat>{ClipFormat::png});
        const auto read = started(clipboard->read(ClipFormat::png, 1 << 20));
        bool tickedMeanwhile = false;
        QTimer::singleShot(0, [&] { tickedMeanwhile = !read->done; });
        ASSERT_TRUE(waitFor([&] { return read->done; }));
        EXPECT_TRUE(tickedMeanwhile) << "the thread's events ran while the parts came";
        ASSERT_TRUE(read->value);
        EXPECT_EQ(read->value->problem, c.problem) << read->value->error.toStdString();
        clipboard.reset();
        if (c.problem == ClipProblem::none) {
            ASSERT_TRUE(read->value->value);
            EXPECT_TRUE(*read->value->value == quick) << read->value->value->size() << " bytes";
            EXPECT_EQ(sentBy(holder), quick.size());
        } else {
            EXPECT_FALSE(read->value->value);
            EXPECT_TRUE(read->value->error.contains("did not come whole within 1000 ms")) << read->value->error.toStdString();
            const qint64 sent = sentBy(holder);
            EXPECT_GT(sent, 0);
            EXPECT_LT(sent, 100) << "the rest was not taken";
        }
    }
}

// Lists that name no formats the reader can use are not an empty clipboard: items of 8 or 16 bits
// are no atoms, a list longer than any real one is not read, and a refused one tells nothing; a
// long list within the limit is read.
TEST_F(X11ClipSourceTest, AListOfFormatsThatCannotBeReadIsToldFromAnEmptyClipboard)
{
    struct Case {
        const char* name;
        QStringList arguments;
        ClipProblem problem;
        std::vector<ClipFormat> formats;
    };
    const std::vector<Case> cases{
        {"items of 8 bits", {"targets-in-format", "8", "image/png"}, ClipProblem::badList, {}},
        {"items of 16 bits", {"targets-in-format", "16", "image/png"}, ClipProblem::badList, {}},
        {"100,001 atoms, image/png among them", {"targets-padded", "100001", "image/png"}, ClipProblem::badList, {}},
        {"a refusal", {"targets-refused"}, ClipProblem::badList, {}},
        {"1,000 atoms, image/png among them", {"targets-padded", "1000", "image/png"}, ClipProblem::none, {ClipFormat::png}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hold(c.arguments);
        const ClipOffer offered = formatsOf(*source());
        EXPECT_EQ(offered.problem, c.problem);
        EXPECT_EQ(offered.formats, c.formats);
    }
}

// A value of 64 MiB in parts of 1 MiB read with a limit of 8 MiB: refused before its first part when
// the owner announces its size, after the part that passes the limit when it does not; either way
// the reader takes little more than the limit.
TEST_F(X11ClipSourceTest, AValueInPartsLargerThanTheReadTakesIsRefusedWithoutTakingTheRest)
{
    const QString size = QString::number(64 << 20);
    struct Case {
        const char* name;
        QString announced;
        qint64 mostSent;
    };
    for (const Case& c : {Case{"its size announced", size, qint64(1) << 20}, Case{"no size announced", "0", qint64(10) << 20}}) {
        SCOPED_TRACE(c.name);
        QProcess& holder = hold({"parts", "image/png", size, QString::number(1 << 20), "0", c.announced});
        const ClipRead read = readOf(*source(), ClipFormat::png, qint64(8) << 20);
        EXPECT_EQ(read.problem, ClipProblem::tooLarge) << read.error.toStdString();
        EXPECT_FALSE(read.value);
        const qint64 sent = sentBy(holder);
        EXPECT_GE(sent, 0) << "the reader went";
        EXPECT_LE(sent, c.mostSent);
    }
}

} // namespace
} // namespace vandrel::test
