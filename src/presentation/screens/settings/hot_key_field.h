#pragma once

#include "core/observable.h"
#include "draw/models/text_style.h"
#include "entities/app_hot_key_item.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

class QKeyEvent;
class QLabel;

namespace vandrel {

class AppActions;
class AppTextField;
class IKeyboardGrab;

// The recorder of one operation's global hot key: a text field showing the stored combination.
// Focusing it suspends the system grab of the stored key, so pressing that key reaches the field;
// the keys pressed then are recorded until the first key is released (or the field loses focus any
// other way), and the combination is registered and stored. A key refused by the system, or an
// ordinary key without a modifier, shows an error under the field and the stored key is grabbed
// again; so it is when nothing was recorded or the field goes away while recording.
//
// While it records, the field's window holds the whole keyboard, so that a combination another
// program holds as its hot key reaches the field too (and is then refused visibly); every way the
// recording ends gives the keyboard back.
//
// Keys are read as physical keys from the X key codes, and the held modifiers from the presses the
// field saw. Caps Lock and Fn never count as modifiers: the X server cannot grab them.
class HotKeyField : public QWidget {
public:
    struct Texts {
        QString alreadyUsed;
        QString noModifier;
        TextStyle errorStyle;
    };

    HotKeyField(AppHotKeyOperation operation, AppActions& actions, IObservable<std::vector<AppHotKeyItem>>& hotKeys,
                Texts texts, std::shared_ptr<IKeyboardGrab> keyboard, QWidget* parent = nullptr);
    ~HotKeyField() override;

    AppTextField* textField() const { return field_; }
    // The error under the field; empty when there is none.
    QString errorText() const;
    // From the focus until the outcome is stored.
    bool isBusy() const { return phase_ != Phase::idle; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Phase { idle, suspending, recording, finishing };

    void onHotKeysChanged(const std::vector<AppHotKeyItem>& items);
    void onFocusGained();
    void onSuspended();
    void finishRecording();
    void onFinished(const std::optional<QString>& error);
    // Every key to the field from now on: before the window's focus handling, and before other
    // programs' key grabs.
    void takeKeys();
    void releaseKeys();
    bool handleKeyEvent(QKeyEvent* event);
    std::vector<AppHotKeyModifier> heldModifiers() const;
    void updateTextField();
    void setError(const std::optional<QString>& error);
    bool hasFocus() const;
    std::optional<AppHotKeyItem> storedItem() const;

    AppHotKeyOperation operation_;
    AppActions& actions_;
    IObservable<std::vector<AppHotKeyItem>>& hotKeys_;
    Texts texts_;
    std::shared_ptr<IKeyboardGrab> keyboard_;
    ScopedSubscription hotKeysSubscription_;
    AppTextField* field_;
    QLabel* error_;

    Phase phase_ = Phase::idle;
    bool filtering_ = false;
    std::unordered_set<PhysicalKey> pressed_;
    std::optional<PhysicalKey> recordedKey_;
    std::optional<std::vector<AppHotKeyModifier>> recordedModifiers_;
    std::optional<AppHotKeyItem> previousItem_;
    std::optional<AppHotKeyItem> currentItem_;
};

} // namespace vandrel
