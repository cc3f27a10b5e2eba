#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

class QSocketNotifier;

namespace vandrel {

// The ends of the program that come from outside it: a termination signal (a desktop session that
// ends sends SIGTERM or SIGHUP, a terminal SIGINT) and the loss of the X server. The window that
// holds the user's work registers here, so that these end the program as its own Exit does.
class IProgramEnd {
public:
    struct Handlers {
        // Runs from the event loop on the first termination signal (its name is the reason) and
        // ends the program itself.
        std::function<void(const std::string& reason)> orderly;
        // Runs on the UI thread once the X connection is lost: no event is handled after it, and
        // the process ends with `lostDisplayStatus` when it returns. It stores what it can
        // synchronously.
        std::function<void()> lastChance;
        // 0 for a program that had started; a start that had already failed keeps its failure.
        int lostDisplayStatus = 0;
    };

    virtual ~IProgramEnd() = default;
    // Replaces the handlers; they are dropped once `owner` expires.
    virtual void setHandlers(std::weak_ptr<const void> owner, Handlers handlers) = 0;
};

// The process's watch on both, for the host to make once, after the application object. A
// termination signal only writes to a pipe (nothing else is safe inside the handler); the event
// loop reads it and runs the orderly end. The first signal also gives the three their default
// action back, so that a second one ends the process at once. Without handlers, or when the orderly
// end has not ended the event loop after kDeadline, the event loop is left with code 0.
//
// Qt's X11 plug-in ends the process with exit(1) as soon as it finds its connection broken, with
// no hook of its own; the last thing it does before is printing a warning. So the display is
// watched from Qt's messages, after they are written: a message on the UI thread while the display
// is lost runs the last chance and ends the process.
class ProgramEnd : public QObject, public IProgramEnd {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDeadline{5000};

    explicit ProgramEnd(QObject* parent = nullptr);
    ~ProgramEnd() override;
    ProgramEnd(const ProgramEnd&) = delete;
    ProgramEnd& operator=(const ProgramEnd&) = delete;

    // SIGTERM, SIGHUP and SIGINT, except those the process was started ignoring (nohup). False when
    // another watch already holds them or the pipe cannot be made.
    bool watchSignals();
    // `lost` answers whether the display connection is gone; by default Qt's X11 connection is
    // asked (nothing is watched on another platform).
    void watchDisplay(std::function<bool()> lost = {});

    void setHandlers(std::weak_ptr<const void> owner, Handlers handlers) override;

    // Whether a termination signal has started the end.
    bool isEnding() const { return ending_; }

private:
    void requestEnd(const std::string& reason);
    static void onQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text);
    void readSignals();
    void checkDisplay();

    std::weak_ptr<const void> owner_;
    Handlers handlers_;
    QSocketNotifier* signalNotifier_ = nullptr;
    int signalPipe_[2] = {-1, -1};
    std::function<bool()> displayLost_;
    bool watchingDisplay_ = false;
    bool lastChanceTaken_ = false;
    bool ending_ = false;
    QTimer deadline_;
};

} // namespace vandrel
