#pragma once

#include <functional>
#include <memory>

namespace vandrel {

// Gives the memory the program has freed back to the system once it has gone idle. The C library
// keeps freed blocks in its arenas (one for each thread that allocated at the same time as another)
// for later allocations, and by itself gives back only the top of each heap; parts of the program
// keep buffers mapped for their next use (the screen grab's and the capture overlay's shared
// segments). After a capture or a record shown in the editor, tens of megabytes would stay resident
// while the program waits in the tray. A request waits until no other has come for a moment, so the
// work that follows it (the main window's first frames, the record's image, the next capture right
// after this one) finds its memory still mapped, and a burst of requests costs one pass. As the
// next capture begins, what the keepers let go of is mapped back while its windows are made.
class FreedMemory {
public:
    static constexpr int kSettleMs = 1500;
    // Blocks up to this size come from the C library's arenas rather than a mapping of their own
    // (the most the C library allows: a 3840 x 2160 image of 32-bit pixels fits).
    static constexpr int kLargestPooledBlock = 32 << 20;
    // Free memory the arenas keep while the program works, until it has gone idle.
    static constexpr int kKeptWhileBusy = 512 << 20;

    // Before any other thread starts: two arenas rather than eight for each core. Each arena keeps
    // the free memory at its top, and only the main one gives that back when asked; the threads
    // that allocate at the same time (the UI, the pools' encoders, the database) are few.
    static void setUpAtStart();

    // On the UI thread: gives the memory back once no further request has come for kSettleMs.
    static void returnSoon();
    // Gives it back now: first what the keepers hold, then what the C library keeps. True when
    // the C library gave some back.
    static bool returnNow();
    // On the UI thread, as a large piece of work begins (a capture): a return still waiting is
    // called off, and each keeper starts mapping what it let go of back in, off the caller's
    // thread, so the work finds it ready instead of paying for it on its way.
    static void takeBack();
    // Whether a return waits for requests to settle.
    static bool returnPending();

    // Registers what keeps memory mapped for its next use; `letGo` drops it from the resident
    // memory (on the thread that returns the memory), `takeBack` starts bringing it back (on the
    // thread that takes it back). Kept while the token lives.
    [[nodiscard]] static std::shared_ptr<void> addKeeper(std::function<void()> letGo,
                                                         std::function<void()> takeBack = {});
};

} // namespace vandrel
