#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace vandrel {

// Shows its child filling it and reports the child's size after each layout in which the size
// differs from the last one reported (none at the start), on the next turn of the event loop, once
// the current frame is done; while not enabled it reports nothing.
class MeasureLayout : public QWidget {
public:
    MeasureLayout(std::function<void(QSize)> onSizeChanged, QWidget* child, QWidget* parent = nullptr);

    void setMeasureEnabled(bool enabled);
    bool isMeasureEnabled() const { return enabled_; }
    QWidget* child() const { return child_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void schedule();
    void check();

    std::function<void(QSize)> onSizeChanged_;
    QPointer<QWidget> child_;
    bool enabled_ = true;
    bool queued_ = false;
    std::optional<QSize> last_;
};

} // namespace vandrel
