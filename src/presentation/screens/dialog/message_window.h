#pragma once

#include "core/views/inherited_value.h"
#include "presentation/common/app_theme.h"

#include <QString>

#include <functional>
#include <memory>

namespace vandrel {

// A message of the program in a window of its own, for when none of its windows can show it (a start
// that failed): the card of the program's dialogs with the title, the message and one button, in
// the theme given, the window titled like the message and centred on the screen. While it is shown
// no other window of the program takes input. The button, Return, Enter, Escape and closing the
// window each tell `onRead`, once.
class MessageWindow : public InheritedValue<const AppTheme> {
    Q_OBJECT
public:
    MessageWindow(std::shared_ptr<const AppTheme> theme, const QString& title, const QString& message,
                  const QString& button, std::function<void()> onRead);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void read();

    std::function<void()> onRead_;
};

} // namespace vandrel
