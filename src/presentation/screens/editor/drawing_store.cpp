#include "presentation/screens/editor/drawing_store.h"

#include "core/async/run_in_pool.h"
#include "core/async/run_in_slices.h"
#include "draw/controller/draw_controller.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace vandrel {

// One record's drawing on the canvas: what the record holds of it, and the document's revision
// known to write as that.
struct DrawingStore::Session {
    ScreenshotItemPtr item;
    // The document on the canvas that is the record's (DrawableController::documentNumber).
    std::uint64_t document = 0;
    std::optional<TextFingerprint> stored;
    std::optional<std::uint64_t> cleanRevision;
};

struct DrawingStore::Job {
    enum class Stage { writing, assembling, storing };

    std::shared_ptr<Session> session;
    // The document it writes (DrawableController::documentNumber) and its pages.
    std::uint64_t document = 0;
    DrawPageList pages;
    // The document's revision the text is written from.
    std::uint64_t revision = 0;
    std::optional<JsonPieces> pieces;
    Stage stage = Stage::writing;
    int restarts = 0;
    // Moves on when the text is put together anew here: a text still coming from the pool is then
    // not wanted.
    std::uint64_t assembly = 0;
    ThreadReply<Outcome> reply;
};

namespace {

// The text put together on the pool, and what it is.
struct Assembled {
    std::shared_ptr<std::string> text;
    TextFingerprint fingerprint;
};

} // namespace

DrawingStore::DrawingStore(DrawController& draw, Write write, std::chrono::nanoseconds slice, std::size_t floorBytes)
    : draw_(draw), write_(std::move(write)), slice_(slice), floorBytes_(floorBytes)
{
}

DrawingStore::~DrawingStore() = default;

void DrawingStore::opened(ScreenshotItemPtr item, std::optional<TextFingerprint> stored,
                          std::optional<std::uint64_t> storedRevision)
{
    session_ = std::make_shared<Session>();
    session_->item = std::move(item);
    session_->document = draw_.drawableController().documentNumber();
    if (stored) {
        session_->stored = stored;
        session_->cleanRevision = storedRevision.value_or(draw_.drawableController().revision());
    }
}

bool DrawingStore::hasChanges() const
{
    const DrawableController& document = draw_.drawableController();
    return session_ && document.hasDocument() && session_->document == document.documentNumber() &&
           session_->cleanRevision != document.revision();
}

void DrawingStore::closed()
{
    session_ = nullptr;
}

bool DrawingStore::isLive(const Job& job) const
{
    return job.document == draw_.drawableController().documentNumber();
}

ThreadReply<DrawingStore::Outcome> DrawingStore::store(Pace pace)
{
    DrawableController& document = draw_.drawableController();
    // Nothing of the record's on the canvas (a placeholder, or another document since).
    if (!session_ || !document.hasDocument() || session_->document != document.documentNumber())
        return ThreadReply<Outcome>::completed(Outcome::unchanged);
    std::shared_ptr<Job> job;
    for (const std::shared_ptr<Job>& underWay : jobs_) {
        if (!isLive(*underWay) || underWay->stage == Job::Stage::storing)
            continue;
        // One being written starts again by itself if the drawing changed; one put together from an
        // older drawing gives way to a new store, which answers for both.
        if (underWay->stage == Job::Stage::writing || underWay->revision == document.revision())
            job = underWay;
    }
    if (!job) {
        if (session_->cleanRevision == document.revision())
            return ThreadReply<Outcome>::completed(Outcome::unchanged);
        job = std::make_shared<Job>();
        job->session = session_;
        job->document = session_->document;
        restart(*job);
        job->restarts = 0;
        supersede(job);
        jobs_.push_back(job);
    }
    // The reply is taken first: a job done below leaves the list.
    const ThreadReply<Outcome> reply = job->reply;
    if (pace == Pace::atOnce) {
        finishAllAtOnce();
        return reply;
    }
    if (job->stage != Job::Stage::writing || job->pieces->done())
        return reply;
    // The first slice at once: a drawing of ordinary size is written in it, and stored as before.
    try {
        if (writeSlice(*job, false)) {
            finishWriting(job, true);
            return reply;
        }
    } catch (...) {
        finish(job, std::nullopt, std::current_exception());
        return reply;
    }
    const std::weak_ptr<const void> alive = lifeToken();
    ThreadReply<void> slices = runInSlices(replies_.channel(), [this, job] { return writeSlice(*job, false); });
    slices.onDone([this, alive, job](const ThreadReply<void>& done) {
        if (alive.expired() || job->stage != Job::Stage::writing || !job->pieces)
            return;
        if (done.isFailed())
            finish(job, std::nullopt, done.error());
        else
            finishWriting(job, false);
    });
    return reply;
}

void DrawingStore::supersede(const std::shared_ptr<Job>& job)
{
    for (auto it = jobs_.begin(); it != jobs_.end();) {
        const std::shared_ptr<Job> older = *it;
        if (older->document != job->document || older->stage != Job::Stage::assembling) {
            ++it;
            continue;
        }
        // What the pool sends is not wanted; the older store's waiters hear how the new one went.
        ++older->assembly;
        it = jobs_.erase(it);
        ThreadReply<Outcome> waiting = older->reply;
        job->reply.onDropped([waiting]() mutable { waiting.drop(); });
        job->reply.onDone([waiting](const ThreadReply<Outcome>& done) mutable {
            if (done.isFailed())
                waiting.fail(done.error());
            else
                waiting.complete(done.value());
        });
    }
}

void DrawingStore::finishStoresOf(const ScreenshotItemPtr& item)
{
    bool underWay = false;
    for (const std::shared_ptr<Job>& job : jobs_)
        underWay = underWay || (job->session->item == item && job->stage != Job::Stage::storing);
    if (underWay)
        finishAllAtOnce();
}

void DrawingStore::restart(Job& job)
{
    DrawableController& document = draw_.drawableController();
    ++job.restarts;
    job.pages = document.pages().peek();
    job.revision = document.revision();
    job.pieces.emplace(documentPieces(job.pages));
}

bool DrawingStore::writeSlice(Job& job, bool atOnce)
{
    if (job.stage != Job::Stage::writing || !job.pieces)
        return true;
    // A drawing that changed since its text was begun is begun again; one that left the canvas
    // does not change any more.
    if (isLive(job) && draw_.drawableController().revision() != job.revision) {
        restart(job);
        atOnce = atOnce || job.restarts > kRestarts;
    }
    if (atOnce)
        return job.pieces->writeUntil(std::chrono::steady_clock::time_point::max());
    return job.pieces->writeUntil(
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(slice_),
        floorBytes_);
}

void DrawingStore::finishWriting(const std::shared_ptr<Job>& job, bool here)
{
    job->stage = Job::Stage::assembling;
    std::vector<std::string> pieces = job->pieces->take();
    job->pieces.reset();
    if (here) {
        std::string text = JsonPieces::assemble(std::move(pieces));
        const TextFingerprint written = TextFingerprint::of(text);
        compareAndWrite(job, std::move(text), written);
        return;
    }
    const std::uint64_t assembly = ++job->assembly;
    ThreadReply<Assembled> assembling =
        runInPool<Assembled>(replies_.channel(), [pieces = std::move(pieces)]() mutable {
            auto text = std::make_shared<std::string>(JsonPieces::assemble(std::move(pieces)));
            const TextFingerprint fingerprint = TextFingerprint::of(*text);
            return Assembled{std::move(text), fingerprint};
        });
    const std::weak_ptr<const void> alive = lifeToken();
    assembling.onDone([this, alive, job, assembly](const ThreadReply<Assembled>& done) {
        if (alive.expired() || job->stage != Job::Stage::assembling || job->assembly != assembly)
            return;
        if (done.isFailed())
            return finish(job, std::nullopt, done.error());
        compareAndWrite(job, std::move(*done.value().text), done.value().fingerprint);
    });
}

void DrawingStore::compareAndWrite(const std::shared_ptr<Job>& job, std::string text, TextFingerprint written)
{
    Session& session = *job->session;
    if (session.stored == written) {
        session.cleanRevision = job->revision;
        finish(job, Outcome::unchanged);
        return;
    }
    job->stage = Job::Stage::storing;
    ThreadReply<bool> writing = write_(session.item, std::move(text));
    const std::weak_ptr<const void> alive = lifeToken();
    // A write that never answers (its owner went) leaves the store unanswered too.
    writing.onDropped([reply = job->reply]() mutable { reply.drop(); });
    writing.onDone([this, alive, job, written](const ThreadReply<bool>& done) {
        if (done.isFailed()) {
            if (!alive.expired())
                return finish(job, std::nullopt, done.error());
            ThreadReply<Outcome>(job->reply).fail(done.error());
            return;
        }
        if (done.value()) {
            job->session->stored = written;
            job->session->cleanRevision = job->revision;
        }
        const Outcome outcome = done.value() ? Outcome::written : Outcome::recordGone;
        if (!alive.expired())
            return finish(job, outcome);
        ThreadReply<Outcome>(job->reply).complete(outcome);
    });
}

void DrawingStore::finish(const std::shared_ptr<Job>& job, std::optional<Outcome> outcome, std::exception_ptr error)
{
    jobs_.erase(std::remove(jobs_.begin(), jobs_.end(), job), jobs_.end());
    job->pieces.reset();
    // Pages that left the canvas while they were stored are taken down as the canvas takes its own.
    if (!isLive(*job))
        draw_.drawableController().retire(job->pages);
    job->pages.clear();
    ThreadReply<Outcome> reply = job->reply;
    if (error)
        reply.fail(std::move(error));
    else
        reply.complete(*outcome);
}

void DrawingStore::finishAllAtOnce()
{
    // In the order they were begun: their writes reach the database in that order.
    const std::vector<std::shared_ptr<Job>> underWay = jobs_;
    for (const std::shared_ptr<Job>& job : underWay) {
        if (job->stage == Job::Stage::storing)
            continue;
        if (job->stage == Job::Stage::assembling) {
            // Its pieces are on the pool: written again here, and what the pool sends is not wanted.
            ++job->assembly;
            job->stage = Job::Stage::writing;
            job->pieces.emplace(documentPieces(job->pages));
        }
        try {
            writeSlice(*job, true);
            finishWriting(job, true);
        } catch (...) {
            finish(job, std::nullopt, std::current_exception());
        }
    }
}

} // namespace vandrel
