#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

class QHBoxLayout;

namespace vandrel {

class AppButtonIcon;
class AppVector;

// The custom title bar, 38 high: (8 pixels of space while maximised,) the logo, the header content
// taking the rest of the width, and the minimise, maximise-or-restore and close buttons, 48 × 38
// each, grey icons turning white when hovered, the close button red while hovered. A drag anywhere
// the children do not take moves the window (the system does the move). Closing hides the window.
class WindowHeaderBar : public QWidget {
public:
    static constexpr int kHeight = 38;
    static constexpr int kButtonWidth = 48;
    static constexpr int kMaximizedInset = 8;

    explicit WindowHeaderBar(QWidget* headerContent, QWidget* parent = nullptr);
    ~WindowHeaderBar() override;

    AppButtonIcon* minimizeButton() const { return minimize_; }
    AppButtonIcon* maximizeButton() const { return maximize_; }
    AppButtonIcon* closeButton() const { return close_; }
    AppVector* logo() const { return logo_; }
    bool showsMaximized() const { return maximized_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setMaximized(bool maximized);

    QHBoxLayout* row_;
    QWidget* spacer_;
    AppVector* logo_;
    AppButtonIcon* minimize_;
    AppButtonIcon* maximize_;
    AppButtonIcon* close_;
    bool maximized_ = false;
    std::optional<QPointF> pressedAt_;
    bool dragging_ = false;
};

} // namespace vandrel
