// The import and preview road, as a file appears in the screenshot folder: the import check, the
// preview worker's whole handling of the file and the decoding of image data.
#include "core/except.h"
#include "data/image_reading.h"
#include "data/preview_messages.h"
#include "data/preview_worker.h"
#include "entities/image_extensions.h"
#include "fuzz_support.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <memory>
#include <variant>

using namespace vandrel;

namespace {
QString folder;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::quietReports();
    fuzz::startApplication<QGuiApplication>(argc, argv); // the image plug-ins
    // Static, so the directory outlives this call; a local one would be deleted on return and the
    // input file could not be written.
    static QTemporaryDir temporary;
    folder = temporary.path();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString source = folder + "/shot.png";
    const QString preview = folder + "/previews/shot.png";
    {
        // The scope closes the file, so its buffered bytes are on disk before the readers open it
        // by path. Truncating keeps a shorter input from ending in the previous one's tail.
        QFile file(source);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            fuzz::fail("cannot write the input file");
    }
    const bool importable = ImageReading::isImportable(source);
    const PreviewResponse reply = readPreviewResponse(PreviewWorker::makePreview(PreviewRequest{source, preview}.toJson()));
    // Checked one way only: an importable file may still fail to give a preview.
    if (const auto* made = std::get_if<PreviewResponseSuccess>(&reply)) {
        if (!importable)
            fuzz::fail("a preview was made of a file the import refuses");
        // Multiplied in 64 bits: 65536 x 65536 is 4294967296, past a 32-bit int.
        if (qint64(made->width) * made->height > kMaxImagePixels)
            fuzz::fail("a preview was made of an image larger than any capture");
    }
    // No input starts with an earlier one's preview; if none was made, this just returns false.
    QFile::remove(preview);
    try {
        // Decoded from memory even when the import refused the file; a null image counts as 0
        // pixels and passes.
        const QImage image = decodeImage(bytes);
        if (qint64(image.width()) * image.height() > kMaxImagePixels)
            fuzz::fail("an image larger than any capture was decoded");
    } catch (const Except&) {
    }
    return 0;
}
