#pragma once

#include <QVariantAnimation>
#include <QWidget>

namespace vandrel {

// A turning arc that says work is under way, in the icon colour offered from above (a button's
// text colour), grey without one. It turns only while shown.
class AppBusySpinner : public QWidget {
public:
    static constexpr int kSize = 16;
    static constexpr int kTurnMs = 900;

    explicit AppBusySpinner(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {kSize, kSize}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QVariantAnimation turn_;
};

} // namespace vandrel
