#include "widget_test_support.h"

#include <QDir>
#include <QWindow>

QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);
QT_END_NAMESPACE

namespace vandrel::test {

void keepSample(const QImage& image, const QString& name)
{
    const QString folder = qEnvironmentVariable("VANDREL_WIDGET_SAMPLES");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    image.save(QDir(folder).filePath(name + ".png"));
}

void RealMouse::send(QWidget* widget, QPoint local, QEvent::Type type, Qt::MouseButtons state,
                     Qt::MouseButton button, int gapMs)
{
    QWidget* top = widget->window();
    QWindow* window = top->windowHandle();
    const QPoint at = widget->mapTo(top, local);
    timestamp_ += gapMs;
    qt_handleMouseEvent(window, at, window->mapToGlobal(at), state, button, type, Qt::NoModifier, timestamp_);
    QCoreApplication::processEvents();
}

void RealMouse::click(QWidget* widget, QPoint local, int gapMs)
{
    press(widget, local, gapMs);
    release(widget, local);
}

void RealMouse::press(QWidget* widget, QPoint local, int gapMs)
{
    held_ = Qt::LeftButton;
    send(widget, local, QEvent::MouseButtonPress, held_, Qt::LeftButton, gapMs);
}

void RealMouse::release(QWidget* widget, QPoint local, int gapMs)
{
    held_ = Qt::NoButton;
    send(widget, local, QEvent::MouseButtonRelease, held_, Qt::LeftButton, gapMs);
}

void RealMouse::move(QWidget* widget, QPoint local, int gapMs)
{
    send(widget, local, QEvent::MouseMove, held_, Qt::NoButton, gapMs);
}

} // namespace vandrel::test
