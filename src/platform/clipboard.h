#pragma once

#include <QByteArray>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QMimeData;

namespace vandrel {

// The kinds of content the program puts on the clipboard and takes from it or from a drop.
enum class ClipFormat { png, jpeg, plainText, fileUri };

// The MIME type that carries the format ("image/png", "image/jpeg", "text/plain", "text/uri-list").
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

// The outcome of reading one value: the bytes, or why there are none.
struct ClipRead {
    std::optional<QByteArray> value;
    QString error;

    static ClipRead of(QByteArray bytes) { return {std::move(bytes), {}}; }
    static ClipRead failed(QString why) { return {std::nullopt, std::move(why)}; }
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

// The system clipboard.
class IClipboard {
public:
    virtual ~IClipboard() = default;
    // Replaces what the clipboard holds with the items (their values merged into one offer, the
    // first item's value winning where two offer the same format); an empty list clears it. The
    // values are made when another program first asks for them.
    virtual void write(std::vector<ClipItem> items) = 0;
    // A reader over what the clipboard holds now.
    virtual std::unique_ptr<IClipReader> read() = 0;
};

// The clipboard of the X server through Qt.
class SystemClipboard : public IClipboard {
public:
    void write(std::vector<ClipItem> items) override;
    std::unique_ptr<IClipReader> read() override;
};

// A reader over data Qt holds (a drop's or the clipboard's). The reader does not own it: use it
// while the data lives.
std::unique_ptr<IClipReader> clipReaderOf(const QMimeData* data);

// The items of a drop: each linked local file an item of its own (of the first kMaxClipLinks links;
// the last file item counts the links skipped), then whatever image or text the data carries as one
// more item. Each item's values are copied now.
std::vector<std::unique_ptr<IClipReader>> droppedItemsOf(const QMimeData& data);

// Data offering the items' values, each made on its first request (what write hands to Qt).
std::unique_ptr<QMimeData> lazyMimeDataOf(std::vector<ClipItem> items);

} // namespace vandrel
