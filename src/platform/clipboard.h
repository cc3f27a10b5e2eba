#pragma once

#include <QByteArray>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QMimeData;

namespace vandrel {

// The kinds of content the program puts on the clipboard and takes from it or from a drop. HTML is
// only read, to tell a web page's content from nothing at all.
enum class ClipFormat { png, jpeg, plainText, fileUri, html };

// The MIME type that carries the format ("image/png", "image/jpeg", "text/plain", "text/uri-list",
// "text/html").
QString mimeTypeOf(ClipFormat format);

// The most links one clipboard item or drop is read for. Every link costs a file check, and nobody
// picks more files at once: a longer list is a mistake or an attack, and its rest is skipped.
inline constexpr std::size_t kMaxClipLinks = 100;

// The local files a URI list (text/uri-list) links to.
struct LinkedFiles {
    QStringList files;
    // Links past the limit, not read.
    std::size_t skippedLinks = 0;
};

// Reads a URI list: one URI a line (CRLF or LF), lines that are blank or start with '#' are no
// links. The first `maxLinks` links are read, in order, and those to local files kept; the rest
// are only counted.
LinkedFiles localFilesOfUriList(const QByteArray& list, std::size_t maxLinks);

// A text cut to a size.
struct ClipText {
    QString text;
    // UTF-8 bytes cut off the end.
    qsizetype skippedBytes = 0;
};

// The UTF-8 text, cut to at most `maxBytes` bytes where a character starts.
ClipText clipTextOf(const QByteArray& utf8, qsizetype maxBytes);

// A value of a written item, made on the UI thread when a reader first asks for it and kept from
// then on. Text values are UTF-8; a file link is a URI list ("file:///a.png\r\n").
using ClipValue = std::function<QByteArray()>;

// One item written to the clipboard: the formats it offers, each with its value.
struct ClipItem {
    std::vector<std::pair<ClipFormat, ClipValue>> values;
};

// Why a read of the clipboard brought nothing.
enum class ClipProblem {
    none,
    noAnswer,   // the program that holds the clipboard did not answer in time
    notOffered, // the format is not on offer
    noData,     // the owner answered without the value
    tooLarge,   // the value is larger than the read takes
    tooSlow,    // the owner answers, but its value did not come whole in time
    badList,    // the owner's list of its formats cannot be read (not a list of atoms, too long, refused)
};

// The outcome of reading one value: the bytes, or why there are none (`error` for the log).
struct ClipRead {
    std::optional<QByteArray> value;
    QString error;
    ClipProblem problem = ClipProblem::none;

    static ClipRead of(QByteArray bytes) { return {std::move(bytes), {}, ClipProblem::none}; }
    static ClipRead failed(QString why, ClipProblem problem = ClipProblem::noData)
    {
        return {std::nullopt, std::move(why), problem};
    }
};

// What the clipboard offers: the formats the program reads, and every type its owner names.
struct ClipOffer {
    std::vector<ClipFormat> formats;
    QStringList types;
    // Why the owner's offer is not known: noAnswer or tooSlow when it did not say in time, badList
    // when what it said cannot be read; none otherwise.
    ClipProblem problem = ClipProblem::none;

    bool offers(ClipFormat format) const;
};

// One clipboard or dropped item as the program reads it, on the UI thread and at once (a drop's
// data lives only as long as its event).
class IClipReader {
public:
    virtual ~IClipReader() = default;
    virtual bool canProvide(ClipFormat format) const = 0;
    // The value of the format: image bytes, UTF-8 text, or the URI list.
    virtual ClipRead read(ClipFormat format) const = 0;
    // The local files the item links to, in order; remote links are left out. At most
    // kMaxClipLinks links are read.
    virtual LinkedFiles localFiles() const = 0;
};

// What the clipboard holds at one moment, as a paste reads it: the formats asked for once, then the
// values asked for, one at a time. Another program may take its time or never answer: the answers
// are waited for on the event loop of the thread that made the source, never by holding it, each
// for a few seconds at most (then the read fails with noAnswer) and a whole value for half a minute
// at most (then it fails with tooSlow). Used on that thread only.
class IClipSource {
public:
    virtual ~IClipSource() = default;
    // The formats offered; asked once, later calls give the same answer.
    virtual QCoro::Task<ClipOffer> formats() = 0;
    // The value of one offered format: image bytes, UTF-8 text, the URI list or the HTML. A value of
    // more than `maxBytes` fails with tooLarge.
    virtual QCoro::Task<ClipRead> read(ClipFormat format, qint64 maxBytes) = 0;
};

// The system clipboard.
class IClipboard {
public:
    virtual ~IClipboard() = default;
    // Replaces what the clipboard holds with the items (their values merged into one offer, the
    // first item's value winning where two offer the same format); an empty list clears it. The
    // values are made when another program first asks for them.
    virtual void write(std::vector<ClipItem> items) = 0;
    // What the clipboard holds now.
    virtual std::shared_ptr<IClipSource> read() = 0;
};

// The clipboard of the X server: written through Qt; read through Qt while this program holds it,
// and over a connection of our own while another program does (Qt's reads wait for the owner on
// the UI thread, five seconds a request).
class SystemClipboard : public IClipboard {
public:
    void write(std::vector<ClipItem> items) override;
    std::shared_ptr<IClipSource> read() override;
};

// A reader over data Qt holds (a drop's or the clipboard's). The reader does not own it: use it
// while the data lives.
std::unique_ptr<IClipReader> clipReaderOf(const QMimeData* data);

// A reader over values read already (a list of links is read for its local files).
std::unique_ptr<IClipReader> clipReaderOfValues(std::map<ClipFormat, QByteArray> values);

// A source over data of this program that Qt holds, answering at once; it reads nothing once the
// data is gone.
std::shared_ptr<IClipSource> clipSourceOf(const QMimeData* data);

// The items of a drop: each linked local file an item of its own (of the first kMaxClipLinks links;
// the last file item counts the links skipped), then whatever image or text the data carries as one
// more item. Each item's values are copied now.
std::vector<std::unique_ptr<IClipReader>> droppedItemsOf(const QMimeData& data);

// Data offering the items' values, each made on its first request (what write hands to Qt).
std::unique_ptr<QMimeData> lazyMimeDataOf(std::vector<ClipItem> items);

} // namespace vandrel
