#pragma once

#include "presentation/common/theme_records.h"
#include "presentation/widgets/app_vector.h"
#include "presentation/widgets/control_support.h"
#include "presentation/widgets/widget_states.h"

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace vandrel {

// The kind of a button; it picks the default theme (buttonTheme, buttonOutlineStyle,
// buttonPrimaryStyle).
enum class AppButtonType { normal, outline, primary };

// What a button of the type shows under the application theme, with the members its own theme
// sets on top: for views that paint button shapes themselves (the history list's tiles).
AppButtonIconTheme effectiveButtonTheme(const AppTheme& theme, AppButtonType type, const AppButtonTheme& own);

// The themed push button of the application.
//
//     auto* button = new AppButton(AppButtonType::primary);
//     button->setText(tr(this).settings.closeButton);
//     button->setOnPressed([this] { close(); });
//
// Content: a child widget (setChild, setText) or a builder called again on every change of the
// states. Look: a rounded shape filled and bordered from the theme for the current states, the
// change animated linearly over the theme's duration (100 ms when none); the text style's font and
// colour go to the content, its colour to icons inside as their default. A tap runs onPressed; a
// second tap within 500 ms runs onDoublePressed instead, when given (the first tap of a double tap
// has run onPressed already). The pressed look stays until the animation the press started has
// ended. A disabled button takes no input (the pointer reaches what lies beneath) and shows the
// disabled look. Keyboard: it takes focus by Tab when enabled but handles no keys.
class AppButton : public QWidget, public WidgetStatesMixin, public IconColorSource {
public:
    using Builder = std::function<QWidget*(const WidgetStates& states)>;
    static constexpr qint64 kDoubleTapMs = 500;
    static constexpr int kDefaultAnimationMs = 100;

    explicit AppButton(AppButtonType type = AppButtonType::normal, QWidget* parent = nullptr);
    ~AppButton() override;

    AppButtonType type() const { return type_; }
    void setType(AppButtonType type);

    // Per-button overrides of the default theme, member by member.
    void setTheme(const AppButtonTheme& theme);
    void setTheme(const AppButtonIconTheme& theme);
    const AppButtonIconTheme& ownTheme() const { return own_; }

    // The content. The button takes ownership; the content takes no pointer input of its own.
    void setChild(QWidget* child);
    QWidget* child() const { return child_; }
    // A label in the button's text style, centred.
    void setText(const QString& text);
    void setBuilder(Builder builder);

    // Fixed width or height in pixels; none follows the content and the minimum size.
    void setButtonWidth(std::optional<double> width);
    void setButtonHeight(std::optional<double> height);
    // The smallest size that takes taps: the button's box grows to it and the shape stays centred.
    void setTapTargetSize(QSizeF size);
    void setSelected(bool selected);
    bool isSelected() const { return states().has(WidgetState::selected); }
    void setTooltip(const std::optional<QString>& tooltip);
    // The corners the theme's radius rounds (all by default); a button joined to others in a bar
    // rounds only its outer ones.
    void setRoundedCorners(RoundedCorners corners);
    RoundedCorners roundedCorners() const { return corners_; }

    void setOnPressed(std::function<void()> action) { onPressed_ = std::move(action); }
    void setOnDoublePressed(std::function<void()> action) { onDoublePressed_ = std::move(action); }
    // Receives the pointer position in window coordinates.
    void setOnSecondaryDown(std::function<void(QPointF)> action) { onSecondaryDown_ = std::move(action); }

    // A controller supplied by the button's user (none: the button makes its own). A supplied one
    // stays its owner's.
    void setStatesController(WidgetStatesController* controller);
    WidgetStatesController& statesController() const override { return *controller_; }

    void setClock(MillisClock clock) { clock_ = std::move(clock); }

    // The text style's colour, offered to icons inside.
    std::optional<Color> defaultIconColor() const override;

    // What the button shows for its current states (the animation's end point) and now.
    std::optional<Color> targetBackground() const;
    std::optional<Color> shownBackground() const;
    std::optional<Color> shownBorder() const;
    bool isAnimating() const { return animation_.state() == QAbstractAnimation::Running; }
    // The shape: the button's own size centred in its (possibly larger) tap box.
    QRectF shapeRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Takes the theme in force again (after a move under another provider).
    virtual void restyle();

    // The theme in force: the kind's default theme with the own theme's members on top.
    AppButtonIconTheme effectiveTheme() const;
    virtual AppButtonIconTheme defaultsFor(const AppTheme& theme) const;

private:
    struct Look {
        std::optional<Color> background;
        std::optional<Color> border;
        double borderWidth = 0;
        bool operator==(const Look&) const = default;
    };

    Look lookFor() const;
    void dropChild();
    void onStatesChanged();
    void release();
    void runPendingReleases();
    void tap();
    void rebuildContent();
    void applyEnabled();
    QMarginsF padding() const;
    QSizeF buttonSize() const;

    AppButtonType type_;
    AppButtonIconTheme own_;
    QPointer<QWidget> child_;
    Builder builder_;
    std::optional<double> width_;
    std::optional<double> height_;
    QSizeF tapTarget_;
    RoundedCorners corners_;
    std::function<void()> onPressed_;
    std::function<void()> onDoublePressed_;
    std::function<void(QPointF)> onSecondaryDown_;
    WidgetStatesController* controller_;
    WidgetStatesController ownController_;
    MillisClock clock_ = steadyMillis;

    const AppTheme* styledWith_ = nullptr;
    bool animationEnded_ = true;
    std::vector<std::function<void()>> pendingReleases_;
    qint64 lastTap_ = 0;
    bool primaryDown_ = false;

    Look from_;
    Look to_;
    double progress_ = 1.0;
    QVariantAnimation animation_;
};

// A square icon button drawing an icon of the asset bundle whose colour follows the states (hover,
// press, selection, disabled) with an eased animation; built on AppButton of kind normal, with
// buttonIconStyle (or buttonIconOutlineStyle for the outline variant) under its own theme.
class AppButtonIcon : public AppButton {
public:
    static constexpr int kDefaultColorMs = 200;

    AppButtonIcon(AppVectorAsset icon, double width, double height, QWidget* parent = nullptr);

    void setIcon(AppVectorAsset icon);
    AppVectorAsset icon() const { return icon_->asset(); }
    void setIconTheme(const AppButtonIconTheme& theme);

    // The colour the icon shows now and the one it is heading for.
    std::optional<Color> shownIconColor() const;
    std::optional<Color> iconColor() const { return lastColor_; }
    bool isColorAnimating() const { return colorAnimation_.state() == QAbstractAnimation::Running; }

protected:
    AppButtonIcon(AppVectorAsset icon, double width, double height, bool outline, QWidget* parent);
    AppButtonIconTheme defaultsFor(const AppTheme& theme) const override;
    void restyle() override;

private:
    void followStates();

    bool outline_;
    AppVector* icon_ = nullptr;
    std::optional<Color> lastColor_;
    QVariantAnimation colorAnimation_;
};

// The icon button on buttonIconOutlineStyle.
class AppButtonIconOutline : public AppButtonIcon {
public:
    AppButtonIconOutline(AppVectorAsset icon, double width, double height, QWidget* parent = nullptr)
        : AppButtonIcon(icon, width, height, true, parent)
    {
    }
};

} // namespace vandrel
