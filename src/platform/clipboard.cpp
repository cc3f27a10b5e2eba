#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include <map>

namespace vandrel {

namespace {

constexpr ClipFormat kFormats[] = {ClipFormat::png, ClipFormat::jpeg, ClipFormat::plainText, ClipFormat::fileUri};

QByteArray uriListOf(const QStringList& files)
{
    QByteArray list;
    for (const QString& file : files)
        list += QUrl::fromLocalFile(file).toEncoded() + "\r\n";
    return list;
}

QStringList localFilesOf(const QMimeData& data)
{
    QStringList files;
    for (const QUrl& url : data.urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            files.push_back(url.toLocalFile());
    return files;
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
            return data_->hasText();
        case ClipFormat::fileUri:
            return !localFilesOf(*data_).isEmpty();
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
            bytes = data_->text().toUtf8();
            break;
        case ClipFormat::fileUri:
            bytes = uriListOf(localFiles());
            break;
        default:
            bytes = data_->data(mimeTypeOf(format));
            // An image of no bytes is a transfer that failed (the owner went away or timed out).
            if (bytes.isEmpty())
                return ClipRead::failed(QStringLiteral("no %1 data arrived").arg(mimeTypeOf(format)));
        }
        return ClipRead::of(std::move(bytes));
    }

    QStringList localFiles() const override { return data_ ? localFilesOf(*data_) : QStringList(); }

private:
    const QMimeData* data_;
};

// Values copied out of a drop.
class CopiedClipReader final : public IClipReader {
public:
    CopiedClipReader(std::map<ClipFormat, QByteArray> values, QStringList files)
        : values_(std::move(values)), files_(std::move(files))
    {
    }

    bool canProvide(ClipFormat format) const override
    {
        return format == ClipFormat::fileUri ? !files_.isEmpty() : values_.count(format) > 0;
    }
    ClipRead read(ClipFormat format) const override
    {
        if (format == ClipFormat::fileUri && !files_.isEmpty())
            return ClipRead::of(uriListOf(files_));
        const auto found = values_.find(format);
        if (found == values_.end())
            return ClipRead::failed(QStringLiteral("%1 is not offered").arg(mimeTypeOf(format)));
        return ClipRead::of(found->second);
    }
    QStringList localFiles() const override { return files_; }

private:
    std::map<ClipFormat, QByteArray> values_;
    QStringList files_;
};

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
    }
    return {};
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

std::unique_ptr<IClipReader> SystemClipboard::read()
{
    return clipReaderOf(QGuiApplication::clipboard()->mimeData());
}

std::unique_ptr<IClipReader> clipReaderOf(const QMimeData* data)
{
    return std::make_unique<MimeClipReader>(data);
}

std::vector<std::unique_ptr<IClipReader>> droppedItemsOf(const QMimeData& data)
{
    std::vector<std::unique_ptr<IClipReader>> items;
    for (const QString& file : localFilesOf(data))
        items.push_back(std::make_unique<CopiedClipReader>(std::map<ClipFormat, QByteArray>{}, QStringList{file}));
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
        items.push_back(std::make_unique<CopiedClipReader>(std::move(values), QStringList{}));
    return items;
}

} // namespace vandrel
