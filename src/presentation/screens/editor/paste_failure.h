#pragma once

#include "data/file_refusal.h"

#include <QSize>
#include <QString>

#include <string>

namespace vandrel {

// Why a paste or a drop added nothing, kept as the cause so that it is told in the language of the
// moment.
struct PasteFailure {
    enum class Cause {
        noAnswer,       // the program that holds the clipboard did not answer in time
        tooSlow,        // it answered, but its content did not come whole in time
        unreadableList, // its list of formats cannot be read
        noData,         // it answered without the content
        emptyClipboard, // nothing is on the clipboard
        nothingUsable,  // nothing the editor takes: no picture, link to a file or text
        webPageOnly,    // part of a web page (HTML) and no text: its pictures are only addresses
        remoteLinks,    // links to addresses on the web only, none to a file of this computer
        emptyText,      // a text without a character
        tooLarge,       // an image declaring `size` pixels, more than any capture
        tooManyBytes,   // data or a file of more than `limitMb` MiB
        damaged,        // an image whose data does not decode whole
        notAPicture,    // a linked file of no image format the editor reads
        missingFile,    // a linked file that is not there
        fileRefused,    // a linked file the system refuses (`refusal`)
    };

    Cause cause = Cause::nothingUsable;
    // The linked file it is about; empty for the clipboard's own content.
    QString file;
    QSize size;
    int limitMb = 0;
    FileRefusal refusal = FileRefusal::other;
    // What happened, in the log's words.
    std::string detail;

    bool operator==(const PasteFailure&) const = default;
};

} // namespace vandrel
