/*
 * Wraps a frameless top-level widget in an object that outlives it and can open another. The
 * widget offers its events to the owner, and an accepted close comes back through the event loop
 * as windowClosed, which destroys the widget and may end the program's loop. The theme is applied
 * on opening, when the native window appears and when the desktop's preference changes.
 */
#include "host/host_window.h"

#include "platform/system_color_scheme.h"
#include "platform/x11_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMetaObject>
#include <QVBoxLayout>

namespace vandrel {

// The native window: hands its events to the owner first.
class HostWindow::Frame : public QWidget {
public:
    explicit Frame(HostWindow* owner) : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), owner_(owner)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }

    // Called just before deletion, so that events raised while the widget is being destroyed no
    // longer reach the owner.
    void detach() { owner_ = nullptr; }

protected:
    bool event(QEvent* event) override
    {
        if (owner_ != nullptr && owner_->handleEvent(event))
            return true;
        return QWidget::event(event);
    }

    void closeEvent(QCloseEvent* event) override
    {
        QWidget::closeEvent(event);
        // The frame is the context of the queued call, so Qt drops the call if the frame is
        // deleted first.
        if (event->isAccepted() && owner_ != nullptr) {
            // The window is destroyed once the close has finished; the owner's code may be on the
            // stack right now (a plug-in closing it).
            QMetaObject::invokeMethod(
                this, [this] { if (owner_ != nullptr) owner_->windowClosed(); }, Qt::QueuedConnection);
        }
    }

private:
    HostWindow* owner_;
};

HostWindow::HostWindow(SystemColorScheme* colorScheme) : colorScheme_(colorScheme) {}

HostWindow::~HostWindow()
{
    // In a base destructor the virtual onWindowReleased runs this class's empty version; a
    // subclass that needs its own must call releaseWindow from its own destructor.
    releaseWindow();
}

bool HostWindow::openWindow(const QString& title, QPoint origin, QSize size)
{
    releaseWindow();
    auto* frame = new Frame(this);
    frame->setWindowTitle(title);
    frame->setGeometry(QRect(origin, size));
    frame_ = frame;
    if (colorScheme_ != nullptr) {
        // With the frame as context the connection ends with it, so a replaced window leaves none
        // behind.
        QObject::connect(colorScheme_, &SystemColorScheme::changed, frame, [this] { applySystemTheme(); });
    }
    applySystemTheme();
    return onWindowOpened();
}

void HostWindow::releaseWindow()
{
    // Runs while the window and content still exist, but also when none was opened, since
    // openWindow releases first: overrides must cope with both.
    onWindowReleased();
    if (frame_) {
        auto* frame = static_cast<Frame*>(frame_.data());
        // Cleared before the delete, so a nested releaseWindow finds no frame to delete twice.
        frame_ = nullptr;
        frame->detach();
        delete frame;
    }
    content_ = nullptr;
}

QRect HostWindow::clientBounds() const
{
    return frame_ ? frame_->rect() : QRect();
}

void HostWindow::attachContent(QWidget* content)
{
    if (!frame_ || content == nullptr)
        return;
    content_ = content;
    frame_->layout()->addWidget(content);
    content->setFocus();
}

bool HostWindow::handleEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
        // The content takes the keyboard, unless a widget inside it already holds the focus.
        if (content_ && frame_ && frame_->focusWidget() == nullptr)
            content_->setFocus();
        return false;
    case QEvent::WinIdChange:
        // The native window now exists: name its class and give it the theme variant.
        x11::setWmClass(frame_, "vandrel", "Vandrel");
        applySystemTheme();
        return false;
    default:
        return false;
    }
}

void HostWindow::applySystemTheme()
{
    // internalWinId only looks, where winId would create the native window; the WinIdChange event
    // brings the theme later.
    if (!frame_ || colorScheme_ == nullptr || frame_->internalWinId() == 0)
        return;
    switch (colorScheme_->scheme()) {
    case SystemColorScheme::Scheme::dark:
        x11::setThemeVariant(frame_, "dark");
        break;
    case SystemColorScheme::Scheme::light:
        x11::setThemeVariant(frame_, "light");
        break;
    case SystemColorScheme::Scheme::unknown:
        break;
    }
}

void HostWindow::windowClosed()
{
    releaseWindow();
    if (exitOnClose_)
        QCoreApplication::exit(0);
}

} // namespace vandrel
