#pragma once

#include <QApplication>

namespace vandrel {

// The process's QApplication. It drains the thread's immediate tasks whenever the outermost event
// dispatch returns, so they run before the next timer, input or paint event.
class UiApplication : public QApplication {
    Q_OBJECT
public:
    UiApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    int depth_ = 0;
};

} // namespace vandrel
