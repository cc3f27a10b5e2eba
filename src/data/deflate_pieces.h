#pragma once

#include <cstdint>
#include <vector>

namespace vandrel {

// Raw deflate streams compressed apart and joined into one: every piece but the last must not end
// the stream. A whole-buffer compressor always ends it (the final flag on its last block), so the
// piece is walked block by block, symbol by symbol (nothing is decoded into bytes), to find that
// block; its flag is cleared and an empty stored block is appended on a byte boundary, which is
// what a sync flush writes. The next piece then starts on a byte boundary with its own blocks.
//
// Answers false, leaving the piece as it was, when it is not one well-formed deflate stream that
// ends in its last byte.
bool continueDeflatePiece(std::vector<std::uint8_t>& piece);

} // namespace vandrel
