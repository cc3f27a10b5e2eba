#pragma once

#include "core/views/single_child_view.h"

#include <QMargins>
#include <QScrollArea>

#include <vector>

class QVBoxLayout;

namespace vandrel {

// A vertical scrolling list of n items with a separator after every item but the last: child
// position p is item p / 2 when p is even and separator (p - 1) / 2 when odd, so separator k lies
// between item k and item k + 1. Children are built in order as they come near the viewport
// (when the list is shown, resized or scrolled); the context handed to the builders is the list.
class SimpleListView : public QScrollArea {
    Q_OBJECT
public:
    // How far below the viewport children are built ahead, in pixels.
    static constexpr int kBuildAhead = 250;

    SimpleListView(IndexedWidgetBuilder itemBuilder, int itemCount, IndexedWidgetBuilder separatorBuilder,
                   QMargins inset = {}, QWidget* parent = nullptr);

    int itemCount() const { return itemCount_; }
    // 2n - 1 children for n items, none for none.
    int childCount() const { return itemCount_ == 0 ? 0 : 2 * itemCount_ - 1; }
    int builtChildCount() const { return static_cast<int>(built_.size()); }
    // The child at a position, or none while it is not built.
    QWidget* builtChild(int position) const;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Builds children in order until they reach past the viewport (plus the build-ahead).
    void fillViewport();
    std::unique_ptr<QWidget> buildChild(int position);

    IndexedWidgetBuilder itemBuilder_;
    IndexedWidgetBuilder separatorBuilder_;
    int itemCount_;
    QVBoxLayout* contentLayout_;
    std::vector<QWidget*> built_;
    int builtExtent_ = 0;
    bool filling_ = false;
};

} // namespace vandrel
