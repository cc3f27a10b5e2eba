#pragma once

#include <QEvent>
#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <utility>
#include <vector>

namespace vandrel::test {

// Runs immediate tasks and posted events until nothing is left (or a round limit is hit).
void settle(int rounds = 20);

// Runs the event loop until `done` holds or the timeout passes; answers whether it held.
bool waitFor(const std::function<bool()>& done, int timeoutMs = 5000);

// A fresh temporary folder, removed at exit of the test binary.
QString tempFolder();

// HOME, the XDG folders and XDG_RUNTIME_DIR inside the folder, as variable names and values; makes
// the runtime folder (mode 700). For this program (usePrivateHome) or a program it starts.
std::vector<std::pair<const char*, QString>> privateHomeVariables(const QString& folder);

// Points HOME, the XDG folders and XDG_RUNTIME_DIR into the folder, so a test program never touches
// the user's own files.
void usePrivateHome(const QString& folder);

// Collects what event handlers and immediate tasks report (instead of letting it into the event
// loop) while it lives.
class CapturedErrors {
public:
    CapturedErrors();
    ~CapturedErrors();
    CapturedErrors(const CapturedErrors&) = delete;
    CapturedErrors& operator=(const CapturedErrors&) = delete;

    std::vector<std::exception_ptr> errors;
};

// Counts the paint events of the widgets it is installed on.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace vandrel::test
