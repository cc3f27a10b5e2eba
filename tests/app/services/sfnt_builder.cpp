/*
 * Builds small font files in memory as exact bytes. The two integer writers put every number out
 * high byte first, the table functions each return one bare table, and sfntFile puts a header and
 * directory in front of whichever tables it is given. Sizes are not checked: a count, length or
 * offset too big for its 16-bit field loses its high bits.
 */
#include "sfnt_builder.h"

#include <cmath>

namespace vandrel::test {

namespace {

void u16(QByteArray& out, uint32_t v)
{
    out.append(static_cast<char>((v >> 8) & 0xff));
    out.append(static_cast<char>(v & 0xff));
}

void u32(QByteArray& out, uint32_t v)
{
    u16(out, v >> 16);
    u16(out, v & 0xffff);
}

} // namespace

QByteArray utf16be(const QString& text)
{
    QByteArray out;
    for (QChar c : text)
        u16(out, c.unicode());
    return out;
}

SfntName windowsName(uint16_t nameId, const QString& text)
{
    return {3, 1, 1033, nameId, utf16be(text)};
}

SfntName macName(uint16_t nameId, const QByteArray& bytes)
{
    return {1, 0, 0, nameId, bytes};
}

QByteArray nameTable(const std::vector<SfntName>& records)
{
    QByteArray table;
    u16(table, 0);
    u16(table, static_cast<uint32_t>(records.size()));
    // Strings start after the 6-byte header and the 12-byte records, so with two records this is 6
    // + 24 = 30.
    u16(table, static_cast<uint32_t>(6 + 12 * records.size()));
    QByteArray storage;
    for (const SfntName& r : records) {
        u16(table, r.platform);
        u16(table, r.encoding);
        u16(table, r.language);
        u16(table, r.nameId);
        u16(table, static_cast<uint32_t>(r.bytes.size()));
        // The offset counts from the start of the string storage, so it must be taken before this
        // record's bytes are added.
        u16(table, static_cast<uint32_t>(storage.size()));
        storage += r.bytes;
    }
    return table + storage;
}

QByteArray headTable(uint16_t macStyle)
{
    // The style sits at byte 44 and eight more bytes bring the table to 54.
    QByteArray table(44, '\0');
    u16(table, macStyle);
    table.append(8, '\0');
    return table;
}

QByteArray fvarTable(const std::vector<SfntAxis>& axes)
{
    QByteArray table;
    u32(table, 0x00010000);
    u16(table, 16); // axes array offset
    u16(table, 2);
    u16(table, static_cast<uint32_t>(axes.size()));
    u16(table, 20);
    u16(table, 0); // instance count
    u16(table, 0);
    for (const SfntAxis& a : axes) {
        table += a.tag.left(4);
        // Axis values are signed 16.16 fixed point: 62.5 becomes 4096000 (0x003E8000), and -12
        // becomes 0xFFF40000.
        u32(table, static_cast<uint32_t>(static_cast<int32_t>(std::lround(a.minimum * 65536))));
        u32(table, static_cast<uint32_t>(static_cast<int32_t>(std::lround(a.defaultValue * 65536))));
        u32(table, static_cast<uint32_t>(static_cast<int32_t>(std::lround(a.maximum * 65536))));
        u16(table, 0);
        u16(table, a.nameId);
    }
    return table;
}

QByteArray sfntFile(const QByteArray& version, const std::vector<std::pair<QByteArray, QByteArray>>& tables)
{
    QByteArray out = version.left(4);
    u16(out, static_cast<uint32_t>(tables.size()));
    u16(out, 0);
    u16(out, 0);
    u16(out, 0);
    // Table offsets count from the start of the file: with one table the first body byte is at 12
    // + 16 = 28.
    uint32_t offset = static_cast<uint32_t>(12 + 16 * tables.size());
    QByteArray body;
    for (const auto& [tag, table] : tables) {
        out += tag.left(4);
        u32(out, 0);
        u32(out, offset + static_cast<uint32_t>(body.size()));
        u32(out, static_cast<uint32_t>(table.size()));
        body += table;
        // The next table starts on a 4-byte boundary, while the directory keeps the unpadded
        // length.
        while (body.size() % 4)
            body.append('\0');
    }
    return out + body;
}

} // namespace vandrel::test
