/*
 * Words the editor's questions and messages in the window's current language and hands them to the
 * window's router. The texts are looked up from the page's context at each call, and without a
 * context or a localization nothing is shown.
 */
#include "presentation/screens/editor/editor_screen_router.h"

#include "core/views/inherited_value.h"
#include "presentation/common/app_localization.h"
#include "presentation/common/translation.h"
#include "presentation/flow/app_flow_router.h"

#include <QDir>

namespace vandrel {

namespace {

// A finished task holding none, which the caller can't tell from a dismissed dialog.
QCoro::Task<std::optional<bool>> noAnswer()
{
    co_return std::nullopt;
}

// A message with one button about the screenshot file of the record just opened, in the history's
// texts chosen (title, message naming the file, button); nothing waits for it.
template <class Texts>
void tellAboutFile(QWidget* context, Texts HistoryTranslation::*which, const QString& path)
{
    auto* localization = context ? InheritedValue<AppLocalization>::of(context) : nullptr;
    if (!localization)
        return;
    // Texts is deduced from the member pointer, so the two messages may have different text types,
    // provided each has title, message and close.
    const Texts& texts = localization->value().translation().editor.history.*which;
    AppFlowRouter::showMessage(AppRouter::of(context), texts.title, texts.message(QDir::toNativeSeparators(path)),
                               texts.close);
}

} // namespace

// Not a coroutine: it returns the router's own task, so its locals are gone while the dialog is
// open and the question must carry all it needs.
QCoro::Task<std::optional<bool>> EditorScreenRouter::navigateToUpdateScreen(UpdateInfo info)
{
    auto* localization = context_ ? InheritedValue<AppLocalization>::of(context_) : nullptr;
    if (!localization)
        return noAnswer();
    const UpdateTranslation& texts = localization->value().translation().update;
    DialogScreenInput<bool> question;
    question.title = texts.title;
    question.message = texts.message(info.shortVersionString);
    question.buttons = {{texts.later, false, false}, {texts.download, true, true}};
    return AppRouter::of(context_).navigateToDialog(std::move(question));
}

void EditorScreenRouter::tellMissingFile(QString path)
{
    // QPointer turns null once the page is destroyed, and the message is then dropped.
    tellAboutFile(context_, &HistoryTranslation::missingFile, path);
}

void EditorScreenRouter::tellUnreadableFile(QString path)
{
    tellAboutFile(context_, &HistoryTranslation::unreadableFile, path);
}

} // namespace vandrel
