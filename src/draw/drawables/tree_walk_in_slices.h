#pragma once

#include "draw/drawables/drawable.h"

#include <chrono>
#include <cstddef>
#include <vector>

namespace vandrel {

// The nodes under a root, offered a slice at a time, each after its parent: a page of tens of
// thousands of nodes is taken over several turns or frames rather than in one. A node the page has
// lost since it was queued is still offered; the taker passes over it, and with it its children.
class TreeWalkInSlices {
public:
    // Starts over with the root's children (the root itself is the caller's to take).
    void start(const Drawable& root)
    {
        const DrawableList& children = root.children().peek();
        pending_.assign(children.rbegin(), children.rend());
    }
    void clear() { pending_.clear(); }
    bool done() const { return pending_.empty(); }
    std::size_t left() const { return pending_.size(); }

    // Offers nodes to `take` (bool(const DrawablePtr&): whether it took the node) until none is left
    // or about `budget` has passed (an hour or more: no limit); the children of a node taken are
    // offered after it. Returns how many nodes were taken.
    template <class Take>
    int run(std::chrono::nanoseconds budget, Take&& take)
    {
        using Clock = std::chrono::steady_clock;
        const bool timed = budget < std::chrono::hours(1);
        const Clock::time_point until = timed ? Clock::now() + budget : Clock::time_point::max();
        // A node is taken in a microsecond or so: the clock is read every few dozen.
        constexpr int kBatch = 32;
        int taken = 0;
        while (!pending_.empty()) {
            DrawablePtr node = std::move(pending_.back());
            pending_.pop_back();
            if (!take(node))
                continue;
            const DrawableList& children = node->children().peek();
            pending_.insert(pending_.end(), children.rbegin(), children.rend());
            if (++taken % kBatch == 0 && timed && Clock::now() >= until)
                break;
        }
        return taken;
    }

private:
    // Nodes still to be offered, the next one last.
    std::vector<DrawablePtr> pending_;
};

} // namespace vandrel
