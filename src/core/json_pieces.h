#pragma once

#include "core/json_writer.h"

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vandrel {

// A long JSON text written a piece at a time, so that the writing can stop between any two pieces
// and go on later. The root writes what it writes; where a writer is handed a value to write later
// (JsonWriter::later, which a writer of pieces offers), a mark takes the value's place and the value
// becomes a piece of its own, written in its turn (and it may hand on values of its own). assemble
// puts the marks' pieces in their places: the text is the one the root would have written at once.
//
//     JsonPieces pieces([&](JsonWriter& out) { document.writeJson(out); });
//     while (!pieces.writeUntil(std::chrono::steady_clock::now() + kSliceBudget))
//         ... let the window answer ...
//     const std::string text = JsonPieces::assemble(pieces.take());   // any thread
class JsonPieces {
public:
    using Write = std::function<void(JsonWriter&)>;

    explicit JsonPieces(Write root);

    // Writes pieces, each whole, until all are written or the clock passes `until` once at least
    // `atLeast` bytes (and one piece) are written; true once all are written.
    bool writeUntil(std::chrono::steady_clock::time_point until, std::size_t atLeast = 0);
    bool done() const { return waiting_.empty(); }
    // The pieces written so far, in the order they were handed on (the root first).
    std::vector<std::string> take() { return std::move(written_); }

    // The whole text of the pieces: each mark replaced by its piece. Any thread.
    static std::string assemble(std::vector<std::string> pieces);

    // For a writer of one of the pieces (out.pieces() is this): `value` is written later, as a
    // piece of its own; its mark goes where `out` stands. Whatever the value reads must stay as it
    // is until then.
    void later(JsonWriter& out, Write value);

private:
    struct Waiting {
        std::size_t index;
        Write write;
    };
    std::deque<Waiting> waiting_;
    std::vector<std::string> written_;
    std::size_t handedOn_ = 0;
};

// What tells two texts apart without keeping them: their length and a hash of their bytes.
struct TextFingerprint {
    std::size_t size = 0;
    std::size_t hash = 0;

    static TextFingerprint of(std::string_view text);
    bool operator==(const TextFingerprint&) const = default;
};

} // namespace vandrel
