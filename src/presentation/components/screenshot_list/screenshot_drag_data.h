#pragma once

#include <QMimeData>
#include <QString>

namespace vandrel {

// What a tile dragged out of the history carries: the record's file as a link (text/uri-list), so
// file managers copy it and browsers and chat clients upload it, and its PNG bytes (image/png) for
// targets that take an image. The bytes are read only when a target asks for them; a file that
// cannot be read then gives no bytes (the link still names it).
class ScreenshotDragData : public QMimeData {
public:
    static constexpr auto kPngFormat = "image/png";

    explicit ScreenshotDragData(QString filePath);

    const QString& filePath() const { return filePath_; }
    // How many times a target asked for the bytes.
    int pngReads() const { return pngReads_; }

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    QString filePath_;
    mutable int pngReads_ = 0;
};

} // namespace vandrel
