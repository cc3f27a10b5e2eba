#pragma once

#include "core/observable.h"
#include "draw/models/driver.h"
#include "presentation/widgets/base_field.h"
#include "presentation/widgets/driver_edits.h"

#include <QLineEdit>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vandrel {

class AppButtonIcon;
class AppVectorInheritedTheme;
class DropDownFieldBase;
class PresetsDropDown;

// The untyped part of DriverField: the row (icon area, text box, presets), the text that follows
// the driver, and the scrub. Its typed part says what the texts mean.
class DriverFieldBase : public BaseField {
public:
    // Farther than this from where the scrub began (logical pixels), the pointer is put back there.
    static constexpr double kWarpDistance = 6.0;
    static constexpr int kIconSize = 24;
    static constexpr int kPresetsMenuWidth = 80;
    // Between the text and the box's ends: the icon before it has space of its own, and a field
    // sharing a narrow row keeps room for a few digits.
    static constexpr int kTextSpacing = 4;
    // What Qt's line edit keeps on either side of its text, inside the text margins.
    static constexpr int kBoxInset = 2;

    ~DriverFieldBase() override;

    QLineEdit* lineEdit() const { return edit_; }
    // The area that holds the leading view and takes the scrub.
    QWidget* iconArea() const;
    QWidget* leadingView() const { return leading_; }
    // The presets drop-down, none without presets.
    DropDownFieldBase* presetsField() const;
    bool isScrubbing() const { return scrubbing_; }
    // The offset by which the pointer was last put back, (0, 0) when none.
    QPointF lastWarp() const { return lastWarp_; }

    // The width that shows the box's text whole: the field's parts around the box, the box's
    // margins and the text.
    int neededWidth() const;

    // The driver's value as the box shows it.
    virtual QString valueAsText() const = 0;
    // Whether typed text, presets and the scrub can change the value (a setter was given).
    virtual bool acceptsInput() const = 0;
    virtual bool canScrub() const = 0;

protected:
    DriverFieldBase(QWidget* leading, DrawController* controller, QWidget* parent);

    // Call once the typed part is ready: follows the driver, fills the box, makes the presets.
    void start(IObservableBase& listenable, std::vector<QString> presets, bool livePreview);

    // Typed text on Enter; false when the parser refused it.
    virtual bool submit(const QString& text) = 0;
    // One scrub update of dx logical pixels.
    virtual void scrubBy(double dx) = 0;

    DriverEdits& edits() { return edits_; }

    void onStatesChanged() override;
    void restyle() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showValue();
    void scrubStart();
    void scrubUpdate(QPointF global);
    void scrubEnd();

    DriverEdits edits_;
    QPointer<QWidget> leading_;
    AppVectorInheritedTheme* iconArea_;
    QLineEdit* edit_;
    QWidget* separator_ = nullptr;
    PresetsDropDown* presets_ = nullptr;
    QPointer<AppButtonIcon> presetsButton_;
    ScopedSubscription watch_;
    bool started_ = false;

    std::optional<QPointF> pressedAt_;
    QPointF lastGlobal_;
    bool scrubbing_ = false;
    QPoint anchor_;
    QPointF lastWarp_;
};

// How a DriverField reads and writes: V is the driver's value, T the number the user types, picks
// or scrubs. Without a setter the field only shows the value; a field with a setter needs a
// parser, and scrubs only with a drag step.
template <class V, class T>
struct DriverFieldOptions {
    // Through which every change becomes an undo step; none: values are written straight.
    DrawController* drawController = nullptr;
    std::function<std::optional<T>(const QString&)> parser;
    // (current value, new number) to the value to store, or none to store nothing.
    std::function<std::optional<V>(const V&, const T&)> setter;
    // (number, horizontal movement in logical pixels) to the stepped number, or none.
    std::function<std::optional<T>(const T&, double)> dragChangeStep;
    // Texts offered in a drop-down after the box; each must be one the parser takes.
    std::vector<QString> presets;
    // Hovering a preset applies it; leaving it or closing the menu puts the value back.
    bool presetsLivePreview = false;
};

// The numeric property box of the inspector: a leading view (an icon, a brush preview), a text box
// showing one property through a driver, and optionally a drop-down of presets:
//
//     DriverFieldOptions<double, double> o;
//     o.drawController = controller;
//     o.parser = parseNumber;
//     o.setter = [](const double&, const double& width) { return std::max(0.0, width); };
//     o.dragChangeStep = [](const double& width, double dx) { return width + dx; };
//     new DriverField<double, double>(widthDriver, numberText, new AppVector(AppVectorAsset::strokeWidth), o);
//
// The user types a value and presses Enter, picks a preset, or presses on the leading view and drags
// sideways to scrub: while scrubbing the cursor is hidden and the pointer is put back where the drag
// began whenever it is more than 6 pixels away. Each Enter or choice is one undo step; a scrub, or a
// run of previews through the presets menu, is one step as a whole. The field's identity is its
// driver: show another driver in a new field.
template <class V, class T>
class DriverField : public DriverFieldBase {
public:
    using TextOf = std::function<QString(const V&)>;

    DriverField(std::shared_ptr<Driver<V>> driver, TextOf text, QWidget* leading, DriverFieldOptions<V, T> options = {},
                QWidget* parent = nullptr)
        : DriverFieldBase(leading, options.drawController, parent), driver_(std::move(driver)),
          text_(std::move(text)), options_(std::move(options))
    {
        start(driver_->listenable(), options_.presets, options_.presetsLivePreview);
    }

    const std::shared_ptr<Driver<V>>& driver() const { return driver_; }

    QString valueAsText() const override { return text_(driver_->getValue()); }
    bool acceptsInput() const override { return static_cast<bool>(options_.setter) && static_cast<bool>(options_.parser); }
    bool canScrub() const override { return acceptsInput() && static_cast<bool>(options_.dragChangeStep); }

    // Stores setter(current value, t) through the driver, as an undo step (or a part of the running
    // gesture's); nothing without a setter or when the setter gives nothing.
    void setValue(const T& t)
    {
        if (!options_.setter)
            return;
        if (std::optional<V> next = options_.setter(driver_->getValue(), t))
            edits().set(driver_, std::move(*next));
    }

protected:
    bool submit(const QString& text) override
    {
        std::optional<T> parsed = options_.parser(text);
        if (!parsed)
            return false;
        setValue(*parsed);
        return true;
    }

    void scrubBy(double dx) override
    {
        std::optional<T> parsed = options_.parser(valueAsText());
        if (!parsed)
            return;
        if (std::optional<T> stepped = options_.dragChangeStep(*parsed, dx))
            setValue(*stepped);
    }

private:
    std::shared_ptr<Driver<V>> driver_;
    TextOf text_;
    DriverFieldOptions<V, T> options_;
};

} // namespace vandrel
