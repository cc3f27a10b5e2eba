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

// Paragraphs of a licence text, as the Licenses screen shows them: the text as it reads. Blank lines
// (and the lone "." lines of Debian's copyright format) end a paragraph; within one, the lines stay
// lines ("\n" between them), except that prose broken only to fit the file's width (a full line
// followed by one indented as its continuation, no new field or list item) is joined into one line,
// which the screen breaks at its own width. The space that starts a continued value of a Debian
// copyright file is dropped. A paragraph's indent is the least indentation of its lines in logical pixels
// (kIndentPixelsPerColumn per column, at most kMaxIndentPixels), and each line keeps the spaces it
// has beyond that; a block whose every line is deeply indented (a heading such as "GNU GENERAL
// PUBLIC LICENSE") is centred (indent -1), each line trimmed.
std::vector<LicenseParagraph> licenseParagraphs(const QString& text);

inline constexpr int kIndentPixelsPerColumn = 6;
inline constexpr int kMaxIndentPixels = 48;
// The indentation from which a whole block counts as centred.
inline constexpr int kCentredColumns = 10;
// A line counts as full when the next word would have taken it past the column that most lines of
// the text end before (at least this one).
inline constexpr int kLeastFillColumn = 60;

} // namespace vandrel
