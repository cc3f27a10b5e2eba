#include "presentation/screens/settings/hot_key_field.h"

#include "core/async/run_unawaited.h"
#include "core/logger.h"
#include "core/views/focus_home.h"
#include "domain/app/app_actions.h"
#include "platform/x11/x11_key_codes.h"
#include "platform/x11/x11_keyboard_grab.h"
#include "presentation/widgets/app_text_field.h"
#include "presentation/widgets/control_support.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace vandrel {

namespace {

const Logger& hotKeyLog()
{
    static const Logger logger("HotKeyField");
    return logger;
}

// The modifiers a hot key can hold, in the order they are checked. Caps Lock and Fn are left out:
// the X server grabs neither.
constexpr std::array<AppHotKeyModifier, 4> kGrabbableModifiers = {
    AppHotKeyModifier::alt, AppHotKeyModifier::control, AppHotKeyModifier::meta, AppHotKeyModifier::shift};

std::optional<PhysicalKey> physicalKeyOf(const QKeyEvent& event)
{
    const std::optional<uint32_t> usage = hidUsageForX11Keycode(event.nativeScanCode());
    if (!usage)
        return std::nullopt;
    return PhysicalKey{static_cast<std::int64_t>(*usage)};
}

// Releases the system grab of the operation's key; the field resumes when it is done. When the
// field went away meanwhile, the stored key is grabbed again here.
QCoro::Task<void> suspendGrab(QPointer<HotKeyField> field, std::shared_ptr<SuspendHotKeyAction> suspend,
                              std::shared_ptr<SetHotKeyAction> restore, AppHotKeyOperation operation,
                              std::optional<AppHotKeyItem> previous, std::function<void()> resume)
{
    QCoro::Task<void> suspending = suspend->call(operation);
    co_await suspending;
    if (field) {
        resume();
        co_return;
    }
    if (previous) {
        QCoro::Task<bool> restoring = restore->call(*previous);
        co_await restoring;
    }
}

// Registers and stores the recorded item, if any; on failure grabs the previous key again. Hands
// the error text (if any) to the field when it is still there.
QCoro::Task<void> storeRecording(QPointer<HotKeyField> field, std::shared_ptr<SetHotKeyAction> set,
                                 std::optional<AppHotKeyItem> recorded, std::optional<QString> error,
                                 QString alreadyUsed, std::optional<AppHotKeyItem> previous,
                                 std::function<void(const std::optional<QString>&)> done)
{
    bool success = false;
    if (recorded && !error) {
        QCoro::Task<bool> registering = set->call(*recorded);
        success = co_await registering;
        if (!success)
            error = alreadyUsed;
    }
    if (!success && previous) {
        QCoro::Task<bool> restoring = set->call(*previous);
        co_await restoring;
    }
    if (field)
        done(error);
}

} // namespace

HotKeyField::HotKeyField(AppHotKeyOperation operation, AppActions& actions,
                         IObservable<std::vector<AppHotKeyItem>>& hotKeys, Texts texts,
                         std::shared_ptr<IKeyboardGrab> keyboard, QWidget* parent)
    : QWidget(parent), operation_(operation), actions_(actions), hotKeys_(hotKeys), texts_(std::move(texts)),
      keyboard_(std::move(keyboard))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    field_ = new AppTextField;
    field_->setObjectName(QStringLiteral("hotKeyText"));
    // The keys pressed in it are recorded, never typed.
    field_->lineEdit()->setReadOnly(true);
    field_->lineEdit()->installEventFilter(this);
    column->addWidget(field_);
    error_ = new QLabel;
    error_->setObjectName(QStringLiteral("hotKeyError"));
    applyTextStyle(error_, texts_.errorStyle);
    error_->setWordWrap(true);
    error_->hide();
    column->addWidget(error_);

    hotKeysSubscription_ = ScopedSubscription(
        hotKeys_.addListenerValue([this](const std::vector<AppHotKeyItem>& items) { onHotKeysChanged(items); }));
    onHotKeysChanged(hotKeys_.value());
}

HotKeyField::~HotKeyField()
{
    releaseKeys();
    // Closed while recording: the stored key is grabbed again. While suspending, the suspension
    // does it once it is done; while finishing, the outcome is stored without the field.
    if (phase_ == Phase::recording && previousItem_)
        runUnawaited(
            [](std::shared_ptr<SetHotKeyAction> set, AppHotKeyItem item) -> QCoro::Task<void> {
                QCoro::Task<bool> restoring = set->call(std::move(item));
                co_await restoring;
            }(actions_.setHotKey(), *previousItem_),
            "restoreHotKey");
}

QString HotKeyField::errorText() const
{
    return error_->isVisibleTo(this) ? error_->text() : QString();
}

bool HotKeyField::hasFocus() const
{
    return field_->lineEdit()->hasFocus();
}

std::optional<AppHotKeyItem> HotKeyField::storedItem() const
{
    for (const AppHotKeyItem& item : hotKeys_.value())
        if (item.operation == operation_)
            return item;
    return std::nullopt;
}

void HotKeyField::onHotKeysChanged(const std::vector<AppHotKeyItem>& items)
{
    const auto found = std::find_if(items.begin(), items.end(),
                                    [this](const AppHotKeyItem& item) { return item.operation == operation_; });
    if (found == items.end())
        return; // the field keeps what it shows
    currentItem_ = *found;
    field_->setText(found->toCombinationString());
}

bool HotKeyField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == field_->lineEdit()) {
        if (event->type() == QEvent::FocusIn) {
            onFocusGained();
            return false;
        }
        if (event->type() == QEvent::FocusOut) {
            if (phase_ == Phase::recording)
                finishRecording();
            return false;
        }
    }
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Claimed, so that no shortcut of the window takes a key being recorded.
        if (phase_ == Phase::recording) {
            event->accept();
            return true;
        }
        return false;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return phase_ == Phase::recording && handleKeyEvent(static_cast<QKeyEvent*>(event));
    default:
        return false;
    }
}

void HotKeyField::onFocusGained()
{
    // A click into the field while the last outcome is being stored starts nothing.
    if (phase_ != Phase::idle)
        return;
    phase_ = Phase::suspending;
    previousItem_ = storedItem();
    // Each recording starts from nothing; the field shows what it showed until a key is pressed.
    recordedKey_.reset();
    recordedModifiers_.reset();
    pressed_.clear();
    runUnawaited(suspendGrab(QPointer<HotKeyField>(this), actions_.suspendHotKey(), actions_.setHotKey(), operation_,
                             previousItem_, [this] { onSuspended(); }),
                 "suspendHotKey");
}

void HotKeyField::onSuspended()
{
    phase_ = Phase::recording;
    if (!hasFocus()) {
        finishRecording(); // the focus left while the grab was being released
        return;
    }
    takeKeys();
}

void HotKeyField::takeKeys()
{
    // On the application, so the field sees every key before the focus handling does.
    qApp->installEventFilter(this);
    filtering_ = true;
    // Without it a combination another program holds goes to that program, unseen here.
    if (keyboard_->take(window()->winId()))
        hotKeyLog().info("Recording a hot key: the window holds the keyboard");
    else
        hotKeyLog().warning("Recording a hot key: the keyboard could not be taken");
}

void HotKeyField::releaseKeys()
{
    if (!filtering_)
        return;
    filtering_ = false;
    qApp->removeEventFilter(this);
    keyboard_->release();
}

bool HotKeyField::handleKeyEvent(QKeyEvent* event)
{
    const std::optional<PhysicalKey> key = physicalKeyOf(*event);
    if (event->type() == QEvent::KeyRelease) {
        if (event->isAutoRepeat())
            return true; // a held key repeating is no release
        if (key)
            pressed_.erase(*key);
        // Ends the recording; the keyboard goes back to the screen (Escape closes it again).
        if (hasFocus())
            handKeyboardHome(field_->lineEdit());
        return false;
    }
    if (key) {
        pressed_.insert(*key);
        if (!modifierOfKey(*key) && !recordedKey_)
            recordedKey_ = key;
    }
    const std::vector<AppHotKeyModifier> held = heldModifiers();
    if (!held.empty()) {
        if (!recordedModifiers_)
            recordedModifiers_.emplace();
        for (AppHotKeyModifier modifier : held)
            if (std::find(recordedModifiers_->begin(), recordedModifiers_->end(), modifier) == recordedModifiers_->end())
                recordedModifiers_->push_back(modifier);
    }
    updateTextField();
    return true;
}

std::vector<AppHotKeyModifier> HotKeyField::heldModifiers() const
{
    std::vector<AppHotKeyModifier> held;
    for (AppHotKeyModifier modifier : kGrabbableModifiers) {
        const auto keys = physicalKeys(modifier);
        if (std::any_of(keys.begin(), keys.end(), [this](PhysicalKey key) { return pressed_.count(key) > 0; }))
            held.push_back(modifier);
    }
    return held;
}

void HotKeyField::finishRecording()
{
    phase_ = Phase::finishing;
    releaseKeys();
    setError(std::nullopt);
    std::optional<AppHotKeyItem> recorded;
    std::optional<QString> error;
    const bool hasModifier = recordedModifiers_ && !recordedModifiers_->empty();
    if (recordedKey_) {
        if (recordedKey_->isSpecialButton() || hasModifier)
            recorded = AppHotKeyItem{*recordedKey_, recordedModifiers_, operation_};
        else
            error = texts_.noModifier;
    }
    runUnawaited(storeRecording(QPointer<HotKeyField>(this), actions_.setHotKey(), std::move(recorded), std::move(error),
                                texts_.alreadyUsed, previousItem_,
                                [this](const std::optional<QString>& outcome) { onFinished(outcome); }),
                 "setHotKey");
}

void HotKeyField::onFinished(const std::optional<QString>& error)
{
    setError(error);
    if (!error) {
        recordedKey_.reset();
        recordedModifiers_.reset();
    }
    previousItem_.reset();
    phase_ = Phase::idle;
    updateTextField();
    if (hasFocus())
        onFocusGained(); // clicked into again while the outcome was stored
}

void HotKeyField::updateTextField()
{
    if (!recordedKey_ && !recordedModifiers_) {
        field_->setText(currentItem_ ? currentItem_->toCombinationString() : QString());
        return;
    }
    QStringList parts;
    if (recordedModifiers_)
        for (AppHotKeyModifier modifier : *recordedModifiers_)
            parts << label(modifier);
    if (recordedKey_)
        parts << recordedKey_->shortName();
    field_->setText(parts.join(QStringLiteral(" + ")));
}

void HotKeyField::setError(const std::optional<QString>& error)
{
    error_->setText(error.value_or(QString()));
    error_->setVisible(error.has_value());
}

} // namespace vandrel
