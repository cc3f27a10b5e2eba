#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class QVBoxLayout;

namespace vandrel {

// Builds one child view. The context is the view that asks, in its place in the widget tree:
// scoped values (InheritedValue) are looked up from it.
using WidgetBuilder = std::function<std::unique_ptr<QWidget>(QWidget* context)>;
using IndexedWidgetBuilder = std::function<std::unique_ptr<QWidget>(QWidget* context, int index)>;

// A widget that shows exactly one child, filling it. Replacing the child hides the old one and
// deletes it later: code of the old child may still be on the stack (a nested event loop started
// by one of its buttons), so it must not die under it.
class SingleChildView : public QWidget {
    Q_OBJECT
public:
    explicit SingleChildView(QWidget* parent = nullptr);
    ~SingleChildView() override;

    QWidget* child() const { return child_; }

protected:
    // Takes the new child (none leaves the view empty) and shows it when this view is visible.
    void replaceChild(std::unique_ptr<QWidget> next);

private:
    QVBoxLayout* layout_;
    QWidget* child_ = nullptr;
};

} // namespace vandrel
