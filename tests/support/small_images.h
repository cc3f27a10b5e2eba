#pragma once

// Small images in the formats we read, and a look at which of Qt's image plug-ins are loaded.

#include <QByteArray>
#include <QFile>

namespace vandrel::test {

// 6 x 4 pixels of rgb(10, 200, 30) in each format, made by another program: Qt's writers ask every
// image plug-in whether it writes the format, which would load them all in this process.
inline const char* const kSmallImages[][2] = {
    {"png",
        "89504e470d0a1a0a0000000d494844520000000600000004010300000097cadc0000000003504c54450ac81e53c1d829"
        "0000000b4944415408d76360800000000800012f20dd310000000049454e44ae426082"},
    {"jpeg",
        "ffd8ffe000104a46494600010100000100010000ffdb0043000302020202020302020203030303040604040404040806"
        "06050609080a0a090809090a0c0f0c0a0b0e0b09090d110d0e0f101011100a0c12131210130f101010ffdb0043010303"
        "0304030408040408100b090b101010101010101010101010101010101010101010101010101010101010101010101010"
        "1010101010101010101010101010ffc00011080004000603011100021101031101ffc400140001000000000000000000"
        "00000000000004ffc40014100100000000000000000000000000000000ffc40014010100000000000000000000000000"
        "000008ffc40014110100000000000000000000000000000000ffda000c03010002110311003f0020e413bfffd9"},
    {"webp",
        "524946463a00000057454250565038202e000000d001009d012a0600040002003425a00274ba01f80003b000fec4efff"
        "9b02b9ae7e96fff6777e8cdfa777f7be0000"},
};

// Whether an image plug-in of Qt's is mapped into this process.
inline bool imagePluginLoaded(const char* name)
{
    QFile maps("/proc/self/maps");
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(QByteArray("imageformats/") + name);
}

} // namespace vandrel::test
