/*
 * Splits the writing of one JSON text into queued pieces and joins them again. The root is queued
 * as piece 0; writeUntil runs the queued writes in turn, and a write may call later, which queues
 * a value and leaves its number in the output as a mark. assemble then follows the marks from
 * piece 0.
 */
#include "core/json_pieces.h"

#include <charconv>
#include <functional>
#include <stdexcept>
#include <utility>

namespace vandrel {

namespace {

// A mark: the piece's number between two bytes that JSON text never holds bare (a string writes
// them escaped), so a mark can neither be confused with text nor end like an opening bracket.
constexpr char kMarkStart = '\x01';
constexpr char kMarkEnd = '\x02';

} // namespace

JsonPieces::JsonPieces(Write root)
{
    waiting_.push_back(Waiting{handedOn_++, std::move(root)});
}

bool JsonPieces::writeUntil(std::chrono::steady_clock::time_point until, std::size_t atLeast)
{
    std::size_t wrote = 0;
    while (!waiting_.empty()) {
        // Taken off the queue before it runs, since its write may call later and add to waiting_.
        Waiting next = std::move(waiting_.front());
        waiting_.pop_front();
        JsonWriter out;
        out.pieces_ = this;
        next.write(out);
        if (written_.size() <= next.index)
            written_.resize(next.index + 1);
        written_[next.index] = out.take();
        wrote += written_[next.index].size();
        // The clock is read only between pieces, so one long piece can overrun the limit.
        if (!waiting_.empty() && wrote >= atLeast && std::chrono::steady_clock::now() >= until)
            return false;
    }
    return true;
}

void JsonPieces::later(JsonWriter& out, Write value)
{
    const std::size_t index = handedOn_++;
    waiting_.push_back(Waiting{index, std::move(value)});
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof(digits), index).ptr;
    out.mark(std::string_view(digits, static_cast<std::size_t>(end - digits)), kMarkStart, kMarkEnd);
}

std::string JsonPieces::assemble(std::vector<std::string> pieces)
{
    if (pieces.empty())
        return {};
    std::size_t total = 0;
    for (const std::string& piece : pieces)
        total += piece.size();
    std::string text;
    text.reserve(total);
    // Depth first through the marks: where each piece stands, and how far it is copied.
    struct Place {
        std::size_t piece;
        std::size_t at;
    };
    std::vector<Place> open{{0, 0}};
    while (!open.empty()) {
        Place& place = open.back();
        const std::string& piece = pieces[place.piece];
        const std::size_t mark = piece.find(kMarkStart, place.at);
        if (mark == std::string::npos) {
            text.append(piece, place.at, std::string::npos);
            std::string().swap(pieces[place.piece]);
            open.pop_back();
            continue;
        }
        text.append(piece, place.at, mark - place.at);
        const std::size_t end = piece.find(kMarkEnd, mark);
        std::size_t index = 0;
        const auto read = std::from_chars(piece.data() + mark + 1, piece.data() + end, index);
        // Piece 0 is the root: a mark naming it would nest the text in itself without end.
        if (end == std::string::npos || read.ec != std::errc() || index >= pieces.size() || index == 0)
            throw std::logic_error("A JSON piece's mark names no piece");
        // Set before push_back, which can move the vector and leave place dangling. The copy
        // resumes here once the inner piece is done.
        place.at = end + 1;
        open.push_back(Place{index, 0});
    }
    return text;
}

// std::hash is only sure to repeat within one run of the program, so fingerprints are for
// comparing there, not for storing.
TextFingerprint TextFingerprint::of(std::string_view text)
{
    return TextFingerprint{text.size(), std::hash<std::string_view>{}(text)};
}

} // namespace vandrel
