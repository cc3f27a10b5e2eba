#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <variant>

namespace vandrel {

// What the preview worker is asked: make a preview of the source file at the preview path.
struct PreviewRequest {
    QString sourcePath;
    QString previewPath;

    bool operator==(const PreviewRequest&) const = default;
    // {"sourcePath": …, "previewPath": …}
    std::string toJson() const;
    static PreviewRequest fromJson(const std::string& text);
};

// A preview was made; the size is the source image's.
struct PreviewResponseSuccess {
    QString sourcePath;
    QString previewPath;
    std::int64_t width = 0;
    std::int64_t height = 0;

    bool operator==(const PreviewResponseSuccess&) const = default;
    // {"sourcePath": …, "previewPath": …, "width": …, "height": …}
    std::string toJson() const;
};

struct PreviewResponseFailed {
    QString sourcePath;
    QString error;

    bool operator==(const PreviewResponseFailed&) const = default;
    // {"sourcePath": …, "error": …}
    std::string toJson() const;
};

using PreviewResponse = std::variant<PreviewResponseSuccess, PreviewResponseFailed>;

// A reply with the key "error" is a failure, any other a success; every field is required with its
// kind, and a missing or mistyped one throws the strict reader's exception.
PreviewResponse readPreviewResponse(const std::string& text);

} // namespace vandrel
