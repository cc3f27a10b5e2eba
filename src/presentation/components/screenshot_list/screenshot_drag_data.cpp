/*
 * Offers one file for dragging in two forms: a URL stored up front, and PNG bytes that are never
 * stored but read from disk on request.
 */
#include "presentation/components/screenshot_list/screenshot_drag_data.h"

#include "core/logger.h"

#include <QFile>
#include <QUrl>

namespace vandrel {

ScreenshotDragData::ScreenshotDragData(QString filePath) : filePath_(std::move(filePath))
{
    setUrls({QUrl::fromLocalFile(filePath_)});
}

QStringList ScreenshotDragData::formats() const
{
    QStringList all = QMimeData::formats();
    // The base lists just the stored data, so the PNG format has to be announced by hand here and
    // in hasFormat().
    all.append(QString::fromLatin1(kPngFormat));
    return all;
}

bool ScreenshotDragData::hasFormat(const QString& mimeType) const
{
    return mimeType == QLatin1String(kPngFormat) || QMimeData::hasFormat(mimeType);
}

QVariant ScreenshotDragData::retrieveData(const QString& mimeType, QMetaType type) const
{
    if (mimeType != QLatin1String(kPngFormat))
        return QMimeData::retrieveData(mimeType, type);
    // Counted before opening, so failed reads count as well.
    ++pngReads_;
    QFile file(filePath_);
    if (!file.open(QIODevice::ReadOnly)) {
        Logger("ScreenshotList").warning("Dragged file " + filePath_.toStdString() + " not read: " +
                                         file.errorString().toStdString());
        return QByteArray();
    }
    return file.readAll();
}

} // namespace vandrel
