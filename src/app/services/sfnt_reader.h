#pragma once

#include "core/except.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <vector>

namespace vandrel {

// The file is not a TrueType or OpenType font.
class FontFormatExcept : public AppExcept {
public:
    FontFormatExcept()
        : AppExcept("FontFormatExcept", "Unsupported font format. Only TTF/OTF formats are supported.")
    {
    }
};

// A tag or a string lies outside the file.
class FontRangeExcept : public AppExcept {
public:
    FontRangeExcept() : AppExcept("FontRangeExcept", "Font data reaches past the end of the file") {}
};

// The few facts the font service reads from an sfnt file (the table directory and the name, head
// and fvar tables; no glyph data).
struct SfntInfo {
    struct Axis {
        QString tag;
        double minimum = 0;
        double defaultValue = 0;
        double maximum = 0;
        QString name; // the axis's name string, or its tag when the font names none
    };

    // Name strings by name ID, from the Windows English (3, 1, 1033) and Macintosh Roman (1, 0, 0)
    // records; a later record of the same ID wins.
    std::map<int, QString> names;
    // The head table's macStyle; 0 without a head table.
    uint16_t macStyle = 0;
    bool variable = false;
    std::vector<Axis> axes;
};

// Throws FontFormatExcept or FontRangeExcept. Whole numbers read past the end count as 0.
SfntInfo readSfnt(const QByteArray& data);

} // namespace vandrel
