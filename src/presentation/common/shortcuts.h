#pragma once

#include "core/observable.h"
#include "core/views/single_child_view.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

class QKeyEvent;

namespace vandrel {

// --- intents: what a key means ---------------------------------------------------------------

struct Intent {
    virtual ~Intent() = default;
    // Same type and payload.
    virtual bool equals(const Intent& other) const { return typeid(*this) == typeid(other); }
};
struct UndoIntent : Intent {};
struct RedoIntent : Intent {};
struct SelectAllIntent : Intent {};
struct CopyIntent : Intent {};
struct CutIntent : Intent {};
struct PasteIntent : Intent {};
struct CancelIntent : Intent {};
struct DeleteIntent : Intent {};
struct EnterIntent : Intent {};
struct ModeIntent : Intent {
    explicit ModeIntent(int modeNumber) : mode(modeNumber) {}
    int mode;
    bool equals(const Intent& other) const override
    {
        auto* o = dynamic_cast<const ModeIntent*>(&other);
        return o && typeid(other) == typeid(ModeIntent) && o->mode == mode;
    }
};

// --- activators: which key events mean it ---------------------------------------------------

// A trigger is a Qt key (Qt::Key_Z, Qt::Key_Escape); none stands for activators that look at every
// key.
using ShortcutTrigger = std::optional<int>;

class ShortcutActivatorDeprecated {
public:
    virtual ~ShortcutActivatorDeprecated() = default;
    virtual std::vector<ShortcutTrigger> triggers() const = 0;
    // Whether the event (with the modifiers it carries) activates; the trigger key itself is
    // matched before, by the shortcut manager.
    virtual bool accepts(const QKeyEvent& event) const = 0;
    virtual bool equals(const ShortcutActivatorDeprecated& other) const = 0;
};

// One key, pressed (never a repeat, never a release) with Control held exactly when `control` is
// set and neither Shift, Alt nor Meta held unless their flags say so. Left and right modifiers count
// alike; the keypad flag and the lock keys play no part.
class SingleActivatorDeprecated : public ShortcutActivatorDeprecated {
public:
    explicit SingleActivatorDeprecated(int key, bool control = false, bool shift = false, bool alt = false,
                                       bool meta = false, bool includeRepeats = false)
        : key_(key), control_(control), shift_(shift), alt_(alt), meta_(meta), includeRepeats_(includeRepeats)
    {
    }

    int key() const { return key_; }
    std::vector<ShortcutTrigger> triggers() const override { return {key_}; }
    bool accepts(const QKeyEvent& event) const override;
    bool equals(const ShortcutActivatorDeprecated& other) const override;

protected:
    // The same key and flags.
    bool sameKeys(const SingleActivatorDeprecated& other) const;

private:
    int key_;
    bool control_;
    bool shift_;
    bool alt_;
    bool meta_;
    bool includeRepeats_;
};

// A single activator that fires only while its screen's own focus node holds the keyboard focus
// (or nothing does): never while a text field or another control inside the screen has it.
class IntentActivator : public SingleActivatorDeprecated {
public:
    IntentActivator(int key, QWidget* focusNode, bool control = false)
        : SingleActivatorDeprecated(key, control), focusNode_(focusNode)
    {
    }

    QWidget* focusNode() const { return focusNode_; }
    bool accepts(const QKeyEvent& event) const override;
    bool equals(const ShortcutActivatorDeprecated& other) const override;

private:
    QPointer<QWidget> focusNode_;
};

struct ShortcutEntry {
    std::shared_ptr<const ShortcutActivatorDeprecated> activator;
    std::shared_ptr<const Intent> intent;
};
// In the order the screen gives; the first entry that accepts wins.
using ShortcutMap = std::vector<ShortcutEntry>;

// Entry-wise equality of activators and intents.
bool sameShortcuts(const ShortcutMap& a, const ShortcutMap& b);

// --- actions: what an intent does -----------------------------------------------------------

class Action {
public:
    virtual ~Action() = default;
    virtual bool isEnabled() const { return true; }
    virtual void invoke(const Intent& intent) = 0;
};

class CallbackActionDeprecated : public Action {
public:
    explicit CallbackActionDeprecated(std::function<void(const Intent&)> onInvoke) : onInvoke_(std::move(onInvoke)) {}
    void invoke(const Intent& intent) override { onInvoke_(intent); }

private:
    std::function<void(const Intent&)> onInvoke_;
};

// Actions by the exact type of the intent they answer.
using ActionMap = std::map<std::type_index, std::shared_ptr<Action>>;

template <class I>
std::pair<const std::type_index, std::shared_ptr<Action>> actionFor(std::function<void(const I&)> onInvoke)
{
    return {std::type_index(typeid(I)), std::make_shared<CallbackActionDeprecated>([onInvoke](const Intent& intent) {
                if (auto* typed = dynamic_cast<const I*>(&intent))
                    onInvoke(*typed);
            })};
}

// A view that offers actions to the views below it.
class ActionsScope {
public:
    virtual ~ActionsScope() = default;
    virtual const ActionMap& actions() const = 0;
};

class Actions : public SingleChildView, public ActionsScope {
    Q_OBJECT
public:
    Actions(ActionMap actions, std::unique_ptr<QWidget> child, QWidget* parent = nullptr);

    const ActionMap& actions() const override { return actions_; }
    void setActions(ActionMap actions) { actions_ = std::move(actions); }

    // The nearest enabled action for the intent's exact type in the scopes at and above the
    // context; none when no scope has one.
    static Action* maybeFind(const QWidget* context, const Intent& intent);
    // Runs the action; answers whether it ran.
    static bool invoke(Action& action, const Intent& intent);

private:
    ActionMap actions_;
};

// --- the manager: from a key event to an action ---------------------------------------------

class ShortcutManager : public ObservableModel<ShortcutManager> {
public:
    explicit ShortcutManager(ShortcutMap shortcuts = {}) : shortcuts_(std::move(shortcuts)) {}

    const ShortcutMap& shortcuts() const { return shortcuts_; }
    // Replaces the map when it differs entry-wise; then the index is made anew and listeners hear.
    void setShortcuts(ShortcutMap shortcuts);

    // The intent of a key press: entries of the event's key first (and, for a key that a non-Latin
    // layout gives, of the Latin key in the same place), then entries without trigger; the first
    // whose activator accepts wins.
    std::shared_ptr<const Intent> findIntent(const QKeyEvent& event) const;

    // Finds the intent and runs the action the focused view's scopes give for it: the focused view
    // of the receiver's window (the receiver itself when nothing there has the focus), or of the
    // application without a receiver. Answers whether it handled the event; an unhandled one
    // travels on to the enclosing views.
    bool handleKeypress(const QKeyEvent& event, QWidget* receiver = nullptr);

    // How many times the index was built (once per map, on first use).
    int indexBuilds() const { return indexBuilds_; }

private:
    const std::vector<const ShortcutEntry*>* entriesFor(ShortcutTrigger trigger) const;

    ShortcutMap shortcuts_;
    mutable std::optional<std::map<ShortcutTrigger, std::vector<const ShortcutEntry*>>> index_;
    mutable int indexBuilds_ = 0;
};

// Wraps a child and answers the key presses that its focused descendants leave unhandled.
class Shortcuts : public SingleChildView {
    Q_OBJECT
public:
    Shortcuts(ShortcutMap shortcuts, std::unique_ptr<QWidget> child, QWidget* parent = nullptr);

    ShortcutManager& manager() { return manager_; }
    void setShortcuts(ShortcutMap shortcuts) { manager_.setShortcuts(std::move(shortcuts)); }

protected:
    bool event(QEvent* event) override;

private:
    ShortcutManager manager_;
};

// A screen's keyboard and pointer frame: a focusable view that is the screen's focus node, offers
// the actions and answers the shortcuts, and reports hover (while the pointer is over it) and focus
// changes.
class FocusableActionDetectorDeprecated : public SingleChildView, public ActionsScope {
    Q_OBJECT
public:
    FocusableActionDetectorDeprecated(ActionMap actions, ShortcutMap shortcuts, std::unique_ptr<QWidget> child,
                                      QWidget* parent = nullptr);

    const ActionMap& actions() const override { return actions_; }
    void setActions(ActionMap actions) { actions_ = std::move(actions); }
    ShortcutManager& manager() { return manager_; }
    void setShortcuts(ShortcutMap shortcuts) { manager_.setShortcuts(std::move(shortcuts)); }

    // The hover highlight: hovering while highlights can show (always, with a mouse and keyboard).
    void setOnShowHoverHighlight(std::function<void(bool)> callback) { onHoverHighlight_ = std::move(callback); }
    void setOnFocusChange(std::function<void(bool)> callback) { onFocusChange_ = std::move(callback); }
    bool hovering() const { return hovering_; }
    bool focused() const { return focused_; }

protected:
    bool event(QEvent* event) override;

private:
    void changeHover(bool hovering);

    ActionMap actions_;
    ShortcutManager manager_;
    std::function<void(bool)> onHoverHighlight_;
    std::function<void(bool)> onFocusChange_;
    bool hovering_ = false;
    bool focused_ = false;
};

} // namespace vandrel
