/*
 * Checks that deflate data compressed in separate pieces can be joined by plain appending.
 * compressWhole makes a complete raw stream with libdeflate, continueDeflatePiece turns it into
 * one that more may follow, and inflateRaw reads the joined bytes with zlib, so the reader is
 * independent of the library that wrote them. The last test feeds continueDeflatePiece malformed
 * input and expects a refusal that leaves the bytes untouched.
 */
#include "data/deflate_pieces.h"

#include <gtest/gtest.h>

#include <libdeflate.h>
#include <zlib.h>

#include <memory>
#include <random>
#include <string>

namespace vandrel {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes compressWhole(const Bytes& data, int level)
{
    const std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> compressor(
        libdeflate_alloc_compressor(level), libdeflate_free_compressor);
    // The bound is the worst case for this size, so the compressor has room and does not return 0
    // for lack of it; the resize after it drops the unused tail.
    Bytes out(libdeflate_deflate_compress_bound(compressor.get(), data.size()));
    out.resize(libdeflate_deflate_compress(compressor.get(), data.data(), data.size(), out.data(), out.size()));
    return out;
}

// Inflates a raw deflate stream with zlib; fails the test unless it ends exactly at the end.
Bytes inflateRaw(const Bytes& stream, std::size_t expected)
{
    z_stream z{};
    // Negative window bits tell zlib to expect bare deflate, with neither a zlib header nor a
    // checksum after it.
    EXPECT_EQ(inflateInit2(&z, -MAX_WBITS), Z_OK);
    // One spare byte lets a stream that inflates to more than expected show as a longer result
    // rather than be cut to the right size.
    Bytes out(expected + 1);
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
    EXPECT_EQ(z.avail_in, 0u) << "the stream ends where its bytes do";
    out.resize(out.size() - z.avail_out);
    inflateEnd(&z);
    return out;
}

// Contents that make each kind of block: incompressible noise (stored), a few bytes (fixed codes),
// long varied text (dynamic codes, several blocks), and noise and text mixed.
Bytes content(const std::string& kind, std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    Bytes out;
    static const std::string words[] = {"screenshot ", "capture ", "arrow ", "layer ", "\n", "0.5 ", "{\"x\":", "} "};
    while (out.size() < size) {
        // Mixed content changes about every 4096 bytes: 0 to 4095 is noise, text starts at 4096,
        // and noise returns once the size reaches 8192.
        const bool noisy = kind == "noise" || (kind == "mixed" && (out.size() / 4096) % 2 == 0);
        if (noisy) {
            out.push_back(static_cast<std::uint8_t>(random()));
        } else {
            const std::string& word = words[random() % 8];
            out.insert(out.end(), word.begin(), word.end());
        }
    }
    // The last word may run past the size asked for, so the surplus is cut.
    out.resize(size);
    return out;
}

struct PieceCase {
    const char* kind;
    std::size_t size;
    int level;
};

class DeflatePieces : public testing::TestWithParam<PieceCase> {};

// Three pieces compressed apart, the first two continued, read as one stream by zlib.
TEST_P(DeflatePieces, JoinIntoOneStreamThatInflatesToTheWhole)
{
    const PieceCase c = GetParam();
    Bytes whole, stream;
    for (unsigned i = 0; i < 3; ++i) {
        const Bytes part = content(c.kind, c.size + i * 7, i + 1);
        whole.insert(whole.end(), part.begin(), part.end());
        Bytes piece = compressWhole(part, c.level);
        // The last piece keeps its final-block mark; without it zlib would not report the end of
        // the stream.
        if (i < 2) {
            ASSERT_TRUE(continueDeflatePiece(piece)) << "piece " << i;
            const Bytes end(piece.end() - 4, piece.end());
            EXPECT_EQ(end, (Bytes{0x00, 0x00, 0xFF, 0xFF})) << "ends as a sync flush does";
        }
        stream.insert(stream.end(), piece.begin(), piece.end());
    }
    EXPECT_EQ(inflateRaw(stream, whole.size()), whole);
}

INSTANTIATE_TEST_SUITE_P(
    Contents, DeflatePieces,
    testing::Values(PieceCase{"noise", 70000, 6}, PieceCase{"text", 3, 6}, PieceCase{"text", 1, 1},
                    PieceCase{"text", 40, 6}, PieceCase{"text", 900000, 6}, PieceCase{"text", 200000, 1},
                    PieceCase{"text", 100000, 12}, PieceCase{"mixed", 300000, 6}),
    [](const auto& info) {
        return std::string(info.param.kind) + std::to_string(info.param.size) + "AtLevel" +
               std::to_string(info.param.level);
    });

// Whatever is not one whole stream ending in its last byte is refused and left as it was.
TEST(DeflatePieces, RefuseWhatIsNotOneWholeStream)
{
    const Bytes good = compressWhole(content("text", 50000, 9), 6);
    Bytes continued = good;
    ASSERT_TRUE(continueDeflatePiece(continued));

    // The reserved-type case is 0x07, binary 111: the final-block bit, then type 3, which deflate
    // does not define. In the stored block the length is 5, whose complement is 0xFFFA, but 0
    // stands in its place.
    const std::vector<std::pair<const char*, Bytes>> bad = {
        {"cut short", Bytes(good.begin(), good.end() - 3)},
        {"bytes after the end", [&] { Bytes b = good; b.push_back(0); return b; }()},
        {"a block of the reserved type", Bytes{0x07, 0x00}},
        {"a stored block whose length check fails", Bytes{0x01, 0x05, 0x00, 0x00, 0x00, 'a', 'b', 'c', 'd', 'e'}},
        {"already continued", continued},
        {"nothing", Bytes{}},
    };
    for (const auto& [what, bytes] : bad) {
        Bytes piece = bytes;
        EXPECT_FALSE(continueDeflatePiece(piece)) << what;
        EXPECT_EQ(piece, bytes) << what;
    }
}

} // namespace
} // namespace vandrel
