#pragma once

#include "presentation/widgets/widget_states.h"

#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QSvgRenderer;

namespace vandrel {

// A two-position switch, 44 × 24, with a moon at the left and a sun at the right and a thumb that
// slides between them (200 ms, eased in and out). A tap calls onChanged with the opposite of the
// value; the switch moves only when its user passes the new value.
class AppButtonSwitch : public QWidget, public WidgetStatesMixin {
public:
    static constexpr int kSlideMs = 200;
    static constexpr int kFillMs = 200;

    AppButtonSwitch(bool value, std::function<void(bool)> onChanged, const std::optional<QString>& tooltip = {},
                    QWidget* parent = nullptr);
    ~AppButtonSwitch() override;

    bool value() const { return value_; }
    void setValue(bool value);
    // Where the thumb stands: 0 at the left end, 1 at the right (after the curve).
    double thumbPosition() const;
    QRectF thumbRect() const;
    bool isSliding() const { return slide_.state() == QAbstractAnimation::Running; }

    WidgetStatesController& statesController() const override { return controller_; }
    QSize sizeHint() const override { return QSize(44, 24); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void slideTo(bool value);
    void followFill();

    bool value_;
    std::function<void(bool)> onChanged_;
    mutable WidgetStatesController controller_;
    double linear_ = 0.0; // the slide's linear progress, 0..1
    QVariantAnimation slide_;
    QVariantAnimation fill_;
    std::optional<QColor> thumbFill_;
    bool pressed_ = false;
    std::unique_ptr<QSvgRenderer> moon_;
    std::unique_ptr<QSvgRenderer> sun_;
};

} // namespace vandrel
