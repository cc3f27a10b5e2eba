#include "presentation/widgets/driver_field.h"

#include "core/views/focus_home.h"
#include "presentation/widgets/app_button.h"
#include "presentation/widgets/app_drop_down_field.h"
#include "presentation/widgets/app_text_field.h"
#include "presentation/widgets/edit_drop_down_field.h"
#include "presentation/widgets/app_vector.h"
#include "presentation/widgets/control_support.h"
#include "presentation/widgets/pointer_access.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QMouseEvent>

#include <cmath>

namespace vandrel {

// The presets menu of a driver field, written through the field's own edits.
class PresetsDropDown : public EditDropDownField<QString> {
public:
    PresetsDropDown(DriverFieldBase* field, DriverEdits& edits, std::vector<QString> presets,
                    std::function<void(const QString&)> choose)
        : EditDropDownField<QString>(
              edits, std::move(presets), field->valueAsText(), std::move(choose),
              [](const QString& text, bool) { return text; }, field)
    {
    }
};

DriverFieldBase::DriverFieldBase(QWidget* leading, DrawController* controller, QWidget* parent)
    : BaseField(parent), edits_(controller), leading_(leading), iconArea_(new AppVectorInheritedTheme(std::nullopt)),
      edit_(new QLineEdit)
{
    if (leading)
        leading->setFixedSize(kIconSize, kIconSize);
    iconArea_->layout()->setContentsMargins(4, 0, 0, 0);
    iconArea_->setFixedWidth(kIconSize + 4);
    if (leading)
        iconArea_->layout()->addWidget(leading);
    iconArea_->installEventFilter(this);
    if (leading)
        leading->installEventFilter(this);
    setUpFieldEdit(edit_, kTextSpacing);
    edit_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    contentLayout()->addWidget(iconArea_);
    contentLayout()->addWidget(edit_, 1);
    setFocusProxy(edit_);
    connect(edit_, &QLineEdit::returnPressed, this, [this] {
        // Refused text stays in the box, and the box keeps the keyboard for mending it.
        if (!acceptsInput() || !submit(edit_->text()))
            return;
        showValue(); // what the driver holds now (the setter may have refused or clamped)
        // The value is in: the keyboard goes back to the screen, whose keys act on the drawing again.
        handKeyboardHome(this);
    });
}

DriverFieldBase::~DriverFieldBase()
{
    if (scrubbing_)
        scrubEnd();
}

QWidget* DriverFieldBase::iconArea() const
{
    return iconArea_;
}

int DriverFieldBase::neededWidth() const
{
    const QMargins frame = contentLayout()->contentsMargins();
    int around = frame.left() + frame.right() + iconArea_->minimumWidth();
    if (presets_)
        around += separator_->minimumWidth() + presets_->sizeHint().width();
    const QMargins inside = edit_->textMargins();
    const int text = QFontMetrics(edit_->font()).horizontalAdvance(edit_->text());
    return around + inside.left() + inside.right() + 2 * kBoxInset + text;
}

DropDownFieldBase* DriverFieldBase::presetsField() const
{
    return presets_;
}

void DriverFieldBase::start(IObservableBase& listenable, std::vector<QString> presets, bool livePreview)
{
    started_ = true;
    watch_ = ScopedSubscription(listenable.addListener(VoidCallback([this] { showValue(); })));
    edit_->setEnabled(acceptsInput() && isEnabled());
    iconArea_->setCursor(canScrub() ? Qt::SizeHorCursor : Qt::ArrowCursor);
    if (!presets.empty()) {
        separator_ = new QWidget;
        separator_->setFixedWidth(1);
        separator_->setAutoFillBackground(true);
        presets_ = new PresetsDropDown(this, edits_, std::move(presets), [this](const QString& text) {
            if (acceptsInput())
                submit(text);
        });
        presets_->setLivePreviewEnabled(livePreview);
        presets_->setMenuWidth(kPresetsMenuWidth);
        presets_->setMenuOffset(QPointF(0, -4));
        presets_->setOpensLeft(true);
        AppDropDownTheme borderless;
        borderless.borderColor = Color::transparent();
        presets_->setDropDownTheme(borderless);
        presets_->setButtonBuilder([this](std::function<void()> open) {
            presetsButton_ = new AppButtonIcon(AppVectorAsset::arrowDown, 24, 24);
            presetsButton_->setIconTheme(themeOf(this).fieldTheme.iconButton);
            presetsButton_->setOnPressed(std::move(open));
            presetsButton_->setEnabled(acceptsInput());
            return presetsButton_.data();
        });
        presets_->setEnabled(acceptsInput());
        contentLayout()->addWidget(separator_);
        contentLayout()->addWidget(presets_);
    }
    showValue();
    onStatesChanged();
}

void DriverFieldBase::showValue()
{
    const QString text = valueAsText();
    edit_->setText(text);
    edit_->deselect();
    // A text longer than the box shows its start, where a number's leading digits are.
    edit_->setCursorPosition(0);
    if (presets_)
        presets_->setValue(text);
}

void DriverFieldBase::restyle()
{
    BaseField::restyle();
    onStatesChanged();
    if (presetsButton_)
        presetsButton_->setIconTheme(themeOf(this).fieldTheme.iconButton);
    // The value's text may be in the window's language (a brush's name); what is being typed stays.
    if (started_ && !edit_->hasFocus())
        showValue();
}

void DriverFieldBase::onStatesChanged()
{
    const FieldTheme& theme = themeOf(this).fieldTheme;
    if (std::optional<TextStyle> style = theme.textStyle.resolve(states()))
        styleFieldEdit(edit_, *style);
    iconArea_->setColor(theme.stateColor.resolve(states()));
    if (separator_) {
        QPalette palette = separator_->palette();
        palette.setColor(QPalette::Window, qcolor(borderColor().value_or(Color::transparent())));
        separator_->setPalette(palette);
    }
}

bool DriverFieldBase::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != iconArea_ && watched != leading_)
        return BaseField::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && canScrub() && isEnabled()) {
            pressedAt_ = mouse->globalPosition();
            lastGlobal_ = mouse->globalPosition();
            // The scrub puts the pointer back where the press was.
            anchor_ = PointerAccess(this).position().value_or(QPoint());
        }
        return false; // the press goes on to what lies under the icon as well
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!pressedAt_ || !(mouse->buttons() & Qt::LeftButton))
            return false;
        if (!scrubbing_ && mouse->globalPosition() != *pressedAt_)
            scrubStart();
        if (scrubbing_)
            scrubUpdate(mouse->globalPosition());
        return scrubbing_;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        pressedAt_.reset();
        if (!scrubbing_)
            return false;
        scrubEnd();
        return true;
    }
    default:
        return false;
    }
}

void DriverFieldBase::scrubStart()
{
    scrubbing_ = true;
    lastWarp_ = QPointF();
    edits_.beginGesture();
    PointerAccess(this).showCursor(false);
}

void DriverFieldBase::scrubUpdate(QPointF global)
{
    const QPointF d = global - lastGlobal_;
    lastGlobal_ = global;
    const PointerAccess pointer(this);
    const std::optional<QPoint> now = pointer.position();
    // The movement the last warp caused is no movement of the user's, and the event that only
    // brings the warp is no scrub update (a step of one per update would count it).
    const QPointF m = d - lastWarp_;
    if (lastWarp_.isNull() || !m.isNull())
        scrubBy(m.x());
    // The pointer positions are physical screen pixels; the movement is logical.
    const double ratio = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0;
    if (now) {
        const QPoint o = anchor_ - *now;
        if (std::hypot(o.x(), o.y()) / ratio > kWarpDistance && pointer.moveBy(o.x(), o.y())) {
            lastWarp_ = QPointF(o.x() / ratio, o.y() / ratio);
            return;
        }
    }
    lastWarp_ = QPointF();
}

void DriverFieldBase::scrubEnd()
{
    scrubbing_ = false;
    edits_.endGesture();
    PointerAccess(this).showCursor(true);
}

} // namespace vandrel
