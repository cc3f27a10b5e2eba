#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QSize>

#include <cstdint>

namespace vandrel::test {

// Tiny files whose headers lie about their size, and formats we never read from outside.

inline std::uint32_t pngCrc32(const char* data, std::size_t size)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= static_cast<unsigned char>(data[i]);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A valid 2 × 2 PNG whose header (with a correct checksum) declares `size`.
inline QByteArray pngDeclaring(QSize size)
{
    QImage small(2, 2, QImage::Format_RGB32);
    small.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    small.save(&buffer, "PNG");
    const auto put = [&bytes](int at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
    };
    // Signature (8), IHDR length (4) and name (4), then width and height; the checksum follows the
    // 13 bytes of IHDR data.
    put(16, static_cast<std::uint32_t>(size.width()));
    put(20, static_cast<std::uint32_t>(size.height()));
    put(29, pngCrc32(bytes.constData() + 12, 17));
    return bytes;
}

// A 43-byte GIF of one pixel whose logical screen is `size` (at most 65535 a side).
inline QByteArray gifDeclaring(QSize size)
{
    static const unsigned char kGif[] = {'G',  'I',  'F',  '8',  '9',  'a',  0x01, 0x00, 0x01, 0x00, 0x80,
                                         0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04,
                                         0x01, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x01,
                                         0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
    QByteArray bytes(reinterpret_cast<const char*>(kGif), sizeof kGif);
    bytes[6] = static_cast<char>(size.width() & 0xFF);
    bytes[7] = static_cast<char>((size.width() >> 8) & 0xFF);
    bytes[8] = static_cast<char>(size.height() & 0xFF);
    bytes[9] = static_cast<char>((size.height() >> 8) & 0xFF);
    return bytes;
}

inline QByteArray svgImage()
{
    return R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64"><rect width="64" height="64"/></svg>)";
}

inline QByteArray xpmImage()
{
    return "/* XPM */\nstatic const char *x[] = {\n\"2 2 1 1\",\n\". c #FF0000\",\n\"..\",\n\"..\"};\n";
}

} // namespace vandrel::test
