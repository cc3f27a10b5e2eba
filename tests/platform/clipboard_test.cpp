/*
 * Exercises both directions of the clipboard: ClipItem values offered through QMimeData or the
 * system clipboard, and readers that give back bytes, local files or a failed read. Readers are
 * built from mime data, from a drop or from values already read, and the link limit is tested on
 * the bare helper as well as through them. The table tests print the name of the failing case, so
 * a new rule is one more row. One test writes to the system clipboard and leaves it empty.
 */
#include "platform/clipboard.h"
#include "support/await_task.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <stdexcept>

namespace vandrel::test {
namespace {

TEST(Clipboard, WrittenValuesAreMadeOnTheFirstRequestOnlyAndReadInEveryForm)
{
    int pngMade = 0;
    ClipItem item;
    // The factory counts its runs in a local captured by reference, which tells an offer from a
    // request and a first request from a repeat.
    item.values.emplace_back(ClipFormat::png, [&] {
        ++pngMade;
        return QByteArray("\x89PNG-bytes");
    });
    item.values.emplace_back(ClipFormat::plainText, [] { return QString::fromUtf8("Größe").toUtf8(); });
    item.values.emplace_back(ClipFormat::fileUri, [] { return QByteArray("file:///tmp/a%20b.png\r\n"); });
    const std::unique_ptr<QMimeData> data = lazyMimeDataOf({std::move(item)});

    EXPECT_EQ(data->formats(), (QStringList{"image/png", "text/plain", "text/uri-list"}));
    EXPECT_EQ(pngMade, 0) << "offering a value does not make it";
    EXPECT_EQ(data->data("image/png"), QByteArray("\x89PNG-bytes"));
    EXPECT_EQ(data->data("image/png"), QByteArray("\x89PNG-bytes"));
    // Two reads, one run: the bytes made for the first request are kept and handed out again.
    EXPECT_EQ(pngMade, 1);
    EXPECT_EQ(data->text(), QString::fromUtf8("Größe"));
    ASSERT_EQ(data->urls().size(), 1);
    // The trailing CRLF is no part of the link, and %20 comes back as a space in the local path.
    EXPECT_EQ(data->urls().front().toLocalFile(), QStringLiteral("/tmp/a b.png"));
    EXPECT_FALSE(data->hasFormat("image/jpeg"));
}

TEST(Clipboard, AValueThatCannotBeMadeReadsAsNoneAndTheFirstItemWinsAFormat)
{
    ClipItem failing;
    failing.values.emplace_back(ClipFormat::png, []() -> QByteArray { throw std::runtime_error("no memory"); });
    ClipItem second;
    second.values.emplace_back(ClipFormat::png, [] { return QByteArray("other"); });
    second.values.emplace_back(ClipFormat::jpeg, [] { return QByteArray("jpeg"); });
    const std::unique_ptr<QMimeData> data = lazyMimeDataOf({std::move(failing), std::move(second)});
    // The first item owns image/png even though its factory throws: the exception does not leave
    // data(), and "other" from the second item is no fallback.
    EXPECT_TRUE(data->data("image/png").isEmpty());
    EXPECT_EQ(data->data("image/jpeg"), QByteArray("jpeg"));
}

TEST(Clipboard, AReaderOfferingNoImageBytesReportsAFailedRead)
{
    QMimeData data;
    // Present but empty: the format is still listed, so canProvide() says yes and it takes a read
    // to find that there are no bytes.
    data.setData("image/png", QByteArray());
    data.setText("words");
    const std::unique_ptr<IClipReader> reader = clipReaderOf(&data);
    EXPECT_TRUE(reader->canProvide(ClipFormat::png));
    EXPECT_FALSE(reader->read(ClipFormat::png).value);
    EXPECT_FALSE(reader->read(ClipFormat::png).error.isEmpty());
    EXPECT_FALSE(reader->read(ClipFormat::jpeg).value) << "a format not offered is a failed read";
    EXPECT_EQ(reader->read(ClipFormat::plainText).value, QByteArray("words"));
}

TEST(Clipboard, ADropGivesEachLocalFileThenItsImageOrTextAsItems)
{
    struct Case {
        const char* name;
        QList<QUrl> urls;
        QByteArray png;
        QString text;
        QStringList files;       // the file items, in order
        bool valueItem;          // one more item with the image or the text
    };
    // Files take precedence: in the first row the remote link is dropped and the text yields no
    // item, so three links and a text give two items.
    const std::vector<Case> cases{
        {"two files", {QUrl::fromLocalFile("/a.png"), QUrl("https://example.org/b.png"), QUrl::fromLocalFile("/c.jpg")},
         {}, "/a.png", {"/a.png", "/c.jpg"}, false},
        {"an image", {}, "PNGDATA", {}, {}, true},
        {"a text", {}, {}, "hello", {}, true},
        {"nothing we take", {}, {}, {}, {}, false},
    };
    for (const Case& c : cases) {
        QMimeData data;
        // Unused forms are left out rather than set empty, since an empty value would still offer
        // its format.
        if (!c.urls.isEmpty())
            data.setUrls(c.urls);
        if (!c.png.isEmpty())
            data.setData("image/png", c.png);
        if (!c.text.isEmpty())
            data.setText(c.text);
        const std::vector<std::unique_ptr<IClipReader>> items = droppedItemsOf(data);
        ASSERT_EQ(items.size(), static_cast<std::size_t>(c.files.size()) + (c.valueItem ? 1 : 0)) << c.name;
        for (qsizetype k = 0; k < c.files.size(); ++k) {
            EXPECT_EQ(items[static_cast<std::size_t>(k)]->localFiles().files, QStringList{c.files[k]}) << c.name;
            EXPECT_FALSE(items[static_cast<std::size_t>(k)]->canProvide(ClipFormat::plainText)) << c.name;
        }
        // The last row has no items at all, so back() below must not be reached for it.
        if (!c.valueItem)
            continue;
        const IClipReader& last = *items.back();
        if (!c.png.isEmpty())
            EXPECT_EQ(last.read(ClipFormat::png).value, c.png) << c.name;
        if (!c.text.isEmpty())
            EXPECT_EQ(last.read(ClipFormat::plainText).value, c.text.toUtf8()) << c.name;
    }
}

TEST(Clipboard, AUriListGivesItsLocalFilesUpToTheLimitAndCountsTheRest)
{
    struct Case {
        const char* name;
        QByteArray list;
        // Links of any scheme use this up; comments and blank lines do not.
        std::size_t maxLinks;
        QStringList files;
        std::size_t skipped;
    };
    // In the third row the remote link uses up the limit of 1, so the local file after it is
    // skipped: no files, 1 skipped. In the fourth, the limit of 2 takes /1 and /2 and leaves the
    // other two links as skipped.
    const std::vector<Case> cases{
        {"CRLF, a comment, a blank line", "# a comment\r\nfile:///tmp/a%20b.png\r\n\r\nfile:///c.jpg\r\n", 100,
         {"/tmp/a b.png", "/c.jpg"}, 0},
        {"LF, spaces and no last newline", "  file:///a.png  \nfile:///b.png", 100, {"/a.png", "/b.png"}, 0},
        {"remote links count but are no files", "https://example.org/x.png\nfile:///a.png\n", 1, {}, 1},
        {"past the limit only counted", "file:///1\n#x\nfile:///2\nfile:///3\n\nfile:///4\n", 2, {"/1", "/2"}, 2},
        {"nothing but noise", "\n\r\n#\n   \n", 100, {}, 0},
        {"an empty list", "", 100, {}, 0},
        {"no links at all read", "file:///a\n", 0, {}, 1},
    };
    for (const Case& c : cases) {
        const LinkedFiles linked = localFilesOfUriList(c.list, c.maxLinks);
        EXPECT_EQ(linked.files, c.files) << c.name;
        EXPECT_EQ(linked.skippedLinks, c.skipped) << c.name;
    }
}

TEST(Clipboard, ATextIsCutWhereACharacterStarts)
{
    struct Case {
        const char* name;
        QByteArray utf8;
        qsizetype maxBytes;
        QString text;
        qsizetype skipped;
    };
    // Three bytes in UTF-8, so "a" + euro + "b" is five bytes, with characters starting at 0, 1
    // and 4.
    const QByteArray euro = QString(QChar(0x20AC)).toUtf8();
    // A cap of 2 falls inside the euro sign and moves back to 1, keeping "a" and skipping 5 - 1 =
    // 4. Ten stray bytes have no start to find: from 5 the cut goes back three, the farthest a
    // start can lie within a four-byte character, and keeps 2, skipping 8.
    const std::vector<Case> cases{
        {"within the cap", "abc", 3, "abc", 0},
        {"one byte over", "abcd", 3, "abc", 1},
        {"inside a three-byte character", "a" + euro + "b", 2, "a", 4},
        {"right after a character", "a" + euro + "b", 4, QStringLiteral("a") + QChar(0x20AC), 1},
        {"only stray continuation bytes", QByteArray(10, char(0x80)), 5, QString(2, QChar(0xFFFD)), 8},
        {"a cap of nothing", "abc", 0, "", 3},
    };
    for (const Case& c : cases) {
        const ClipText cut = clipTextOf(c.utf8, c.maxBytes);
        EXPECT_EQ(cut.text, c.text) << c.name;
        EXPECT_EQ(cut.skippedBytes, c.skipped) << c.name;
        // The text can outgrow the cap, as each stray byte becomes U+FFFD, which takes three
        // bytes: the 2 kept above turn into 6 against a cap of 5.
        EXPECT_LE(cut.text.toUtf8().size(), std::max<qsizetype>(c.maxBytes, 0) * 3) << c.name;
    }
}

TEST(Clipboard, AListOfLinksOffersNoTextOfItsOwnAndIsReadUpToTheLimit)
{
    QMimeData data;
    QList<QUrl> urls;
    for (std::size_t k = 0; k < kMaxClipLinks + 20; ++k)
        urls.push_back(QUrl::fromLocalFile(QStringLiteral("/shots/%1.png").arg(k)));
    data.setUrls(urls);
    const std::unique_ptr<IClipReader> reader = clipReaderOf(&data);
    EXPECT_FALSE(reader->canProvide(ClipFormat::plainText)) << "Qt's text of the links is not the item's text";
    ASSERT_TRUE(reader->canProvide(ClipFormat::fileUri));
    const LinkedFiles linked = reader->localFiles();
    ASSERT_EQ(static_cast<std::size_t>(linked.files.size()), kMaxClipLinks);
    EXPECT_EQ(linked.files.back(), QStringLiteral("/shots/%1.png").arg(kMaxClipLinks - 1));
    EXPECT_EQ(linked.skippedLinks, 20u);

    // The same links now come as one item per file, and the front item reports 0 skipped so that
    // the count is not repeated there.
    const std::vector<std::unique_ptr<IClipReader>> items = droppedItemsOf(data);
    ASSERT_EQ(items.size(), kMaxClipLinks);
    EXPECT_EQ(items.front()->localFiles().skippedLinks, 0u);
    EXPECT_EQ(items.back()->localFiles().skippedLinks, 20u) << "the last file item counts the links skipped";
}

TEST(Clipboard, TheSystemClipboardHoldsTheWrittenItemAndAnEmptyListClearsIt)
{
    SystemClipboard clipboard;
    ClipItem item;
    item.values.emplace_back(ClipFormat::plainText, [] { return QByteArray("copied"); });
    clipboard.write({std::move(item)});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("copied"));
    std::shared_ptr<IClipSource> source = clipboard.read();
    EXPECT_EQ(awaitTask(source->formats()).formats, std::vector<ClipFormat>{ClipFormat::plainText});
    EXPECT_EQ(awaitTask(source->read(ClipFormat::plainText, 100)).value, QByteArray("copied"));
    // Six bytes against a limit of 5: the read is refused as a whole, unlike clipTextOf(), which
    // cuts.
    const ClipRead tooLong = awaitTask(source->read(ClipFormat::plainText, 5));
    EXPECT_EQ(tooLong.problem, ClipProblem::tooLarge);
    EXPECT_FALSE(tooLong.value);

    clipboard.write({});
    source = clipboard.read();
    EXPECT_TRUE(awaitTask(source->formats()).formats.empty());
    EXPECT_EQ(awaitTask(source->read(ClipFormat::plainText, 100)).problem, ClipProblem::noData);
}

// Values read already, as a paste holds them: a list of links is read for its local files.
TEST(Clipboard, AReaderOfReadValuesGivesThemAndTheLocalFilesOfALinkList)
{
    const std::unique_ptr<IClipReader> reader = clipReaderOfValues(
        {{ClipFormat::fileUri, "file:///tmp/a.png\r\nhttps://example.org/b.png\r\n"}, {ClipFormat::plainText, "words"}});
    EXPECT_EQ(reader->localFiles().files, QStringList{"/tmp/a.png"});
    EXPECT_TRUE(reader->canProvide(ClipFormat::fileUri));
    EXPECT_EQ(reader->read(ClipFormat::plainText).value, QByteArray("words"));
    EXPECT_FALSE(reader->canProvide(ClipFormat::png));

    // With remote links alone the format itself is withdrawn, so for links canProvide() depends on
    // what the list holds and not just on its being there.
    const std::unique_ptr<IClipReader> remote = clipReaderOfValues({{ClipFormat::fileUri, "https://example.org/b.png\r\n"}});
    EXPECT_FALSE(remote->canProvide(ClipFormat::fileUri)) << "no local file";
}

} // namespace
} // namespace vandrel::test
