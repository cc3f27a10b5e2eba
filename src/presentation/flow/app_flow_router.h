#pragma once

#include "core/modules/sviper_roles.h"

#include <QString>

namespace vandrel {

// Where the application flow navigates in the main window.
class IAppFlowRouter : public SviperRouter {
public:
    virtual void navigateToAboutScreen() = 0;
    // Tells the user that a capture was not saved where it should have been; one button closes it.
    virtual void showSaveFailure(QString title, QString message, QString closeLabel) = 0;
};

} // namespace vandrel
