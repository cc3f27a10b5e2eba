#pragma once

#include "data/preview_messages.h"
#include "core/async/run_in_pool.h"

#include "core/async/worker_thread.h"
#include "core/except.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <string>

namespace vandrel {

// A preview that could not be made; its message becomes the failed reply's error text.
class PreviewExcept : public AppExcept {
public:
    explicit PreviewExcept(const std::string& message) : AppExcept("PreviewExcept", message) {}
    // A source file that is gone: its owner deals with that (and says so once for all of them), so
    // it is only a debug line here.
    static PreviewExcept sourceGone(const std::string& message) { return PreviewExcept(Routine{}, message); }

private:
    PreviewExcept(Routine tag, const std::string& message) : AppExcept(tag, "PreviewExcept", message) {}
};

// Makes previews on a thread of its own, one at a time, newest request first, so the tiles asked
// for last get theirs first. Requests and replies are JSON texts; replies run on the owner's thread
// and are dropped once the owner has gone. Ending the worker finishes the current request and
// drops the queued ones.
class PreviewWorker {
public:
    static constexpr int previewSide = 128;
    static constexpr int jpegQuality = 85;

    // Turns one request text into one reply text; never throws.
    using Handler = std::function<std::string(const std::string& request)>;
    using ReplyHandler = std::function<void(const std::string& reply)>;

    PreviewWorker(std::shared_ptr<ReplyChannel> owner, ReplyHandler onReply, Handler handler = &makePreview);
    ~PreviewWorker();
    PreviewWorker(const PreviewWorker&) = delete;
    PreviewWorker& operator=(const PreviewWorker&) = delete;

    void send(std::string request);

    // The worker's own handling of a request: read the source, decode it by its content, scale it
    // so its longer side is 128, write it as JPEG at quality 85 dated as the source was when read,
    // and answer the source's size.
    static std::string makePreview(const std::string& request);
    // The preview size of a source size: the longer side 128, the other rounded half away from
    // zero and at least 1.
    static QSize previewSize(QSize source);
    // Whether the preview shows an older picture than the source's: a preview takes its source's
    // modification time as its own, so a source written since (changed, or damaged) is later, to the
    // second. A source that is gone outdates nothing.
    static bool isOutdated(const QString& previewPath, const QString& sourcePath);

private:
    std::shared_ptr<ReplyChannel> owner_;
    ReplyHandler onReply_;
    Handler handler_;
    // Last: it ends before the handlers it calls.
    WorkerThread worker_{"Previews", WorkerThread::Order::newestFirst, WorkerThread::AtEnd::dropQueued};
};

} // namespace vandrel
