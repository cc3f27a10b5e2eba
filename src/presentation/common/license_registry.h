#pragma once

#include "core/async/reply_channel.h"
#include "core/async/thread_reply.h"
#include "entities/license_data.h"

#include <QString>

#include <memory>
#include <vector>

namespace vandrel {

// The licences of the software the program ships, compiled in from the list beside the bootstrap
// script (scripts/licenses): one entry per package's copyright text, and one per common licence
// text, naming every package that refers to it. Entries come in the list's order.
class LicenseRegistry {
public:
    // The compiled-in index.
    static constexpr const char* kIndexPath = ":/licenses/index";

    // Reads every entry now: the index, then each text, split into paragraphs. An index line whose
    // text cannot be read is left out (and logged).
    static std::vector<LicenseEntry> read(const QString& indexPath = QString::fromLatin1(kIndexPath));

    // The same, read on a pool thread; the reply completes on the owner's thread, or is dropped
    // when the owner has gone.
    static ThreadReply<std::vector<LicenseEntry>> load(const std::shared_ptr<ReplyChannel>& owner,
                                                        const QString& indexPath = QString::fromLatin1(kIndexPath));
};

// Paragraphs of a licence text, as the Licenses screen shows them. Blank lines (and the lone "."
// lines of Debian's copyright format) end a paragraph; the lines of a paragraph are joined with one
// space. A line also starts a paragraph of its own when its indentation differs from the line
// before, when it is a list item, or when it starts a field of a Debian copyright file ("License:").
// A paragraph's indent is its extra indentation in logical pixels (kIndentPixelsPerColumn per
// column, at most kMaxIndentPixels); a block whose every line is deeply indented (a heading such as
// "GNU GENERAL PUBLIC LICENSE") gives centred paragraphs (indent -1), one per line.
std::vector<LicenseParagraph> licenseParagraphs(const QString& text);

inline constexpr int kIndentPixelsPerColumn = 6;
inline constexpr int kMaxIndentPixels = 48;
// The extra indentation from which a whole block counts as centred.
inline constexpr int kCentredColumns = 10;

} // namespace vandrel
