// The font reader, as the font service reads every font file of the system folders.
#include "app/services/sfnt_reader.h"
#include "fuzz_support.h"

#include <QByteArray>

using namespace vandrel;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quietReports();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        (void)readSfnt(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    } catch (const FontFormatExcept&) {
    } catch (const FontRangeExcept&) {
    }
    return 0;
}
