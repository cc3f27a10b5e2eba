#pragma once

#include "core/except.h"
#include "entities/update_info.h"

#include <QString>

#include <optional>

namespace vandrel {

class UpdateCheckExcept : public AppExcept {
public:
    explicit UpdateCheckExcept(std::string message) : AppExcept("UpdateCheckExcept", std::move(message)) {}
};

// The platform name our builds look for in a feed's "sparkle:os".
inline constexpr auto kUpdatePlatform = "linux";

// Compares a candidate version with the running one: 1 when a is newer, -1 when older, 0 when
// equal. A build suffix after "+" is ignored, a piece that is not a number counts as 0 and the
// shorter version is padded with zeros.
int compareVersions(const QString& a, const QString& b);

// Whether a download link may be opened: only https links with a host.
bool isAllowedDownloadUrl(const QString& url);

// The newest usable item of an appcast for the platform: items lacking a required element or
// attribute, with a date that is not ISO 8601, or with a link that is not https are skipped; of
// items with equal dates the first wins. Throws UpdateCheckExcept for a document that is not
// well-formed XML.
std::optional<UpdateInfo> newestAppcastItem(const QString& xml, const QString& platform = kUpdatePlatform);

} // namespace vandrel
