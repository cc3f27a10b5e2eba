#pragma once

#include "entities/font_info.h"

#include <qcoro/qcorotask.h>

#include <vector>

namespace vandrel {

// Font families by name, in the order they were first met.
using FontFamilies = std::vector<FontInfo>;

class IFontService {
public:
    virtual ~IFontService() = default;
    // Scans the font folders, registers new or changed families and answers every family known so
    // far.
    virtual QCoro::Task<FontFamilies> loadAllFonts() = 0;
};

} // namespace vandrel
