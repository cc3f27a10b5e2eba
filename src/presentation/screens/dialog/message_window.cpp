/*
 * Shows a message card in a modal window and turns every way of dismissing it into one callback.
 * The button, the keys and the close event all end in read(), which empties onRead_ before calling
 * it; read() itself does not close the window.
 */
#include "presentation/screens/dialog/message_window.h"

#include "presentation/screens/dialog/dialog_screen_view.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

namespace vandrel {

MessageWindow::MessageWindow(std::shared_ptr<const AppTheme> theme, const QString& title, const QString& message,
                             const QString& button, std::function<void()> onRead)
    : InheritedValue<const AppTheme>(std::move(theme)), onRead_(std::move(onRead))
{
    // One answer only: nothing to minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(title);
    // The theme's look for Qt's own parts too, and its dialog colour around the card.
    QPalette palette = value().palette();
    palette.setColor(QPalette::Window, value().dialogTheme.bodyColor.toQColor());
    setPalette(palette);
    setAutoFillBackground(true);
    setFont(value().textTheme.body.qfont());

    setChild(buildDialogCard(this, title, message, {{button, true}}, [this](int) { read(); }));
    const int width = DialogScreenViewBase::kMessageWidth + 2 * 24;
    // A heightForWidth of zero or less (Qt gives -1 when height does not depend on width) falls
    // back to the size hint. The size is fixed before the move, which centres by rect().
    setFixedSize(width, heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void MessageWindow::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        read();
        return;
    default:
        InheritedValue<const AppTheme>::keyPressEvent(event);
    }
}

void MessageWindow::closeEvent(QCloseEvent* event)
{
    read();
    InheritedValue<const AppTheme>::closeEvent(event);
}

void MessageWindow::read()
{
    if (!onRead_)
        return;
    // Emptied before the call: a callback that closes the window comes back here through
    // closeEvent and finds nothing to call.
    std::function<void()> onRead = std::move(onRead_);
    onRead_ = nullptr;
    onRead();
}

} // namespace vandrel
