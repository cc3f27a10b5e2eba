#pragma once

#include "core/modules/sviper_roles.h"

#include <qcoro/qcorotask.h>

#include <QString>

namespace vandrel {

class AppRouter;
class AppRouterConfig;

// Where the application flow navigates in the main window.
class IAppFlowRouter : public SviperRouter {
public:
    virtual void navigateToAboutScreen() = 0;
    // Tells the user that a capture was not saved where it should have been; one button closes it.
    virtual void showSaveFailure(QString title, QString message, QString closeLabel) = 0;
    // Asks whether to quit without the drawing that could not be stored: true for the quit button,
    // false for the keep button or a dismissal.
    virtual QCoro::Task<bool> askToQuitWithoutDrawing(QString title, QString message, QString keepLabel,
                                                      QString quitLabel) = 0;
};

// The flow's navigation over the window's router.
class AppFlowRouter : public IAppFlowRouter {
public:
    explicit AppFlowRouter(const AppRouterConfig& routes) : routes_(routes) {}

    void navigateToAboutScreen() override;
    void showSaveFailure(QString title, QString message, QString closeLabel) override;
    QCoro::Task<bool> askToQuitWithoutDrawing(QString title, QString message, QString keepLabel,
                                              QString quitLabel) override;
    // Shows a message in the router's window with one button that closes it; nothing waits for it.
    static void showMessage(AppRouter router, QString title, QString message, QString closeLabel);

private:
    const AppRouterConfig& routes_;
};

} // namespace vandrel
