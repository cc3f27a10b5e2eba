/*
 * Reads name strings, style bits and variation axes from a font held in memory. readSfnt checks
 * the signature, then finds each table through the directory; a missing table leaves its fields at
 * their defaults. The name table is read before fvar because the axes look up their labels in
 * info.names. Table reads go through Bytes, where numbers past the end count as 0 but raw ranges
 * throw FontRangeExcept.
 */
#include "app/services/sfnt_reader.h"

#include <optional>

namespace vandrel {

namespace {

// Big-endian reads over a buffer it only refers to, so the QByteArray must outlive it. Positions
// are qint64, so adding to a 32-bit table offset cannot wrap.
class Bytes {
public:
    explicit Bytes(const QByteArray& data) : data_(data) {}

    bool inside(qint64 position) const { return position >= 0 && position < data_.size(); }
    // Does no range check of its own; callers test inside first.
    uint8_t at(qint64 position) const { return static_cast<uint8_t>(data_[static_cast<qsizetype>(position)]); }

    uint16_t u16(qint64 p) const
    {
        if (!inside(p) || !inside(p + 1))
            return 0;
        return static_cast<uint16_t>(at(p) << 8 | at(p + 1));
    }
    uint32_t u32(qint64 p) const
    {
        if (!inside(p) || !inside(p + 3))
            return 0;
        return static_cast<uint32_t>(at(p)) << 24 | static_cast<uint32_t>(at(p + 1)) << 16 |
               static_cast<uint32_t>(at(p + 2)) << 8 | at(p + 3);
    }
    // Signed 16.16 fixed point: 0x00018000 gives 1.5 and 0xFFFF0000 gives -1.0.
    double fixed(qint64 p) const { return static_cast<int32_t>(u32(p)) / 65536.0; }

    // Bytes taken as they stand must all be in the file.
    QByteArray raw(qint64 p, qint64 length) const
    {
        // An empty range is accepted wherever it points, so a zero-length name does not throw.
        if (length == 0)
            return {};
        if (!inside(p) || !inside(p + length - 1))
            throw FontRangeExcept();
        return data_.mid(static_cast<qsizetype>(p), static_cast<qsizetype>(length));
    }

private:
    const QByteArray& data_;
};

std::optional<qint64> tableOffset(const Bytes& bytes, const char* tag)
{
    const uint16_t count = bytes.u16(4);
    for (int i = 0; i < count; ++i) {
        // Records of 16 bytes follow the 12-byte header: record 1 starts at 28 and its offset
        // field at 36. If the count runs past the file, raw throws.
        const qint64 record = 12 + 16 * static_cast<qint64>(i);
        if (bytes.raw(record, 4) == QByteArray(tag, 4)) {
            const uint32_t offset = bytes.u32(record + 8);
            if (offset == 0)
                return std::nullopt;
            return offset;
        }
    }
    return std::nullopt;
}

QString decode(int platform, const QByteArray& raw)
{
    QString text;
    if (platform == 3) {
        // Big-endian UTF-16 units: the bytes 00 41 become "A". An odd last byte is dropped.
        for (qsizetype i = 0; i + 1 < raw.size(); i += 2)
            text += QChar(static_cast<char16_t>(static_cast<uint8_t>(raw[i]) << 8 | static_cast<uint8_t>(raw[i + 1])));
    } else {
        // Only ASCII is kept here; each byte from 0x80 up becomes the replacement character.
        for (char c : raw)
            text += static_cast<uint8_t>(c) < 0x80 ? QChar(static_cast<char16_t>(c)) : QChar(QChar::ReplacementCharacter);
    }
    return text;
}

std::map<int, QString> readNames(const Bytes& bytes, qint64 table)
{
    std::map<int, QString> names;
    const uint16_t count = bytes.u16(table + 2);
    const uint16_t storage = bytes.u16(table + 4);
    for (int j = 0; j < count; ++j) {
        const qint64 record = table + 6 + 12 * static_cast<qint64>(j);
        const uint16_t platform = bytes.u16(record);
        const uint16_t encoding = bytes.u16(record + 2);
        const uint16_t language = bytes.u16(record + 4);
        const uint16_t nameId = bytes.u16(record + 6);
        const uint16_t length = bytes.u16(record + 8);
        const uint16_t offset = bytes.u16(record + 10);
        const bool windowsEnglish = platform == 3 && encoding == 1 && language == 1033;
        const bool macRoman = platform == 1 && encoding == 0 && language == 0;
        if (!windowsEnglish && !macRoman)
            continue;
        // The string's offset counts from the storage area, which itself counts from the table:
        // table 200, storage 30 and offset 12 read at 242.
        names[nameId] = decode(platform, bytes.raw(table + storage + offset, length));
    }
    return names;
}

} // namespace

SfntInfo readSfnt(const QByteArray& data)
{
    if (data.size() < 4 || !(data.startsWith(QByteArray("\x00\x01\x00\x00", 4)) || data.startsWith("OTTO")))
        throw FontFormatExcept();
    const Bytes bytes(data);
    SfntInfo info;
    if (auto name = tableOffset(bytes, "name"))
        info.names = readNames(bytes, *name);
    if (auto head = tableOffset(bytes, "head"))
        info.macStyle = bytes.u16(*head + 44);
    if (auto fvar = tableOffset(bytes, "fvar")) {
        info.variable = true;
        const uint16_t count = bytes.u16(*fvar + 8);
        const uint16_t size = bytes.u16(*fvar + 10);
        for (int k = 0; k < count; ++k) {
            // The step between axes is the record size the font states: with fvar at 1000 and size
            // 20, axis 2 starts at 1056.
            const qint64 axis = *fvar + 16 + static_cast<qint64>(size) * k;
            SfntInfo::Axis a;
            a.tag = QString::fromLatin1(bytes.raw(axis, 4));
            a.minimum = bytes.fixed(axis + 4);
            a.defaultValue = bytes.fixed(axis + 8);
            a.maximum = bytes.fixed(axis + 12);
            const uint16_t nameId = bytes.u16(axis + 18);
            auto named = info.names.find(nameId);
            a.name = named != info.names.end() ? named->second : a.tag;
            info.axes.push_back(a);
        }
    }
    return info;
}

} // namespace vandrel
