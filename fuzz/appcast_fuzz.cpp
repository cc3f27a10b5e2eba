// The update feed parser, as a feed body arrives from the network.
#include "app/services/appcast.h"
#include "fuzz_support.h"

#include <QString>

using namespace vandrel;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quietReports();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Bytes that are not valid UTF-8 become replacement characters, so the parser gets a string
    // for any input, an empty one for size 0.
    const QString body = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        // Choosing no item is a valid result, and UpdateCheckExcept is a normal refusal.
        const auto newest = newestAppcastItem(body);
        if (newest && !isAllowedDownloadUrl(newest->downloadUrl))
            fuzz::fail("an item with a link that is not https was chosen");
    } catch (const UpdateCheckExcept&) {
    }
    return 0;
}
