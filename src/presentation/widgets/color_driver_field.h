#pragma once

#include "presentation/common/color_format.h"
#include "presentation/widgets/base_field.h"

#include <QLineEdit>
#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

namespace vandrel {

// One channel of a colour format bound to its box: the text of its value, typed text, and the
// step of a horizontal drag.
class ColorDriver {
public:
    explicit ColorDriver(ColorChannelDriver channel) : channel_(std::move(channel)) {}

    const ColorChannelDriver& channel() const { return channel_; }
    // The channel's value as the box shows it.
    QString valueAsText() const;
    // Typed text applied on Enter; text that is no value of the channel's kind changes nothing.
    void onSubmit(const QString& text) const;
    // A drag update of dx logical pixels: integers step by dx cut toward zero, reals by dx × 0.01,
    // hexadecimal bytes by dx cut toward zero (the channel clamps to 0..255). An update of less
    // than one pixel changes an integer or a byte by nothing.
    void onDrag(double dx) const;

private:
    ColorChannelDriver channel_;
};

// A channel box: a one-line box that, until it has the focus, takes the pointer for scrubbing (a
// horizontal drag changes the value) and taking the focus (a tap); with the focus it is a plain
// text box. Enter submits; leaving submits nothing.
class ColorChannelBox : public QLineEdit {
public:
    ColorChannelBox(ColorDriver driver, QWidget* parent = nullptr);

    const ColorDriver& driver() const { return driver_; }
    // The value's text, selection and caret dropped.
    void showValue();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    ColorDriver driver_;
    std::optional<QPointF> last_;
    bool dragged_ = false;
};

// The one-line colour field: a leading view (the format drop-down, the brush preview …) and four
// channel boxes of a display format, in the format's channel order:
//
//     auto* field = new ColorDriverField(item, ColorFormat::of(type), new ColorFormatDropDownField);
//
// The boxes write only to the colour item. Whenever the item changes (a slider moved) every box
// shows the new value, dropping what was typed and the caret.
class ColorDriverField : public BaseField {
public:
    ColorDriverField(std::shared_ptr<ColorItem> item, const ColorFormat& format, QWidget* prefix = nullptr,
                     QWidget* parent = nullptr);
    ~ColorDriverField() override;

    // New inputs: an equal item in the same format changes nothing; otherwise the boxes are made
    // again for them.
    void setInputs(std::shared_ptr<ColorItem> item, const ColorFormat& format);

    const std::shared_ptr<ColorItem>& item() const { return item_; }
    ColorFormatType formatType() const { return format_->type(); }
    const std::vector<ColorChannelBox*>& boxes() const { return boxes_; }
    QWidget* prefix() const { return prefix_; }

protected:
    void onFocusChanged(bool hasFocus) override;
    void onStatesChanged() override;
    void restyle() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildBoxes();
    void restyleBoxes();

    std::shared_ptr<ColorItem> item_;
    const ColorFormat* format_;
    QPointer<QWidget> prefix_;
    std::vector<ColorChannelBox*> boxes_;
    ScopedSubscription watch_;
};

} // namespace vandrel
