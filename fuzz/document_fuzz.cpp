// The document loader, as the editor opens a stored screenshot document: a text that loads must
// write back to a text that loads again to the very same text (load, dump, load stability).
#include "core/except.h"
#include "core/json.h"
#include "draw/drawables/draw_page.h"
#include "fuzz_support.h"

#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace vandrel;

namespace {

// The same values, reals within 1e-9 (relative, or absolute near zero): the matrix is stored as its
// entries and written decomposed, so a rotation or scale may move by an ulp on each load; anything
// more is a loss.
bool sameDocument(const JsonValue& a, const JsonValue& b)
{
    if (a.is_number_float() && b.is_number_float()) {
        const double x = a.get<double>(), y = b.get<double>();
        return x == y || std::abs(x - y) <= 1e-9 * std::max({1.0, std::abs(x), std::abs(y)});
    }
    if (a.type() != b.type() || a.size() != b.size())
        return false;
    if (a.is_object()) {
        for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
            if (i.key() != j.key() || !sameDocument(*i, *j))
                return false;
        return true;
    }
    if (a.is_array()) {
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!sameDocument(a[i], b[i]))
                return false;
        return true;
    }
    return a == b;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::quietReports();
    fuzz::startApplication<QGuiApplication>(argc, argv); // text drawables measure with the font system
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    DrawPageList pages;
    try {
        pages = documentFromJson(fuzz::text(data, size));
    } catch (const JsonException&) {
        return 0;
    } catch (const Except&) {
        return 0;
    }
    const std::string first = documentToJson(pages);
    DrawPageList again;
    try {
        again = documentFromJson(first);
    } catch (const std::exception& error) {
        fuzz::fail(std::string("a written document does not load: ") + error.what() + "\n" + first);
    }
    const std::string second = documentToJson(again);
    if (second != first && !sameDocument(JsonValue::parse(first), JsonValue::parse(second)))
        fuzz::fail("a written document changes when loaded and written again:\n" + first + "\n" + second);
    return 0;
}
