#pragma once

#include "core/async/reply_channel.h"
#include "core/async/run_in_slices.h"
#include "core/async/thread_reply.h"
#include "core/callback.h"
#include "core/json_pieces.h"
#include "draw/drawables/draw_page.h"
#include "entities/screenshot_item.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vandrel {

class DrawController;

// Stores the drawing on the canvas into the record it belongs to, writing only what changed and not
// holding the window while it writes.
//
// A drawing known to be the one last stored (or read) is not written again: after a store or a read
// the document's revision (DrawableController::revision) is remembered, and while it has not moved
// nothing is done at all. Once it moved, the drawing is written out and its text compared with the
// one the record holds: the same text is not written.
//
// The text is written a slice at a time on the UI thread (runInSlices: every node a piece), put
// together and compared on the pool, and written by the database thread; a drawing of ordinary size
// is done in the first slice, at once. A drawing changed while it is being written is written
// again from the start; one no longer on the canvas (another record opened) stays as it was and its
// store goes on. At the program's end, when the screen goes, there is no event loop left to wait
// for: a store at once finishes every store under way before it answers.
class DrawingStore : public LifeTracked {
public:
    enum class Outcome {
        written,
        // The record holds this drawing already: nothing was written.
        unchanged,
        // The record's row was gone.
        recordGone,
    };
    enum class Pace { sliced, atOnce };
    // Writes the text into the record; the reply tells whether its row was there.
    using Write = std::function<ThreadReply<bool>(const ScreenshotItemPtr& item, std::string text)>;

    // A drawing changed while it is written this many times is then written at once.
    static constexpr int kRestarts = 3;

    // A slice writes this much at the least, however long it takes: a drawing of ordinary size is
    // written at once on any machine (as much as is read at once).
    static constexpr std::size_t kSliceFloorBytes = 256 * 1024;

    // `slice`: how long one slice of writing may take once it wrote `floorBytes`.
    DrawingStore(DrawController& draw, Write write, std::chrono::nanoseconds slice = kSliceBudget,
                 std::size_t floorBytes = kSliceFloorBytes);
    ~DrawingStore() override;
    DrawingStore(const DrawingStore&) = delete;
    DrawingStore& operator=(const DrawingStore&) = delete;

    // The canvas now holds the record's drawing. `stored`: what it writes as when that is what the
    // record holds (it was read from the record), none when the record holds no such text (it has no
    // drawing yet, or one that was not read); `storedRevision`: the document's revision that writes
    // as `stored`, the present one when none is given.
    void opened(ScreenshotItemPtr item, std::optional<TextFingerprint> stored,
                std::optional<std::uint64_t> storedRevision = std::nullopt);
    // The canvas holds no record's drawing: nothing is stored until one is opened.
    void closed();

    // Stores the drawing unless the record holds it already. A store of the same drawing under way
    // is joined (it starts again if the drawing changes meanwhile). A failed write fails the reply
    // with the write's error; the record is then written again by the next store.
    ThreadReply<Outcome> store(Pace pace);

    // A record about to be opened again has its stores under way finished at once: the drawing it
    // opens with is the last one stored.
    void finishStoresOf(const ScreenshotItemPtr& item);

    // Whether the record's drawing on the canvas has changed since it was read or last stored: a
    // store then writes it (unless its text is the same after all).
    bool hasChanges() const;

    // Stores under way: written, put together or waiting for the database.
    std::size_t storesUnderWay() const { return jobs_.size(); }

private:
    struct Session;
    struct Job;

    bool isLive(const Job& job) const;
    // One slice of the job's writing; true once written.
    bool writeSlice(Job& job, bool atOnce);
    void restart(Job& job);
    void supersede(const std::shared_ptr<Job>& job);
    void finishWriting(const std::shared_ptr<Job>& job, bool here);
    void compareAndWrite(const std::shared_ptr<Job>& job, std::string text, TextFingerprint written);
    void finish(const std::shared_ptr<Job>& job, std::optional<Outcome> outcome, std::exception_ptr error = nullptr);
    void finishAllAtOnce();

    DrawController& draw_;
    Write write_;
    std::chrono::nanoseconds slice_;
    std::size_t floorBytes_;
    std::shared_ptr<Session> session_;
    std::vector<std::shared_ptr<Job>> jobs_;
    ReplyChannelOwner replies_;
};

} // namespace vandrel
