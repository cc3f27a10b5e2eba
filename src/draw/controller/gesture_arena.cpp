/*
 * Decides which of the recognisers competing for a pointer gets it. Members join while the arena
 * is open, close lets a waiting claim take effect, and after that a claim, the departure of the
 * rivals or a sweep settles it. When there is a winner, the arena is erased before the members are
 * told, so a call they make back for that pointer finds nothing left to settle.
 */
#include "draw/controller/gesture_arena.h"

#include <algorithm>

namespace vandrel {

// The first add for a pointer creates its arena, already open. The order of joining counts,
// because sweep gives the pointer to the front member; adding a member twice keeps its first
// place.
void GestureArena::add(int pointer, IGestureArenaMember* member)
{
    Entry& entry = arenas_[pointer];
    if (std::find(entry.members.begin(), entry.members.end(), member) == entry.members.end())
        entry.members.push_back(member);
}

void GestureArena::close(int pointer)
{
    auto it = arenas_.find(pointer);
    if (it == arenas_.end())
        return;
    it->second.open = false;
    tryToResolve(pointer);
}

bool GestureArena::isOpen(int pointer) const
{
    auto it = arenas_.find(pointer);
    return it != arenas_.end() && it->second.open;
}

void GestureArena::sweep(int pointer)
{
    auto it = arenas_.find(pointer);
    if (it == arenas_.end())
        return;
    const std::vector<IGestureArenaMember*> members = it->second.members;
    arenas_.erase(it);
    if (members.empty())
        return;
    members.front()->acceptGesture(pointer);
    for (std::size_t i = 1; i < members.size(); ++i)
        members[i]->rejectGesture(pointer);
}

void GestureArena::resolve(int pointer, IGestureArenaMember* member, GestureDisposition disposition)
{
    auto it = arenas_.find(pointer);
    if (it == arenas_.end())
        return; // settled already
    Entry& entry = it->second;
    auto at = std::find(entry.members.begin(), entry.members.end(), member);
    if (at == entry.members.end())
        return;
    if (disposition == GestureDisposition::rejected) {
        entry.members.erase(at);
        member->rejectGesture(pointer);
        if (!entry.open)
            tryToResolve(pointer);
        return;
    }
    if (entry.open) {
        // A claim made before close has to wait, since others may still join, and the first claim
        // is the one kept.
        if (!entry.eagerWinner)
            entry.eagerWinner = member;
        return;
    }
    resolveInFavorOf(pointer, member);
}

void GestureArena::tryToResolve(int pointer)
{
    auto it = arenas_.find(pointer);
    if (it == arenas_.end())
        return;
    Entry& entry = it->second;
    // Two or more members without a claim match no branch here and stay undecided until a later
    // resolve or sweep.
    if (entry.members.size() == 1) {
        IGestureArenaMember* only = entry.members.front();
        arenas_.erase(it);
        only->acceptGesture(pointer);
    } else if (entry.members.empty()) {
        arenas_.erase(it);
    } else if (entry.eagerWinner) {
        resolveInFavorOf(pointer, entry.eagerWinner);
    }
}

void GestureArena::resolveInFavorOf(int pointer, IGestureArenaMember* winner)
{
    auto it = arenas_.find(pointer);
    if (it == arenas_.end())
        return;
    const std::vector<IGestureArenaMember*> members = it->second.members;
    arenas_.erase(it);
    // The losers are told first, so they have let go of the pointer before the winner begins to
    // act on it.
    for (IGestureArenaMember* member : members)
        if (member != winner)
            member->rejectGesture(pointer);
    winner->acceptGesture(pointer);
}

} // namespace vandrel
