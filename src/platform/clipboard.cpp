#include "platform/clipboard.h"

#include "platform/x11_clipboard_source.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <map>
#include <optional>

namespace vandrel {

namespace {

const QString kText = QStringLiteral("text/plain");
const QString kUtf8Text = QStringLiteral("text/plain;charset=utf-8");

constexpr ClipFormat kFormats[] = {ClipFormat::png, ClipFormat::jpeg, ClipFormat::plainText, ClipFormat::fileUri};

QByteArray uriListOf(const QStringList& files)
{
    QByteArray list;
    for (const QString& file : files)
        list += QUrl::fromLocalFile(file).toEncoded() + "\r\n";
    return list;
}

// The links of the data's URI list, read once: on X11 each read of a value asks its owner again.
LinkedFiles localFilesOf(const QMimeData& data)
{
    const QString type = mimeTypeOf(ClipFormat::fileUri);
    if (!data.hasFormat(type))
        return {};
    return localFilesOfUriList(data.data(type), kMaxClipLinks);
}

// Offers every value under its MIME type and makes it on the first request. Qt asks for text as a
// string and for links as a list: both convert from the bytes.
class LazyMimeData final : public QMimeData {
public:
    explicit LazyMimeData(std::vector<ClipItem> items)
    {
        for (ClipItem& item : items)
            for (auto& [format, value] : item.values) {
                const QString type = mimeTypeOf(format);
                if (!values_.count(type)) {
                    order_.push_back(type);
                    values_.emplace(type, Value{std::move(value), std::nullopt});
                }
            }
    }

    QStringList formats() const override { return order_; }
    bool hasFormat(const QString& type) const override { return values_.count(type) > 0; }

protected:
    QVariant retrieveData(const QString& type, QMetaType wanted) const override
    {
        const auto found = values_.find(type);
        if (found == values_.end())
            return {};
        Value& value = found->second;
        if (!value.made) {
            // A value that cannot be made reads as none; the clipboard call must not throw into Qt.
            try {
                value.made = value.make ? value.make() : QByteArray();
            } catch (...) {
                value.made = QByteArray();
            }
        }
        if (wanted.id() == QMetaType::QString)
            return QString::fromUtf8(*value.made);
        return *value.made;
    }

private:
    struct Value {
        ClipValue make;
        std::optional<QByteArray> made;
    };
    QStringList order_;
    mutable std::map<QString, Value> values_;
};

// Reads straight from Qt's data, which must outlive the reader.
class MimeClipReader final : public IClipReader {
public:
    explicit MimeClipReader(const QMimeData* data) : data_(data) {}

    bool canProvide(ClipFormat format) const override
    {
        if (!data_)
            return false;
        switch (format) {
        case ClipFormat::plainText:
            // Text of its own only: Qt makes a text of every link of a list, however long.
            return data_->hasFormat(kText) || data_->hasFormat(kUtf8Text);
        case ClipFormat::fileUri:
            return !localFiles().files.isEmpty();
        default:
            return data_->hasFormat(mimeTypeOf(format));
        }
    }

    ClipRead read(ClipFormat format) const override
    {
        if (!canProvide(format))
            return ClipRead::failed(QStringLiteral("%1 is not offered").arg(mimeTypeOf(format)));
        QByteArray bytes;
        switch (format) {
        case ClipFormat::plainText:
            // Qt gives the bytes as UTF-8: no round through a string, which for a text of
            // megabytes costs the UI thread a noticeable moment.
            bytes = data_->data(data_->hasFormat(kUtf8Text) ? kUtf8Text : kText);
            break;
        case ClipFormat::fileUri:
            bytes = uriListOf(localFiles().files);
            break;
        default:
            bytes = data_->data(mimeTypeOf(format));
            // An image of no bytes is a transfer that failed (the owner went away or timed out).
            if (bytes.isEmpty())
                return ClipRead::failed(QStringLiteral("no %1 data arrived").arg(mimeTypeOf(format)));
        }
        return ClipRead::of(std::move(bytes));
    }

    LinkedFiles localFiles() const override
    {
        if (!links_)
            links_ = data_ ? localFilesOf(*data_) : LinkedFiles();
        return *links_;
    }

private:
    const QMimeData* data_;
    mutable std::optional<LinkedFiles> links_;
};

// Values copied out of a drop.
class CopiedClipReader final : public IClipReader {
public:
    CopiedClipReader(std::map<ClipFormat, QByteArray> values, LinkedFiles files)
        : values_(std::move(values)), files_(std::move(files))
    {
    }

    bool canProvide(ClipFormat format) const override
    {
        return format == ClipFormat::fileUri ? !files_.files.isEmpty() : values_.count(format) > 0;
    }
    ClipRead read(ClipFormat format) const override
    {
        if (format == ClipFormat::fileUri && !files_.files.isEmpty())
            return ClipRead::of(uriListOf(files_.files));
        const auto found = values_.find(format);
        if (found == values_.end())
            return ClipRead::failed(QStringLiteral("%1 is not offered").arg(mimeTypeOf(format)));
        return ClipRead::of(found->second);
    }
    LinkedFiles localFiles() const override { return files_; }

private:
    std::map<ClipFormat, QByteArray> values_;
    LinkedFiles files_;
};

// The data of this program that Qt holds: read at once, on the UI thread.
class MimeClipSource final : public IClipSource {
public:
    explicit MimeClipSource(const QMimeData* data) : data_(data) {}

    QCoro::Task<ClipOffer> formats() override
    {
        ClipOffer offer;
        if (data_) {
            const MimeClipReader reader(data_.data());
            offer.types = data_->formats();
            // A list of links is offered whatever it links to, as another program's is.
            for (ClipFormat format : {ClipFormat::png, ClipFormat::jpeg, ClipFormat::plainText, ClipFormat::fileUri,
                                      ClipFormat::html})
                if (format == ClipFormat::fileUri ? data_->hasFormat(mimeTypeOf(format)) : reader.canProvide(format))
                    offer.formats.push_back(format);
        }
        co_return offer;
    }

    QCoro::Task<ClipRead> read(ClipFormat format, qint64 maxBytes) override
    {
        if (!data_)
            co_return ClipRead::failed(QStringLiteral("the clipboard's data has gone"), ClipProblem::notOffered);
        // A list of links whole, as another program's comes: its reader counts the links past the limit.
        ClipRead read = format == ClipFormat::fileUri && data_->hasFormat(mimeTypeOf(format))
                            ? ClipRead::of(data_->data(mimeTypeOf(format)))
                            : MimeClipReader(data_.data()).read(format);
        if (read.value && read.value->size() > maxBytes)
            co_return ClipRead::failed(QStringLiteral("%1 of %2 bytes").arg(mimeTypeOf(format)).arg(read.value->size()),
                                       ClipProblem::tooLarge);
        co_return read;
    }

private:
    QPointer<const QMimeData> data_;
};

bool isLineSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool isUtf8Continuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

QString mimeTypeOf(ClipFormat format)
{
    switch (format) {
    case ClipFormat::png:
        return QStringLiteral("image/png");
    case ClipFormat::jpeg:
        return QStringLiteral("image/jpeg");
    case ClipFormat::plainText:
        return QStringLiteral("text/plain");
    case ClipFormat::fileUri:
        return QStringLiteral("text/uri-list");
    case ClipFormat::html:
        return QStringLiteral("text/html");
    }
    return {};
}

bool ClipOffer::offers(ClipFormat format) const
{
    return std::find(formats.begin(), formats.end(), format) != formats.end();
}

LinkedFiles localFilesOfUriList(const QByteArray& list, std::size_t maxLinks)
{
    LinkedFiles linked;
    std::size_t links = 0;
    qsizetype start = 0;
    while (start < list.size()) {
        qsizetype end = list.indexOf('\n', start);
        if (end < 0)
            end = list.size();
        qsizetype first = start;
        qsizetype last = end;
        while (first < last && isLineSpace(list[first]))
            ++first;
        while (last > first && isLineSpace(list[last - 1]))
            --last;
        start = end + 1;
        if (first == last || list[first] == '#')
            continue;
        if (links++ >= maxLinks) {
            ++linked.skippedLinks;
            continue;
        }
        const QUrl url = QUrl::fromEncoded(list.mid(first, last - first));
        if (!url.isLocalFile())
            continue;
        QString file = url.toLocalFile();
        if (!file.isEmpty())
            linked.files.push_back(std::move(file));
    }
    return linked;
}

ClipText clipTextOf(const QByteArray& utf8, qsizetype maxBytes)
{
    if (utf8.size() <= maxBytes)
        return {QString::fromUtf8(utf8), 0};
    qsizetype cut = std::max<qsizetype>(maxBytes, 0);
    // A character is at most four bytes: never step back further, whatever the bytes are.
    for (int back = 0; back < 3 && cut > 0 && isUtf8Continuation(utf8[cut]); ++back)
        --cut;
    return {QString::fromUtf8(utf8.constData(), cut), utf8.size() - cut};
}

std::unique_ptr<QMimeData> lazyMimeDataOf(std::vector<ClipItem> items)
{
    return std::make_unique<LazyMimeData>(std::move(items));
}

void SystemClipboard::write(std::vector<ClipItem> items)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (items.empty()) {
        // Owning the clipboard with nothing on it, so an older offer of another program is gone too.
        clipboard->setMimeData(new QMimeData);
        return;
    }
    clipboard->setMimeData(lazyMimeDataOf(std::move(items)).release());
}

std::shared_ptr<IClipSource> SystemClipboard::read()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (QGuiApplication::platformName() == QLatin1String("xcb") && !clipboard->ownsClipboard())
        return openX11ClipSource({});
    return clipSourceOf(clipboard->mimeData());
}

std::unique_ptr<IClipReader> clipReaderOf(const QMimeData* data)
{
    return std::make_unique<MimeClipReader>(data);
}

std::unique_ptr<IClipReader> clipReaderOfValues(std::map<ClipFormat, QByteArray> values)
{
    LinkedFiles files;
    if (const auto list = values.find(ClipFormat::fileUri); list != values.end()) {
        files = localFilesOfUriList(list->second, kMaxClipLinks);
        values.erase(list);
    }
    return std::make_unique<CopiedClipReader>(std::move(values), std::move(files));
}

std::shared_ptr<IClipSource> clipSourceOf(const QMimeData* data)
{
    return std::make_shared<MimeClipSource>(data);
}

std::vector<std::unique_ptr<IClipReader>> droppedItemsOf(const QMimeData& data)
{
    std::vector<std::unique_ptr<IClipReader>> items;
    const LinkedFiles linked = localFilesOf(data);
    for (qsizetype k = 0; k < linked.files.size(); ++k) {
        const std::size_t skipped = k + 1 == linked.files.size() ? linked.skippedLinks : 0;
        items.push_back(std::make_unique<CopiedClipReader>(std::map<ClipFormat, QByteArray>{},
                                                           LinkedFiles{{linked.files[k]}, skipped}));
    }
    const MimeClipReader live(&data);
    std::map<ClipFormat, QByteArray> values;
    for (ClipFormat format : kFormats) {
        if (format == ClipFormat::fileUri || !live.canProvide(format))
            continue;
        // A file manager's drop offers the links as text too: those are the files above.
        if (format == ClipFormat::plainText && !items.empty())
            continue;
        ClipRead read = live.read(format);
        if (read.value)
            values.emplace(format, std::move(*read.value));
    }
    if (!values.empty())
        items.push_back(std::make_unique<CopiedClipReader>(std::move(values), LinkedFiles{}));
    return items;
}

} // namespace vandrel
