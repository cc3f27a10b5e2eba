#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

class QKeyEvent;
class QVBoxLayout;

namespace vandrel {

class AppScrollbar;
class WindowScaffold;

// A small window-like box that a control opens over the window: it is placed below the control
// that opened it (its anchor), kept inside the window's right and bottom edges when it first shows
// and whenever its content or the window changes size (placePopup; where the window is lower than
// the panel its content scrolls under the title), can be dragged anywhere by any part that does not
// take the pointer itself (no clamping then), and
// closes on a press outside it (that press goes on to what it hit), on Escape pressed anywhere in
// its window but in a menu (that key goes no further; the panel shown last closes first) or when
// close() is called.
// The window scaffold hosts panels, at most one of each kind:
//
//     showFloatingPanel(this, new SizePresetsFloatingPanel(button, [](QSizeF size) { … }));
//
// A kind gives its title and its content.
class FloatingPanel : public QWidget {
public:
    static constexpr int kHeaderHeight = 28;
    static constexpr int kTitleInset = 8;
    static constexpr int kContentSpacing = 8;
    static constexpr int kBottomSpacing = 2;

    explicit FloatingPanel(QWidget* anchor);
    ~FloatingPanel() override;

    // The anchor's rectangle in the scaffold when the panel started (a zero rectangle at the
    // window's top-left corner when the anchor was gone).
    QRectF buttonRect() const { return buttonRect_; }
    QWidget* anchor() const { return anchor_; }
    QWidget* content() const { return content_; }

    // Asks the scaffold to remove the panel.
    void close();

protected:
    virtual QString title() = 0;
    virtual QWidget* buildContent() = 0;
    // Rebuilds the title and the content (the size follows the content).
    void rebuild();

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class WindowScaffold;
    // Called once by the scaffold when the panel is added to it.
    void start(WindowScaffold* scaffold);
    // Escape (pressed, not repeated, without modifiers) for a widget of the panel's window closes
    // the panel; answers whether it took the key.
    bool closeOnEscape(QObject* receiver, const QKeyEvent& event);
    // Puts the content into a new scrolling frame.
    void frameContent();
    // Sizes the panel to its content and places it in the layer: below the anchor when it starts,
    // afterwards where it is, moved back inside where it sticks out.
    void fit();

    QPointer<QWidget> anchor_;
    QPointer<WindowScaffold> scaffold_;
    QRectF buttonRect_;
    QVBoxLayout* layout_ = nullptr;
    QWidget* header_ = nullptr;
    QWidget* content_ = nullptr;
    // The content with the space around it, and the frame that scrolls it.
    QWidget* padded_ = nullptr;
    AppScrollbar* scrollbar_ = nullptr;
    bool placed_ = false;
    std::optional<QPointF> dragFrom_;
};

} // namespace vandrel
