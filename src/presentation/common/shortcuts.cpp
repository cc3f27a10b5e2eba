/*
 * Turns key events into actions through two lookups. A view that receives a key event hands it to
 * its ShortcutManager, which picks an intent by key and activator; Actions::maybeFind then climbs
 * from the focused widget through its parents to the nearest enabled action for that intent's
 * type. When either lookup finds nothing, the event is left unaccepted, so Qt offers it to the
 * parent widget, where an outer shortcut view may answer. The climb does not stop at the view that
 * holds the shortcuts, so the action may sit below or above it.
 */
#include "presentation/common/shortcuts.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>

namespace vandrel {

namespace {

bool isLatinOrSpecial(int key)
{
    // Qt gives letters and digits of a Latin layout as their ASCII upper case; keys without text
    // (Escape, Delete, Enter…) live above 0x01000000. Anything else is text of another script.
    return key < 0x80 || key >= Qt::Key_Escape;
}

// The letter or digit in the same place on a US keyboard, for the X key code (evdev numbering) of a
// key that a non-Latin layout gave: so Ctrl+Z works while a Cyrillic layout is active.
std::optional<int> latinKeyAt(quint32 keycode)
{
    // A key is its row's first code plus its offset in the string: code 52 gives row 3, offset 0,
    // 'Z', the same value as Qt::Key_Z. The length leaves out the terminating zero, so the last
    // row ends at 58 ('M') and 59 matches nothing.
    static constexpr char kRows[][11] = {"1234567890", "QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    static constexpr quint32 kFirst[] = {10, 24, 38, 52};
    for (int row = 0; row < 4; ++row) {
        const quint32 length = static_cast<quint32>(std::char_traits<char>::length(kRows[row]));
        if (keycode >= kFirst[row] && keycode < kFirst[row] + length)
            return kRows[row][keycode - kFirst[row]];
    }
    return std::nullopt;
}

} // namespace

bool SingleActivatorDeprecated::accepts(const QKeyEvent& event) const
{
    if (event.type() != QEvent::KeyPress)
        return false;
    if (event.isAutoRepeat() && !includeRepeats_)
        return false;
    const Qt::KeyboardModifiers held = event.modifiers() & ~Qt::KeypadModifier;
    // Each modifier must match in both directions: Ctrl+Shift+Z does not activate an entry for
    // Ctrl+Z, because Shift is held while shift_ is false.
    return held.testFlag(Qt::ControlModifier) == control_ && held.testFlag(Qt::ShiftModifier) == shift_ &&
           held.testFlag(Qt::AltModifier) == alt_ && held.testFlag(Qt::MetaModifier) == meta_;
}

bool SingleActivatorDeprecated::sameKeys(const SingleActivatorDeprecated& o) const
{
    return o.key_ == key_ && o.control_ == control_ && o.shift_ == shift_ && o.alt_ == alt_ && o.meta_ == meta_ &&
           o.includeRepeats_ == includeRepeats_;
}

bool SingleActivatorDeprecated::equals(const ShortcutActivatorDeprecated& other) const
{
    auto* o = dynamic_cast<const SingleActivatorDeprecated*>(&other);
    // The cast alone would also let a derived activator pass as equal to a plain one with the same
    // keys, though it accepts under other conditions; comparing the exact types prevents that.
    return o && typeid(other) == typeid(*this) && sameKeys(*o);
}

bool IntentActivator::accepts(const QKeyEvent& event) const
{
    // The focus of the node's own window: windows of one process each have their own, and the
    // application's active window may still be another one for a moment after a window has been
    // shown and given the keyboard (a capture window over the main window).
    const QWidget* window = focusNode_ ? focusNode_->window() : nullptr;
    // Once the focus node is destroyed the QPointer is null; the application's focus is then
    // asked, and any focused widget makes the activator refuse.
    const QWidget* focus = window ? window->focusWidget() : QApplication::focusWidget();
    if (focus && focus != focusNode_)
        return false;
    return SingleActivatorDeprecated::accepts(event);
}

bool IntentActivator::equals(const ShortcutActivatorDeprecated& other) const
{
    auto* o = dynamic_cast<const IntentActivator*>(&other);
    return o && typeid(other) == typeid(*this) && o->focusNode_ == focusNode_ && sameKeys(*o);
}

// Order counts, since it decides which entry wins: the same entries in another order are a
// different map. Every entry must hold an activator and an intent, as both are dereferenced.
bool sameShortcuts(const ShortcutMap& a, const ShortcutMap& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!a[i].activator->equals(*b[i].activator) || !a[i].intent->equals(*b[i].intent))
            return false;
    return true;
}

// --- actions --------------------------------------------------------------------------------

Actions::Actions(ActionMap actions, std::unique_ptr<QWidget> child, QWidget* parent)
    : SingleChildView(parent), actions_(std::move(actions))
{
    replaceChild(std::move(child));
}

Action* Actions::maybeFind(const QWidget* context, const Intent& intent)
{
    const std::type_index type(typeid(intent));
    // The context itself is looked at first. A scope whose action is disabled does not end the
    // search, so an outer scope can still answer. The returned pointer is borrowed from the
    // scope's map and holds only while that map keeps the action.
    for (const QWidget* w = context; w; w = w->parentWidget()) {
        auto* scope = dynamic_cast<const ActionsScope*>(w);
        if (!scope)
            continue;
        const auto found = scope->actions().find(type);
        if (found != scope->actions().end() && found->second && found->second->isEnabled())
            return found->second.get();
    }
    return nullptr;
}

bool Actions::invoke(Action& action, const Intent& intent)
{
    if (!action.isEnabled())
        return false;
    action.invoke(intent);
    return true;
}

// --- manager --------------------------------------------------------------------------------

void ShortcutManager::setShortcuts(ShortcutMap shortcuts)
{
    if (sameShortcuts(shortcuts_, shortcuts))
        return;
    shortcuts_ = std::move(shortcuts);
    // The index points into the old entries, so it must go before anyone looks up a key again,
    // listeners included.
    index_.reset();
    notifyListeners();
}

const std::vector<const ShortcutEntry*>* ShortcutManager::entriesFor(ShortcutTrigger trigger) const
{
    // Built on the first lookup after a change. An entry is filed under each of its triggers, and
    // one that names none goes with those that look at every key.
    if (!index_) {
        index_.emplace();
        ++indexBuilds_;
        for (const ShortcutEntry& entry : shortcuts_) {
            const auto triggers = entry.activator->triggers();
            if (triggers.empty())
                (*index_)[std::nullopt].push_back(&entry);
            for (const ShortcutTrigger& t : triggers)
                (*index_)[t].push_back(&entry);
        }
    }
    const auto found = index_->find(trigger);
    return found == index_->end() ? nullptr : &found->second;
}

std::shared_ptr<const Intent> ShortcutManager::findIntent(const QKeyEvent& event) const
{
    std::vector<const ShortcutEntry*> candidates;
    const auto add = [&](ShortcutTrigger trigger) {
        if (auto* entries = entriesFor(trigger))
            candidates.insert(candidates.end(), entries->begin(), entries->end());
    };
    add(event.key());
    // With a Russian layout the Z key arrives as 0x042F, so entries for that letter are tried
    // first and then, through its code 52, those for Z.
    if (!isLatinOrSpecial(event.key()))
        if (const auto latin = latinKeyAt(event.nativeScanCode()))
            add(*latin);
    // Added last, so an entry tied to the key wins over one without a trigger even if the map
    // lists it later.
    add(std::nullopt);
    for (const ShortcutEntry* entry : candidates)
        if (entry->activator->accepts(event))
            return entry->intent;
    return nullptr;
}

bool ShortcutManager::handleKeypress(const QKeyEvent& event, QWidget* receiver)
{
    // Holding the shared pointer keeps the intent alive while the action runs, even if the action
    // replaces the shortcuts.
    const auto intent = findIntent(event);
    if (!intent)
        return false;
    QWidget* focus = QApplication::focusWidget();
    if (receiver) {
        QWidget* windowFocus = receiver->window()->focusWidget();
        focus = windowFocus ? windowFocus : receiver;
    }
    if (!focus)
        return false;
    Action* action = Actions::maybeFind(focus, *intent);
    return action && Actions::invoke(*action, *intent);
}

namespace {

// Key presses and releases that reach a shortcut view: answered (accepted) or left to travel on.
bool answerKeyEvent(ShortcutManager& manager, QEvent* event, QWidget* receiver)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool handled = manager.handleKeypress(*key, receiver);
    // The flag carries the outcome, while the return value only says that this was a key event.
    key->setAccepted(handled);
    return true;
}

} // namespace

Shortcuts::Shortcuts(ShortcutMap shortcuts, std::unique_ptr<QWidget> child, QWidget* parent)
    : SingleChildView(parent), manager_(std::move(shortcuts))
{
    // Never takes the focus itself: it only sees what focused descendants leave.
    setFocusPolicy(Qt::NoFocus);
    replaceChild(std::move(child));
}

bool Shortcuts::event(QEvent* event)
{
    // Handled or not, key presses and releases stop here and never reach the base class, so
    // keyPressEvent does not run for this view.
    if (answerKeyEvent(manager_, event, this))
        return event->isAccepted();
    return SingleChildView::event(event);
}

// --- detector -------------------------------------------------------------------------------

FocusableActionDetectorDeprecated::FocusableActionDetectorDeprecated(ActionMap actions, ShortcutMap shortcuts,
                                                                     std::unique_ptr<QWidget> child, QWidget* parent)
    : SingleChildView(parent), actions_(std::move(actions)), manager_(std::move(shortcuts))
{
    setFocusPolicy(Qt::StrongFocus);
    // Makes Qt send the HoverEnter and HoverLeave events that event() listens for.
    setAttribute(Qt::WA_Hover);
    replaceChild(std::move(child));
}

void FocusableActionDetectorDeprecated::changeHover(bool hovering)
{
    // One crossing of the pointer can bring both Enter and HoverEnter; only the first changes the
    // state and calls back.
    if (hovering == hovering_)
        return;
    hovering_ = hovering;
    if (onHoverHighlight_)
        onHoverHighlight_(hovering);
}

bool FocusableActionDetectorDeprecated::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::HoverEnter:
        changeHover(true);
        break;
    case QEvent::Leave:
    case QEvent::HoverLeave:
        changeHover(false);
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        const bool focused = event->type() == QEvent::FocusIn;
        if (focused != focused_) {
            // Set before the callback, so that focused() already gives the new state inside it. It
            // tracks this view alone: focus moving to a descendant counts as lost.
            focused_ = focused;
            if (onFocusChange_)
                onFocusChange_(focused);
        }
        break;
    }
    default:
        if (answerKeyEvent(manager_, event, this))
            return event->isAccepted();
    }
    return SingleChildView::event(event);
}

} // namespace vandrel
