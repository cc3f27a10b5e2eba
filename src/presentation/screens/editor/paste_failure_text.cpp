/*
 * Turns the stored cause of a failed paste into a sentence of the given translation.
 * pasteFailureText answers a system refusal itself, leaves the other causes to reasonOf, and puts
 * the file's name before a reason that speaks only of the picture.
 */
#include "presentation/screens/editor/paste_failure_text.h"

#include "presentation/common/file_refusal_text.h"

#include <QFileInfo>

namespace vandrel {

namespace {

// The reason said of the clipboard's content, or of a linked file.
QString reasonOf(const PasteRefusalTranslation& texts, const PasteFailure& failure)
{
    using Cause = PasteFailure::Cause;
    // The name without its folders; it stays empty for the clipboard's own content.
    const QString name = QFileInfo(failure.file).fileName();
    switch (failure.cause) {
    case Cause::noAnswer:
        return texts.noAnswer;
    case Cause::tooSlow:
        return texts.tooSlow;
    case Cause::unreadableList:
        return texts.unreadableList;
    case Cause::noData:
        return texts.noData;
    case Cause::emptyClipboard:
        return texts.emptyClipboard;
    case Cause::nothingUsable:
        return texts.nothingUsable;
    case Cause::webPageOnly:
        return texts.webPageOnly;
    case Cause::remoteLinks:
        return texts.remoteLinks;
    case Cause::emptyText:
        return texts.emptyText;
    case Cause::tooLarge:
        return texts.tooLarge(failure.size.width(), failure.size.height());
    case Cause::tooManyBytes:
        return texts.tooManyBytes(failure.limitMb);
    case Cause::damaged:
        return texts.damaged;
    case Cause::notAPicture:
        return texts.notAPicture(name);
    case Cause::missingFile:
        return texts.missingFile(name);
    // pasteFailureText deals with this cause before it calls here, so the empty text below is not
    // reached from there.
    case Cause::fileRefused:
        break;
    }
    return {};
}

} // namespace

QString pasteFailureText(const PasteRefusalTranslation& texts, const FileRefusalTranslation& fileTexts,
                         const PasteFailure& failure)
{
    using Cause = PasteFailure::Cause;
    // Taken first because it is worded from the other set of texts, and needs the whole path and
    // the detail as well.
    if (failure.cause == Cause::fileRefused)
        return fileRefusalText(fileTexts, failure.refusal, failure.file, failure.detail);
    const QString reason = reasonOf(texts, failure);
    // Said of the picture: a linked file's is named first.
    const bool ofThePicture =
        failure.cause == Cause::tooLarge || failure.cause == Cause::tooManyBytes || failure.cause == Cause::damaged;
    // A damaged file pics/cat.png gives inFile("cat.png", damaged), while damaged clipboard data
    // has no file and gives the bare reason. The causes notAPicture and missingFile already carry
    // the name and would state it twice.
    if (ofThePicture && !failure.file.isEmpty())
        return texts.inFile(QFileInfo(failure.file).fileName(), reason);
    return reason;
}

} // namespace vandrel
