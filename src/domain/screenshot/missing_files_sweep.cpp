/*
 * Removes library records that have neither a drawing nor a file, in batches. The first item
 * reported starts a sweep: the paths of all items without a drawing are checked on the pool, those
 * gone join pending_, and removeNext deletes batch after batch until nothing is pending. sweeping_
 * stays set throughout, so items reported meanwhile only queue up and a single sweep runs at a
 * time.
 */
#include "domain/screenshot/missing_files_sweep.h"

#include "core/async/run_in_pool.h"
#include "core/logger.h"
#include "domain/screenshot/screenshot_actions.h"

#include <QFileInfo>

#include <algorithm>
#include <unordered_set>

namespace vandrel {

MissingFilesSweep::MissingFilesSweep(DiBuilderFunction<ScreenshotRepository> repository, ScreenshotActions& actions)
    : repository_(std::move(repository)), actions_(actions)
{
}

void MissingFilesSweep::found(const ScreenshotItemPtr& item)
{
    if (!item)
        return;
    if (sweeping_) {
        // The look or the batch on its way hands it to the next batch.
        if (std::find(pending_.begin(), pending_.end(), item) == pending_.end())
            pending_.push_back(item);
        return;
    }
    pending_.push_back(item);
    sweeping_ = true;
    removed_ = 0;
    lookForOthers();
}

void MissingFilesSweep::lookForOthers()
{
    std::vector<ScreenshotItemPtr> candidates;
    std::vector<QString> paths;
    for (const ScreenshotItemPtr& item : repository_()->screenshotList.peek()) {
        if (item->data())
            continue;
        candidates.push_back(item);
        paths.push_back(item->filePath());
    }
    std::weak_ptr<const void> alive = lifeToken();
    // The worker sees only the paths and answers with their indexes, which fit candidates because
    // both lists were filled in step.
    ThreadReply<std::vector<std::size_t>> looking =
        runInPool<std::vector<std::size_t>>(replies_.channel(), [paths = std::move(paths)] {
            std::vector<std::size_t> gone;
            for (std::size_t i = 0; i < paths.size(); ++i)
                if (!QFileInfo::exists(paths[i]))
                    gone.push_back(i);
            return gone;
        });
    looking.onDone([this, alive, candidates = std::move(candidates)](const ThreadReply<std::vector<std::size_t>>& done) mutable {
        if (alive.expired())
            return;
        // A failed look does not end the sweep: the items already pending are still removed below.
        if (done.isFailed()) {
            Logger::e("The library's files could not be looked for: " + describeException(done.error()));
        } else {
            // The few found meanwhile are pending already.
            std::unordered_set<const ScreenshotItem*> known;
            for (const ScreenshotItemPtr& item : pending_)
                known.insert(item.get());
            pending_.reserve(pending_.size() + done.value().size());
            for (std::size_t index : done.value())
                if (known.count(candidates[index].get()) == 0)
                    pending_.push_back(std::move(candidates[index]));
        }
        removeNext();
    });
}

void MissingFilesSweep::removeNext()
{
    std::vector<ScreenshotItemPtr> batch;
    // A slice whose items have all got a drawing leaves the batch empty, so the next slice is
    // taken; an empty batch after the loop therefore means that nothing is pending.
    while (batch.empty() && !pending_.empty()) {
        const std::size_t take = std::min(pending_.size(), kBatch);
        for (std::size_t i = 0; i < take; ++i)
            // A record that got a drawing meanwhile stays.
            if (!pending_[i]->data())
                batch.push_back(std::move(pending_[i]));
        // Drops the whole slice, both the items moved into the batch and those that stay in the
        // library.
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(take));
    }
    if (batch.empty()) {
        sweeping_ = false;
        if (removed_ > 0)
            Logger::w("Removed " + std::to_string(removed_) +
                      " records whose files are gone and that held no drawing from the library");
        return;
    }
    removed_ += batch.size();
    std::weak_ptr<const void> alive = lifeToken();
    // The image files are gone already, so only the records are deleted.
    ThreadReply<void> removing =
        actions_.deleteScreenshots()->call(DeleteScreenshotsActionParams{std::move(batch), false});
    removing.onDone([this, alive](const ThreadReply<void>& done) {
        if (alive.expired())
            return;
        if (done.isFailed())
            Logger::e("Records whose files are gone could not be deleted from the database: " +
                      describeException(done.error()));
        // Runs after a failure too. The failed batch has left pending_ and is not tried again, so
        // the sweep still comes to its end and clears sweeping_.
        removeNext();
    });
}

} // namespace vandrel
