// The readers of what another program puts on the clipboard or drops: a list of links
// (text/uri-list) and a text, read up to their limits, alone and through the clipboard's reader
// and a drop's items. Input: the first byte sets the limits (links 0..15 or the program's own,
// bytes 0..63), the rest is the offered value.
#include "platform/clipboard.h"
#include "fuzz_support.h"

#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>
#include <string>

using namespace vandrel;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::quietReports();
    fuzz::startApplication<QGuiApplication>(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t limits = data[0];
    const std::size_t maxLinks = (limits & 0x10) ? kMaxClipLinks : std::size_t(limits & 0x0F);
    const qsizetype maxBytes = limits >> 2;
    const QByteArray value(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));

    const LinkedFiles linked = localFilesOfUriList(value, maxLinks);
    if (static_cast<std::size_t>(linked.files.size()) > maxLinks)
        fuzz::fail("more files than links may be read");
    for (const QString& file : linked.files)
        if (file.isEmpty())
            fuzz::fail("an empty file name");
    if (linked.skippedLinks > static_cast<std::size_t>(value.count('\n')) + 1)
        fuzz::fail("more links skipped than the list has lines");

    const ClipText text = clipTextOf(value, maxBytes);
    const qsizetype kept = value.size() - text.skippedBytes;
    if (value.size() <= maxBytes ? text.skippedBytes != 0 : kept > maxBytes)
        fuzz::fail("the text was cut where it fits, or kept more than its cap");
    if (value.size() > maxBytes && kept < std::max<qsizetype>(maxBytes - 3, 0))
        fuzz::fail("the text was cut more than one character short of its cap");
    if (text.text != QString::fromUtf8(value.left(kept)))
        fuzz::fail("the text is not the start of the value");

    // The same value offered as links and as text, read as the editor reads a paste and a drop.
    QMimeData offered;
    offered.setData(QStringLiteral("text/uri-list"), value);
    offered.setData(QStringLiteral("text/plain"), value);
    const std::unique_ptr<IClipReader> reader = clipReaderOf(&offered);
    const LinkedFiles read = reader->localFiles();
    if (static_cast<std::size_t>(read.files.size()) > kMaxClipLinks)
        fuzz::fail("the reader gave more files than its limit");
    if (reader->canProvide(ClipFormat::fileUri) == read.files.isEmpty())
        fuzz::fail("the reader offers links it has not, or hides those it has");
    (void)reader->read(ClipFormat::fileUri);
    const ClipRead plain = reader->read(ClipFormat::plainText);
    if (!plain.value)
        fuzz::fail("the offered text could not be read");
    const std::vector<std::unique_ptr<IClipReader>> items = droppedItemsOf(offered);
    if (items.size() > kMaxClipLinks + 1)
        fuzz::fail("a drop gave more items than its limit");
    for (const std::unique_ptr<IClipReader>& item : items)
        (void)item->localFiles();
    return 0;
}
