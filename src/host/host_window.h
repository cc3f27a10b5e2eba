#pragma once

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

namespace vandrel {

class SystemColorScheme;

// A top-level window of the program whose whole area is given to one content widget. It starts
// hidden and frameless (the application draws its own header); nothing here shows it. Each event of
// the window goes through handleEvent first. Closing the window destroys it (the object stays and can
// open a window again), and with exit-on-close set that ends the event loop.
class HostWindow {
public:
    explicit HostWindow(SystemColorScheme* colorScheme = nullptr);
    virtual ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    // Opens the window (replacing one this object opened before), hidden, with the title and the
    // geometry in logical pixels (Qt applies the display's scale). False when the window or its
    // content could not be made.
    bool openWindow(const QString& title, QPoint origin, QSize size);
    // Runs onWindowReleased and destroys the window.
    void releaseWindow();

    QWidget* window() const { return frame_; }
    QRect clientBounds() const;
    void attachContent(QWidget* content);
    QWidget* content() const { return content_; }
    void setExitOnClose(bool exitOnClose) { exitOnClose_ = exitOnClose; }

protected:
    // Sees every event of the window before the window does; true consumes it.
    virtual bool handleEvent(QEvent* event);
    virtual bool onWindowOpened() { return true; }
    virtual void onWindowReleased() {}

    // The desktop's light or dark preference as the window frame's theme variant; left alone while
    // the preference is unknown.
    void applySystemTheme();

private:
    class Frame;
    friend class Frame;
    void windowClosed();

    SystemColorScheme* colorScheme_;
    QPointer<QWidget> frame_; // a Frame
    QPointer<QWidget> content_;
    bool exitOnClose_ = false;
};

} // namespace vandrel
