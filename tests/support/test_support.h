#pragma once

#include <QEvent>
#include <QImage>
#include <QObject>
#include <QString>

class QProcess;
class QProcessEnvironment;

#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vandrel::test {

// Runs immediate tasks and posted events until nothing is left (or a round limit is hit).
void settle(int rounds = 20);

// How many times slower than an idle desktop this machine may be: VANDREL_TEST_TIME_SCALE, a whole
// number of at least 1 (scripts/test raises it for the sanitizer run). Every deadline of a test is
// scaled by it.
int timeScale();

// A screen of distinct pixels: every pixel's colour follows from its position, so a region cut
// from it shows where it was cut.
QRgb patternPixel(int x, int y);
QImage patternImage(int width, int height);

// The deadline for `ms` on an idle desktop, scaled by timeScale().
int scaledMs(int ms);

// The default deadline of a wait. It is only a last guard against a hang: a test waits for the event
// it expects, and a passing test never comes near it.
constexpr int kPatienceMs = 30000;

// Runs the event loop until `done` holds or the deadline (scaled) passes; answers whether it held.
bool waitFor(const std::function<bool()>& done, int timeoutMs = kPatienceMs);

// Runs the event loop for a while (scaled), for checks that something does not happen (nothing else follows,
// a stale answer never lands). Never a way to wait for something that does happen: use waitFor.
void runEventsFor(int ms);

// Starts the program with the environment (as it is: callers set DISPLAY and the home folders) and
// waits until it runs.
std::unique_ptr<QProcess> startProgram(const QString& program, const QProcessEnvironment& environment);
// Ends a program the test started: asks it to terminate, kills it when it does not within 3 s
// (scaled).
void endProcess(QProcess& process);

// A fresh temporary folder, removed at exit of the test binary.
QString tempFolder();

// HOME, the XDG folders, XDG_RUNTIME_DIR and TMPDIR inside the folder, as variable names and values;
// makes the runtime folder (mode 700) and the temporary one. For this program (usePrivateHome) or a program it starts.
std::vector<std::pair<const char*, QString>> privateHomeVariables(const QString& folder);

// Points HOME, the XDG folders, XDG_RUNTIME_DIR and TMPDIR into the folder, so a test program never
// touches the user's own files nor leaves any in the machine's /tmp.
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
