#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QPropertyAnimation;

namespace vandrel {

enum class StackFit {
    loose,  // children keep their preferred size (up to the stack's)
    expand, // children fill the stack
};

// The layout step of an animated switch: a stack of the previous (outgoing) children in their order
// with the current child, when there is one, on top; each placed by the alignment and, with the
// expand fit, stretched to fill the stack.
class AnimatedSwitcherLayoutBuilderCustom {
public:
    AnimatedSwitcherLayoutBuilderCustom(Qt::Alignment alignment = Qt::AlignCenter, StackFit fit = StackFit::loose)
        : alignment_(alignment), fit_(fit)
    {
    }

    // Arranges the children (already children of `stack`) inside it.
    void layoutBuilder(QWidget* stack, QWidget* current, const std::vector<QWidget*>& previous) const;

private:
    QRect place(const QRect& area, QWidget* child) const;

    Qt::Alignment alignment_;
    StackFit fit_;
};

// Shows one child and switches to the next with a cross-fade: the outgoing child fades out and is
// deleted when its fade ends, the incoming one fades in above it.
class AnimatedSwitcher : public QWidget {
    Q_OBJECT
public:
    using LayoutBuilder = std::function<void(QWidget* stack, QWidget* current, const std::vector<QWidget*>& previous)>;

    explicit AnimatedSwitcher(int durationMs = 200, LayoutBuilder layout = {}, QWidget* parent = nullptr);
    ~AnimatedSwitcher() override;

    // Switches to a new child (none: only the outgoing children remain until they have faded).
    void setChild(std::unique_ptr<QWidget> child);

    QWidget* current() const { return current_; }
    // The outgoing children still fading, oldest first.
    std::vector<QWidget*> previous() const;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPropertyAnimation* fade(QWidget* child, double from, double to);
    void relayout();

    int durationMs_;
    LayoutBuilder layout_;
    QWidget* current_ = nullptr;
    std::vector<QPointer<QWidget>> previous_;
};

} // namespace vandrel
