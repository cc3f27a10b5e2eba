#pragma once

#include "core/views/single_child_view.h"

namespace vandrel {

// A view whose one child comes from its build step and is built again on request. The first build
// happens when the view gets its place in the tree (its first polish, just before it is first
// shown) or on an explicit ensureBuilt(). Requests are coalesced: the view marks itself dirty and
// posts one event to itself, so any number of requests before the next turn of the event loop
// give one rebuild, and no rebuild ever runs inside the code that asked for it.
class RebuildableView : public SingleChildView {
    Q_OBJECT
public:
    explicit RebuildableView(QWidget* parent = nullptr);
    ~RebuildableView() override;

    // Builds the child now if it was never built. A failing build step throws to the caller.
    void ensureBuilt();
    bool isBuilt() const { return built_; }

    // Asks for one rebuild on the next turn of the event loop. Before the first build it does
    // nothing: the first build reads the current state anyway.
    void markNeedsBuild();
    bool needsBuild() const { return dirty_; }

protected:
    // Makes the child from the current state.
    virtual std::unique_ptr<QWidget> build() = 0;
    // Called instead of build() for a rebuild; a view that changes its child in place (to keep
    // focus, caret or scroll position) does so and answers true.
    virtual bool updateChild() { return false; }

    bool event(QEvent* event) override;

private:
    void rebuild();

    bool built_ = false;
    bool dirty_ = false;
};

// A rebuildable view made from a plain builder function: the view that depends<T>() rebuilds when
// nothing more specific (an observer) encloses the reader.
class BuilderView : public RebuildableView {
    Q_OBJECT
public:
    explicit BuilderView(WidgetBuilder builder, QWidget* parent = nullptr);

protected:
    std::unique_ptr<QWidget> build() override;

private:
    WidgetBuilder builder_;
};

// Fills HOST edge to edge with one builder view, built at once so that whoever lays HOST out sees
// its real size, and returns it.
BuilderView* fillWithBuilder(QWidget* host, WidgetBuilder builder);

} // namespace vandrel
