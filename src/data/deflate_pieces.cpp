/*
 * Makes a finished raw deflate stream continuable by walking its bits without inflating them. For
 * each block the walk reads the header, then either jumps over stored bytes or builds two code
 * tables and steps from symbol to symbol until the block ends. Tables and walk share one bit
 * position, so every field has to be taken in stream order. The piece is modified only after the
 * whole walk has succeeded, which is why a refusal at any point leaves it unchanged.
 */
#include "data/deflate_pieces.h"

#include <endian.h>

#include <array>
#include <cstddef>
#include <cstring>

namespace vandrel {

namespace {

// The piece's bits, least significant first within each byte, as deflate packs them. Reading past
// the end gives zeros and is noticed by the walker.
class Bits {
public:
    Bits(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    // Up to 24 bits from the current position.
    std::uint32_t peek(int count) const
    {
        const std::size_t byte = position_ >> 3;
        std::uint32_t word = 0;
        // The four-byte load needs four whole bytes left; nearer the end the bytes are gathered
        // singly, so nothing outside the buffer is touched and the missing ones count as zero.
        if (byte + 4 <= size_) {
            std::memcpy(&word, data_ + byte, 4);
            word = le32toh(word);
        } else {
            for (std::size_t i = 0; byte + i < size_ && i < 4; ++i)
                word |= std::uint32_t(data_[byte + i]) << (8 * i);
        }
        // Up to 7 bits of the first byte are already used, which leaves at least 25 of the 32 and
        // gives the limit of 24.
        return (word >> (position_ & 7)) & ((1u << count) - 1);
    }
    // No bounds check here: the position may run past the end, and callers have to ask pastEnd().
    void skip(std::size_t count) { position_ += count; }
    std::uint32_t take(int count)
    {
        const std::uint32_t value = peek(count);
        skip(static_cast<std::size_t>(count));
        return value;
    }
    void alignToByte() { position_ = (position_ + 7) & ~std::size_t(7); }

    std::size_t position() const { return position_; }
    // Standing exactly at the end is still valid, since a stream may use its last bit.
    bool pastEnd() const { return position_ > size_ * 8; }

private:
    // Borrowed from the caller's vector, so the vector must not grow while bits are still being
    // read.
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

// A canonical Huffman code as one lookup table indexed by the next maxBits bits of the stream;
// each entry holds the symbol and its code length (0: no code starts with these bits).
class Huffman {
public:
    // Takes one code length from 0 to 15 per symbol. Too many codes are refused; too few are
    // accepted, and the unused table entries stay 0, which decode() reports as -1.
    bool build(const std::uint8_t* lengths, int count)
    {
        std::array<int, 16> perLength{};
        for (int s = 0; s < count; ++s)
            ++perLength[lengths[s]];
        // Length 0 marks an unused symbol, which must not shift the first codes computed below.
        perLength[0] = 0;
        maxBits_ = 0;
        int left = 1;
        for (int bits = 1; bits < 16; ++bits) {
            // Counts the codes still free at this length. Lengths 1, 2, 2 leave 1 and then 0, a
            // full code; lengths 1, 1, 1 give 2 - 3 = -1 and fail.
            left = (left << 1) - perLength[bits];
            if (left < 0)
                return false; // more codes than a prefix code can hold
            if (perLength[bits] > 0)
                maxBits_ = bits;
        }
        table_.assign(std::size_t(1) << maxBits_, 0);
        std::array<std::uint32_t, 16> next{};
        std::uint32_t code = 0;
        for (int bits = 1; bits < 16; ++bits) {
            // The first code of each length follows the last shorter one. For lengths 1, 2, 2 the
            // starts are 0 and (0 + 1) << 1 = 2, so the codes are 0, 10 and 11.
            code = (code + std::uint32_t(perLength[bits - 1])) << 1;
            next[bits] = code;
        }
        for (int s = 0; s < count; ++s) {
            const int length = lengths[s];
            if (length == 0)
                continue;
            // Codes are sent from their first bit on, so the table is indexed by the reversed code.
            std::uint32_t reversed = 0;
            for (std::uint32_t c = next[length]++, i = 0; i < std::uint32_t(length); ++i, c >>= 1)
                reversed = (reversed << 1) | (c & 1);
            // A code shorter than maxBits_ owns every index that ends in its bits: with maxBits_
            // 2, the one-bit code 0 fills entries 0 and 2. The length sits in the low four bits,
            // the symbol above them.
            for (std::size_t i = reversed; i < table_.size(); i += std::size_t(1) << length)
                table_[i] = static_cast<std::uint16_t>((s << 4) | length);
        }
        return true;
    }

    // The next symbol, or -1 when no code matches.
    int decode(Bits& bits) const
    {
        // A table without any codes is legal to build, as for the distances of a block that holds
        // only literals; it fails only when a symbol is asked of it.
        if (maxBits_ == 0)
            return -1;
        const std::uint16_t entry = table_[bits.peek(maxBits_)];
        if ((entry & 15) == 0)
            return -1;
        bits.skip(entry & 15);
        return entry >> 4;
    }

private:
    std::vector<std::uint16_t> table_;
    int maxBits_ = 0;
};

// Indexed by symbol - 257. Only the number of extra bits matters here, because the match lengths
// themselves are never computed.
constexpr std::array<std::uint8_t, 29> kLengthExtraBits = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint8_t, 30> kDistanceExtraBits = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                             6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

bool fixedCodes(Huffman& literals, Huffman& distances)
{
    std::array<std::uint8_t, 288> lengths{};
    // Symbols 286 and 287 get lengths because they take part in numbering the codes, though
    // skipSymbols() refuses them in data.
    for (int s = 0; s < 288; ++s)
        lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
    std::array<std::uint8_t, 30> distanceLengths{};
    distanceLengths.fill(5);
    return literals.build(lengths.data(), 288) && distances.build(distanceLengths.data(), 30);
}

bool dynamicCodes(Bits& bits, Huffman& literals, Huffman& distances)
{
    // The five-bit fields reach 288 and 32, beyond the symbols deflate allows, hence the check
    // below.
    const int literalCount = int(bits.take(5)) + 257, distanceCount = int(bits.take(5)) + 1;
    const int lengthCodeCount = int(bits.take(4)) + 4;
    if (literalCount > 286 || distanceCount > 30)
        return false;
    static constexpr std::array<std::uint8_t, 19> kOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                            11, 4,  12, 3, 13, 2, 14, 1, 15};
    std::array<std::uint8_t, 19> lengthCodeLengths{};
    // Lengths arrive in kOrder's sequence, and those not sent stay 0, meaning unused.
    for (int i = 0; i < lengthCodeCount; ++i)
        lengthCodeLengths[kOrder[i]] = static_cast<std::uint8_t>(bits.take(3));
    Huffman lengthCode;
    if (!lengthCode.build(lengthCodeLengths.data(), 19))
        return false;

    // Both sets of lengths share one array because a repeat may run from the literals into the
    // distances.
    std::array<std::uint8_t, 286 + 30> lengths{};
    const int total = literalCount + distanceCount;
    for (int i = 0; i < total;) {
        const int symbol = lengthCode.decode(bits);
        if (symbol < 0 || bits.pastEnd())
            return false;
        if (symbol < 16) {
            lengths[i++] = static_cast<std::uint8_t>(symbol);
            continue;
        }
        std::uint8_t value = 0;
        int repeat = 0;
        if (symbol == 16) {
            if (i == 0)
                return false;
            value = lengths[i - 1];
            repeat = 3 + int(bits.take(2));
        } else if (symbol == 17) {
            repeat = 3 + int(bits.take(3));
        } else {
            repeat = 11 + int(bits.take(7));
        }
        // Checked before writing, so a repeat cannot run over the end of the array.
        if (i + repeat > total)
            return false;
        for (; repeat > 0; --repeat)
            lengths[i++] = value;
    }
    if (lengths[256] == 0)
        return false; // a block must be able to end
    return literals.build(lengths.data(), literalCount) &&
           distances.build(lengths.data() + literalCount, distanceCount);
}

// Walks one block of Huffman codes up to its end-of-block code.
bool skipSymbols(Bits& bits, const Huffman& literals, const Huffman& distances)
{
    for (;;) {
        const int symbol = literals.decode(bits);
        // Zeros read past the end can keep decoding as literals, so the pastEnd() test is also
        // what stops this loop on a truncated piece.
        if (symbol < 0 || bits.pastEnd())
            return false;
        if (symbol < 256)
            continue;
        if (symbol == 256)
            return true;
        if (symbol > 285)
            return false;
        bits.skip(kLengthExtraBits[std::size_t(symbol - 257)]);
        const int distance = distances.decode(bits);
        if (distance < 0 || distance >= 30)
            return false;
        bits.skip(kDistanceExtraBits[std::size_t(distance)]);
    }
}

} // namespace

bool continueDeflatePiece(std::vector<std::uint8_t>& piece)
{
    Bits bits(piece.data(), piece.size());
    std::size_t finalHeader = 0;
    for (;;) {
        // Noted before the header is read, since the final flag is its first bit.
        const std::size_t header = bits.position();
        const bool final = bits.take(1) != 0;
        const std::uint32_t type = bits.take(2);
        if (type == 0) {
            bits.alignToByte();
            const std::uint32_t length = bits.take(16), check = bits.take(16);
            if ((length ^ 0xFFFF) != check)
                return false;
            // The jump may overshoot a truncated piece; the check after the branches catches that.
            bits.skip(std::size_t(length) * 8);
        } else if (type == 1 || type == 2) {
            Huffman literals, distances;
            const bool read = type == 1 ? fixedCodes(literals, distances) : dynamicCodes(bits, literals, distances);
            if (!read || !skipSymbols(bits, literals, distances))
                return false;
        } else {
            return false;
        }
        if (bits.pastEnd())
            return false;
        if (final) {
            finalHeader = header;
            break;
        }
    }
    const std::size_t end = bits.position();
    if ((end + 7) / 8 != piece.size())
        return false; // bytes after the stream's end, or a piece cut short

    // Clears just the flag bit: a header at bit 13 lies in byte 1, bit 5.
    piece[finalHeader >> 3] &= static_cast<std::uint8_t>(~(1u << (finalHeader & 7)));
    // Bits in use in the last byte, 0 when it is full. The leftover bits become the next block's
    // header and so must be zero. With 5 used, the three header bits just fit; with 6 or more, or
    // a full byte, another byte is needed.
    const std::size_t used = end & 7;
    if (used != 0)
        piece.back() &= static_cast<std::uint8_t>((1u << used) - 1);
    // The empty stored block: three zero header bits, zeros to the byte boundary, then its length
    // 0 and the length's complement.
    if (used == 0 || used > 5)
        piece.push_back(0);
    for (const std::uint8_t byte : {0x00, 0x00, 0xFF, 0xFF})
        piece.push_back(byte);
    return true;
}

} // namespace vandrel
