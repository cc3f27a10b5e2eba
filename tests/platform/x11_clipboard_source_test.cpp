// The clipboard of another program read over a connection of our own, on a private X server: what
// xclip offers comes whole, a large value in parts; an owner that hangs is given up on while the
// thread goes on with its events, and each request goes out once.
#include "platform/x11_clipboard_source.h"
#include "support/task_runner.h"
#include "support/test_support.h"
#include "support/xvfb_server.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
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
    std::shared_ptr<IClipSource> source() const { return openX11ClipSource(x.display().toLocal8Bit()); }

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

} // namespace
} // namespace vandrel::test
