#pragma once

#include "core/observable.h"
#include "presentation/widgets/widget_states.h"

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

class QAbstractScrollArea;
class QScrollBar;

namespace vandrel {

// The painted vertical scrollbar of AppScrollbar: track and thumb in the scrollbar theme; the
// thumb can be dragged and a press on the track pages.
class AppScrollbarTrack : public QWidget, public WidgetStatesMixin {
public:
    AppScrollbarTrack(QScrollBar* model, QWidget* parent);

    QRectF thumbRect() const;
    WidgetStatesController& statesController() const override { return controller_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QPointer<QScrollBar> model_;
    mutable WidgetStatesController controller_;
    std::optional<double> grab_; // where in the thumb the drag took hold
};

// A vertical scrolling view with the application's scrollbar:
//
//     auto* list = new QScrollArea;            // any QAbstractScrollArea
//     auto* framed = new AppScrollbar(list);
//
// The child's own scrollbars are turned off; the themed one is drawn at the right. Wheel steps
// scroll smoothly (eased in and out). Once the content has been taller than the view the child gets
// a right padding of the scrollbar's thickness plus twice its cross-axis margin, and keeps it for
// the life of the control, so the scrollbar never covers the content.
class AppScrollbar : public QWidget {
public:
    static constexpr int kWheelMs = 150;

    explicit AppScrollbar(QAbstractScrollArea* child, QWidget* parent = nullptr);
    ~AppScrollbar() override;

    QAbstractScrollArea* child() const { return child_; }
    AppScrollbarTrack* track() const { return track_; }
    // Becomes true once the content could scroll; never false again.
    const Observable<bool>& scrollable() const { return scrollable_; }
    // The padding the child gets now.
    int rightPadding() const;
    // The padding a scrollable child gets in the context's theme: the room the scrollbar takes.
    static int barWidth(QWidget* context);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void checkScrollable();
    void place();

    QPointer<QAbstractScrollArea> child_;
    AppScrollbarTrack* track_ = nullptr;
    Observable<bool> scrollable_{false};
    QVariantAnimation wheel_;
    int wheelTarget_ = 0;
};

} // namespace vandrel
