#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <stop_token>
#include <vector>

namespace vandrel {

// What a read whose stop was asked for throws: nobody wants what it makes any more. Not a
// std::exception, so that the readers' recovery (a damaged node kept as it came) lets it through.
struct ReadStopped {};

// A document read on a thread other than the one that shows it (the editor reads a large drawing
// on the pool). While a Scope of it is held on the reading thread, the nodes made there put off the
// work that belongs to the thread that shows them: an image brush's load (it answers to the thread
// that starts it), and, when the read runs away from the windows' thread, a text's layout (fonts and
// text layouts belong to the thread that made them, and a pool thread's go when it ends). start()
// on the showing thread does that work for the nodes still alive. Once its stop is asked for, the
// read ends with ReadStopped once its text is parsed or at the next node it makes.
class OffThreadRead {
public:
    explicit OffThreadRead(std::stop_token stop = {});
    OffThreadRead(const OffThreadRead&) = delete;
    OffThreadRead& operator=(const OffThreadRead&) = delete;

    // Holds the read on this thread while it lives.
    class Scope {
    public:
        explicit Scope(OffThreadRead& read);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        OffThreadRead* outer_;
    };
    // The read held on the calling thread, if any.
    static OffThreadRead* current();

    // Whether the read runs on another thread than the windows' (made there, it is not).
    bool awayFromWindows() const { return awayFromWindows_; }

    // Reading thread: `work` runs at start() unless `alive` has expired by then. `shapesWrittenForm`
    // tells, asked once the nodes are read, whether the work decides what its node writes as (a
    // text box sized by its layout).
    void hold(std::weak_ptr<const void> alive, std::function<void()> work,
              std::function<bool()> shapesWrittenForm = nullptr);
    // Reading thread, once the nodes are read: whether held work decides what the pages write as,
    // which is then known only once it is done.
    bool writtenFormHeld() const;
    // Throws ReadStopped once the stop was asked for.
    void throwIfStopped() const;

    // Showing thread: does the held work of the nodes still alive, in the order it was held.
    void start();
    // Showing thread: goes on with that work for about `budget` (a piece at least); true once all
    // of it is done. A read of a large drawing holds thousands of pieces: done a slice per turn of
    // the event loop, they leave the window answering.
    bool startFor(std::chrono::nanoseconds budget);
    std::size_t size() const { return held_.size() - started_; }

private:
    struct Held {
        std::weak_ptr<const void> alive;
        std::function<void()> work;
        std::function<bool()> shapesWrittenForm;
    };

    std::stop_token stop_;
    bool awayFromWindows_;
    std::vector<Held> held_;
    // How many of held_ have been started.
    std::size_t started_ = 0;
};

} // namespace vandrel
