#pragma once

#include "core/modules/sviper_roles.h"
#include "entities/update_info.h"
#include "presentation/flow/app_router.h"

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

namespace vandrel {

// Where the editor can go.
class IEditorScreenRouter : public SviperRouter {
public:
    // Asks in the question dialog whether to download the newer version: true for "Download", false
    // for "Later", none when the dialog was dismissed.
    virtual QCoro::Task<std::optional<bool>> navigateToUpdateScreen(UpdateInfo info) = 0;
    // Opens a web link; false when no program takes it.
    virtual QCoro::Task<bool> intentLink(QString url) = 0;
    // Tells the user, in a message with one button, that the screenshot file of the record just
    // opened is missing; nothing waits for it.
    virtual void tellMissingFile(QString path) = 0;
    // The same when the file is there but its picture does not decode.
    virtual void tellUnreadableFile(QString path) = 0;
};

class EditorScreenRouter : public IEditorScreenRouter {
public:
    // The window's router and texts are looked up from the context when they are needed: the page
    // may be made before it is placed in the window.
    explicit EditorScreenRouter(QWidget* context) : context_(context) {}

    QCoro::Task<std::optional<bool>> navigateToUpdateScreen(UpdateInfo info) override;
    QCoro::Task<bool> intentLink(QString url) override { return AppRouter::of(context_).intentLink(std::move(url)); }
    void tellMissingFile(QString path) override;
    void tellUnreadableFile(QString path) override;

private:
    QPointer<QWidget> context_;
};

} // namespace vandrel
