#pragma once

#include <QPointer>
#include <QString>

#include <vector>

namespace vandrel {

class AppRouterView;

// A page shown in place of the one below, without a transition; a dialog shown over the window
// behind a dimming barrier that dismisses it.
enum class AppRouteKind { page, dialog };

struct AppRouteDefinition {
    QString path;
    // The name route requests carry.
    QString pageName;
    AppRouteKind kind = AppRouteKind::page;
    // The route a window starts with.
    bool initial = false;
    // A page covered by another page is dropped and rebuilt when uncovered; dialogs keep their
    // state while covered.
    bool keepAliveWhenCovered = false;
};

// Page names, one per screen.
namespace pages {
inline const QString capture = QStringLiteral("CaptureScreenRoute");
inline const QString editor = QStringLiteral("EditorScreenRoute");
inline const QString settings = QStringLiteral("SettingsScreenRoute");
inline const QString licenses = QStringLiteral("LicensesScreenRoute");
inline const QString about = QStringLiteral("AboutScreenRoute");
inline const QString dialog = QStringLiteral("DialogScreenRoute");
} // namespace pages

// The route table of one window and the router that serves it: a capture window has only the
// capture page; the main window has the editor page and the four dialogs. Navigation always goes
// by page name (the dialogs share one path). Made once per window by the application root.
class AppRouterConfig {
public:
    explicit AppRouterConfig(bool mainWindow);

    bool isMainWindow() const { return mainWindow_; }
    const std::vector<AppRouteDefinition>& routes() const { return routes_; }
    // The route of that page name; none when this window has no such route.
    const AppRouteDefinition* find(const QString& pageName) const;
    const AppRouteDefinition& initialRoute() const;

    // The router view serving this table, once the root has built it.
    AppRouterView* view() const;
    void setView(AppRouterView* view);

private:
    bool mainWindow_;
    std::vector<AppRouteDefinition> routes_;
    QPointer<QObject> view_;
};

} // namespace vandrel
