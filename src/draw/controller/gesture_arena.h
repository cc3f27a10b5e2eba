#pragma once

#include <map>
#include <vector>

namespace vandrel {

// A recogniser that competes for the presses of pointers.
class IGestureArenaMember {
public:
    virtual ~IGestureArenaMember() = default;
    // This member won the pointer.
    virtual void acceptGesture(int pointer) = 0;
    // This member lost the pointer (another won, or it gave up).
    virtual void rejectGesture(int pointer) = 0;
};

enum class GestureDisposition { accepted, rejected };

// The competition between the recognisers that watch one press: every recogniser that wants the
// pointer joins while its press is dispatched; the arena closes after that. A member that claims
// the pointer wins it at once (after closing, or when it closes); a member that gives up leaves;
// the last one left wins; when the pointer is released undecided, the first member wins.
class GestureArena {
public:
    void add(int pointer, IGestureArenaMember* member);
    void close(int pointer);
    // The pointer went up: settle what is still open.
    void sweep(int pointer);
    void resolve(int pointer, IGestureArenaMember* member, GestureDisposition disposition);
    bool isOpen(int pointer) const;
    bool hasPointer(int pointer) const { return arenas_.count(pointer) != 0; }

private:
    struct Entry {
        std::vector<IGestureArenaMember*> members;
        bool open = true;
        IGestureArenaMember* eagerWinner = nullptr;
    };

    void tryToResolve(int pointer);
    void resolveInFavorOf(int pointer, IGestureArenaMember* winner);

    std::map<int, Entry> arenas_;
};

} // namespace vandrel
