#pragma once

#include "core/async/reply_channel.h"
#include "core/observable_core.h"
#include "entities/screenshot_item.h"

#include <QImage>
#include <QPixmap>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

namespace vandrel {

// The preview images of the history tiles. A tile asks for its record's image when it is painted;
// the image is read and scaled on the shared thread pool and comes back to the UI thread, so only
// tiles that show cost a read. A read that fails, or finds the preview older than its record's
// picture (which was changed or damaged since), marks the record's image failed and asks, once per
// record, for the preview to be made again; a second failure stays marked. At most kMaxImages
// images are kept: the ones painted longest ago go first and are read again when they show. A kept
// image follows its record also while its tile is out of sight: a preview cleared to be made anew
// drops it.
class ScreenshotThumbnails {
public:
    enum class Status { none, loading, loaded, failed };
    static constexpr std::size_t kMaxImages = 600;

    // Runs on a pool thread: the image at the path scaled to fit a square of the side, or a null
    // image when it cannot be read.
    using Reader = std::function<QImage(const QString& path, int side)>;

    // `retry` asks for a record's preview again; `arrived` tells that a record's image came or
    // failed. `side` is the largest tile side in device pixels.
    ScreenshotThumbnails(std::function<void(const ScreenshotItemPtr&)> retry,
                         std::function<void(const ScreenshotItem&)> arrived, int side, Reader reader = {});
    ~ScreenshotThumbnails();

    // What the record's tile shows now; a record with a preview path whose image is neither here
    // nor on its way starts a read. `image` is set while the status is loaded.
    Status show(const ScreenshotItemPtr& item, const QPixmap** image = nullptr);
    // The record changed: a failed image is read again when it next shows (its preview may have
    // been made anew at the same path), and a record without a preview forgets its image. A retry
    // already spent stays spent.
    void changed(const ScreenshotItem& item);
    // The status without starting anything.
    Status statusOf(const ScreenshotItem& item) const;

    // A frame of painting starts: images shown from now on count as the most recently used.
    void nextFrame() { ++frame_; }
    // Drops what is kept for records that are gone.
    void prune(const std::function<bool(const ScreenshotItem&)>& listed);
    // Drops what is kept for one record that is gone.
    void forget(const ScreenshotItem& item);

    // Reads started so far.
    int readsStarted() const { return readsStarted_; }
    std::size_t imagesKept() const { return imagesKept_; }

    // The default reader: QImageReader, scaled while decoding.
    static QImage readScaled(const QString& path, int side);

private:
    struct Entry {
        std::weak_ptr<ScreenshotItem> owner;
        QString path;
        Status status = Status::none;
        QPixmap image;
        bool retried = false;
        std::uint64_t lastShown = 0;
        std::uint64_t read = 0;
        // While the image is kept: the record's changes.
        ScopedSubscription watch;
    };

    void startRead(Entry& entry, const ScreenshotItemPtr& item);
    void finishRead(const ScreenshotItem* key, std::uint64_t read, const QImage& image);
    void evictOldest();

    std::function<void(const ScreenshotItemPtr&)> retry_;
    std::function<void(const ScreenshotItem&)> arrived_;
    int side_;
    Reader reader_;
    std::unordered_map<const ScreenshotItem*, Entry> entries_;
    std::uint64_t frame_ = 1;
    std::uint64_t nextRead_ = 1;
    int readsStarted_ = 0;
    std::size_t imagesKept_ = 0;
    ReplyChannelOwner replies_;
};

} // namespace vandrel
