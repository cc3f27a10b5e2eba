/*
 * Keeps one entry per record, keyed by the record's address, and moves it between none, loading,
 * loaded and failed. Painting drives it: show() finds or resets the entry and hands a missing
 * image to startRead(), whose pool task answers through finishRead(), which alone sets loaded or
 * failed. A reply counts only if its read number still matches its entry, so entries can be reset
 * or erased while a read runs. imagesKept_ must equal the number of loaded entries, so each path
 * out of loaded lowers it.
 */
#include "presentation/components/screenshot_list/screenshot_thumbnails.h"

#include "core/async/run_in_pool.h"
#include "core/logger.h"
#include "data/preview_worker.h"
#include "entities/image_extensions.h"

#include <QImageReader>

#include <algorithm>
#include <vector>

namespace vandrel {

ScreenshotThumbnails::ScreenshotThumbnails(std::function<void(const ScreenshotItemPtr&)> retry,
                                           std::function<void(const ScreenshotItem&)> arrived, int side, Reader reader)
    : retry_(std::move(retry)), arrived_(std::move(arrived)), side_(std::max(1, side)),
      reader_(reader ? std::move(reader) : Reader(&ScreenshotThumbnails::readScaled))
{
}

ScreenshotThumbnails::~ScreenshotThumbnails() = default;

QImage ScreenshotThumbnails::readScaled(const QString& path, int side)
{
    QImageReader reader(path);
    configureImageReader(reader);
    const QSize size = reader.size();
    // Smaller pictures keep their size. The lower bound of 1 matters for extreme shapes: 4000x10
    // fitted to side 200 comes out as 200x0 in whole numbers, and becomes 200x1.
    if (size.isValid() && (size.width() > side || size.height() > side))
        reader.setScaledSize(size.scaled(side, side, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage image = reader.read();
    if (image.isNull())
        Logger("ScreenshotList").warning("Preview " + path.toStdString() + " not read: " + reader.errorString().toStdString());
    return image;
}

ScreenshotThumbnails::Status ScreenshotThumbnails::statusOf(const ScreenshotItem& item) const
{
    const auto found = entries_.find(&item);
    // A status belongs to the path it was read for, so an entry still holding an earlier path
    // counts as none.
    if (found == entries_.end() || !item.thumbnail() || found->second.path != *item.thumbnail())
        return Status::none;
    return found->second.status;
}

ScreenshotThumbnails::Status ScreenshotThumbnails::show(const ScreenshotItemPtr& item, const QPixmap** image)
{
    if (image)
        *image = nullptr;
    if (!item->thumbnail()) {
        changed(*item);
        return Status::none;
    }
    Entry& entry = entries_[item.get()];
    // A fresh entry has an empty owner and also passes through here. The full reset gives a new
    // record its own retry.
    if (entry.owner.lock() != item) {
        // A new record where a dead one lived.
        if (entry.status == Status::loaded)
            --imagesKept_;
        entry = Entry{};
        entry.owner = item;
    }
    entry.lastShown = frame_;
    if (entry.path != *item->thumbnail()) {
        // A new preview: read it, whatever became of the old one (the retry is not given back).
        if (entry.status == Status::loaded)
            --imagesKept_;
        entry.path = *item->thumbnail();
        entry.status = Status::none;
        entry.image = QPixmap();
        entry.watch = ScopedSubscription();
    }
    if (entry.status == Status::none)
        startRead(entry, item);
    // The pointer leads into the map's entry: it survives other insertions, but not the erasing of
    // this entry, and the pixmap behind it is emptied by eviction or a reset.
    if (entry.status == Status::loaded && image)
        *image = &entry.image;
    return entry.status;
}

void ScreenshotThumbnails::changed(const ScreenshotItem& item)
{
    const auto found = entries_.find(&item);
    if (found == entries_.end())
        return;
    Entry& entry = found->second;
    // A loaded image stays while its path does; a failed one may have been made anew at the same
    // path, and a record without a preview waits for the next.
    if (item.thumbnail() && entry.status != Status::failed)
        return;
    if (entry.status == Status::loaded)
        --imagesKept_;
    // A read on its way is dropped when it comes (its number no longer matches).
    entry.status = Status::none;
    entry.image = QPixmap();
    entry.watch = ScopedSubscription();
    entry.path.clear();
    // Read numbers start at 1, so 0 matches no reply.
    entry.read = 0;
}

void ScreenshotThumbnails::startRead(Entry& entry, const ScreenshotItemPtr& item)
{
    entry.status = Status::loading;
    entry.read = nextRead_++;
    ++readsStarted_;
    const ScreenshotItem* key = item.get();
    const std::uint64_t read = entry.read;
    // The task gets copies of the reader, path and side, so the pool thread touches neither the
    // entry nor this object's fields.
    ThreadReply<QImage> reading = runInPool<QImage>(
        replies_.channel(), [reader = reader_, path = entry.path, source = item->filePath(), side = side_] {
            if (PreviewWorker::isOutdated(path, source)) {
                Logger("ScreenshotList").info("Preview " + path.toStdString() + " is older than its picture " +
                                              source.toStdString() + ": it is made again");
                // A null image takes the same way as an unreadable one: failed, then the one
                // retry.
                return QImage();
            }
            return reader(path, side);
        });
    // The key serves only for the map lookup and is not dereferenced, as the record may be gone by
    // then.
    reading.onDone([this, key, read](const ThreadReply<QImage>& done) {
        finishRead(key, read, done.isFailed() ? QImage() : done.value());
    });
}

void ScreenshotThumbnails::finishRead(const ScreenshotItem* key, std::uint64_t read, const QImage& image)
{
    const auto found = entries_.find(key);
    if (found == entries_.end() || found->second.read != read || found->second.status != Status::loading)
        return; // forgotten, or a newer preview is on its way
    Entry& entry = found->second;
    const ScreenshotItemPtr item = entry.owner.lock();
    if (!item)
        return;
    if (image.isNull()) {
        entry.status = Status::failed;
        if (!entry.retried) {
            // Set before the call, so the request goes out once even if the retry leads back here.
            entry.retried = true;
            retry_(item);
        }
    } else {
        entry.status = Status::loaded;
        // Pixmaps belong to the UI thread, which is why the reader delivers a QImage and the
        // conversion waits until here.
        entry.image = QPixmap::fromImage(image);
        entry.watch = ScopedSubscription(item->addListener(VoidCallback([this, key] { changed(*key); })));
        if (++imagesKept_ > kMaxImages)
            evictOldest();
    }
    arrived_(*item);
}

void ScreenshotThumbnails::evictOldest()
{
    // Nothing is erased from the map below, so these pointers stay valid. Evicted entries keep
    // their path and their spent retry.
    std::vector<std::pair<std::uint64_t, Entry*>> loaded;
    loaded.reserve(imagesKept_);
    for (auto& [key, entry] : entries_)
        if (entry.status == Status::loaded)
            loaded.emplace_back(entry.lastShown, &entry);
    // Down to three quarters, so that scrolling on does not evict on every image.
    const std::size_t drop = loaded.size() - kMaxImages * 3 / 4;
    // With 601 loaded, drop is 601 - 450 = 151. Only the split matters, not the order within each
    // part, so a full sort is not needed.
    std::nth_element(loaded.begin(), loaded.begin() + static_cast<std::ptrdiff_t>(drop), loaded.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < drop; ++i) {
        Entry& entry = *loaded[i].second;
        entry.status = Status::none;
        entry.image = QPixmap();
        entry.watch = ScopedSubscription();
        --imagesKept_;
    }
}

void ScreenshotThumbnails::forget(const ScreenshotItem& item)
{
    const auto found = entries_.find(&item);
    if (found == entries_.end())
        return;
    if (found->second.status == Status::loaded)
        --imagesKept_;
    // A reply still on its way finds no entry, or, if the record was shown again, one with another
    // read number.
    entries_.erase(found);
}

void ScreenshotThumbnails::prune(const std::function<bool(const ScreenshotItem&)>& listed)
{
    for (auto it = entries_.begin(); it != entries_.end();) {
        const ScreenshotItemPtr owner = it->second.owner.lock();
        // An expired owner is dropped without asking the predicate, which needs a live record.
        if (owner && listed(*owner)) {
            ++it;
            continue;
        }
        if (it->second.status == Status::loaded)
            --imagesKept_;
        it = entries_.erase(it);
    }
}

} // namespace vandrel
