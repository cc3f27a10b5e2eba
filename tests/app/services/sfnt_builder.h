#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

namespace vandrel::test {

// The signature of a TrueType font file.
inline const QByteArray kTrueType("\x00\x01\x00\x00", 4);

// Writes small sfnt files table by table, so the font reader can be tested on exact bytes.
struct SfntName {
    uint16_t platform;
    uint16_t encoding;
    uint16_t language;
    uint16_t nameId;
    QByteArray bytes;
};

struct SfntAxis {
    QByteArray tag;
    double minimum, defaultValue, maximum;
    uint16_t nameId;
};

QByteArray utf16be(const QString& text);
// A Windows English name record.
SfntName windowsName(uint16_t nameId, const QString& text);
// A Macintosh Roman name record.
SfntName macName(uint16_t nameId, const QByteArray& bytes);

QByteArray nameTable(const std::vector<SfntName>& records);
QByteArray headTable(uint16_t macStyle);
QByteArray fvarTable(const std::vector<SfntAxis>& axes);
// version: 4 bytes, e.g. "\0\1\0\0" or "OTTO".
QByteArray sfntFile(const QByteArray& version, const std::vector<std::pair<QByteArray, QByteArray>>& tables);

} // namespace vandrel::test
