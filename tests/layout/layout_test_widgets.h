#pragma once

// Layout stacks of test panels: the editor's five panels, each a plain colour with a drag handle.
#include "layout/layout_widget_theme.h"
#include "layout/views/layout_resize_band.h"
#include "layout/views/layout_stack.h"
#include "layout/views/layout_widget.h"

#include "layout_test_panels.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <cstdlib>

namespace vandrel::test {

inline LayoutWidgetTheme testTheme()
{
    LayoutWidgetTheme theme;
    theme.panelColor = Color::fromArgb32(0xFF535353);
    theme.accentColor = Color::fromArgb32(0xFF8CD1F6);
    theme.separatorColor = Color::fromArgb32(0xFF202020);
    theme.titleColor = Color::fromArgb32(0xFF383838);
    theme.titleStyle.color = Color::fromArgb32(0xFFD6D6D6);
    return theme;
}

// A panel that fills itself with one colour and offers a 26-high strip at its top as its drag
// handle; its constraints are those of the editor's panel of the same id.
class TestPanel : public LayoutWidget {
public:
    TestPanel(const FixedPanel& spec, QColor fill)
        : LayoutWidget(spec.id(), spec.getConstraints(Axis::vertical), LayoutOrientation::both), spec_(spec),
          fill_(fill), handle_(new QWidget(this))
    {
        handle_->setGeometry(0, 0, 10000, 26);
        setDragHandle(handle_);
    }
    LayoutConstraints getConstraints(Axis axis) const override { return spec_.getConstraints(axis); }
    QWidget* handle() const { return handle_; }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), fill_); }

private:
    const FixedPanel& spec_;
    QColor fill_;
    QWidget* handle_;
};

// A panel for each spec, each in a shade of its own.
inline std::vector<LayoutWidget*> testPanels(const std::vector<std::shared_ptr<FixedPanel>>& specs)
{
    std::vector<LayoutWidget*> panels;
    int shade = 0;
    for (const auto& spec : specs)
        panels.push_back(new TestPanel(*spec, QColor(40 + 30 * shade++, 90, 90)));
    return panels;
}

// Each channel within the tolerance (gradients land between whole steps).
inline bool near(QRgb a, QRgb b, int tolerance = 3)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance && std::abs(qAlpha(a) - qAlpha(b)) <= tolerance;
}

inline void sendMouse(QWidget* widget, QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(local), QPointF(widget->mapToGlobal(local)), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// The shown band whose rectangle holds the point of the stack.
inline LayoutResizeBand* bandAt(const LayoutStack& stack, QPoint point)
{
    for (LayoutResizeBand* band : stack.resizeBands())
        if (band->isVisible() && band->geometry().contains(point))
            return band;
    return nullptr;
}

// Drags the band under `from` by the steps, each a move of the pointer in the stack.
inline void dragBand(LayoutStack& stack, QPoint from, const std::vector<QPoint>& steps)
{
    LayoutResizeBand* band = bandAt(stack, from);
    ASSERT_NE(band, nullptr);
    sendMouse(band, QEvent::MouseButtonPress, band->mapFrom(&stack, from), Qt::LeftButton, Qt::LeftButton);
    QPoint at = from;
    for (const QPoint& step : steps) {
        at += step;
        sendMouse(band, QEvent::MouseMove, band->mapFrom(&stack, at), Qt::NoButton, Qt::LeftButton);
    }
    sendMouse(band, QEvent::MouseButtonRelease, band->mapFrom(&stack, at), Qt::LeftButton, Qt::NoButton);
}

} // namespace vandrel::test
