#pragma once

#include "core/views/single_child_view.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QBoxLayout;

namespace vandrel {

enum class MainAxisSize {
    min, // as long as the children
    max, // as long as the parent allows
};

enum class CrossAxisAlignment { start, center, end, stretch };

struct FlexOptions {
    MainAxisSize mainAxisSize = MainAxisSize::max;
    CrossAxisAlignment crossAxisAlignment = CrossAxisAlignment::center;
};

// A vertical run of children, top to bottom and packed at the start: item i for i from 0 to
// count - 1, each but the first preceded by separator(context, i). All children are built at once,
// when the column gets its place in the tree (first polish) or on ensureBuilt(); the context
// handed to the builders is the column itself.
class ColumnBuilder : public QWidget {
    Q_OBJECT
public:
    ColumnBuilder(int itemCount, IndexedWidgetBuilder itemBuilder, IndexedWidgetBuilder separatorBuilder = {},
                  FlexOptions options = {}, QWidget* parent = nullptr);

    // A column of the given children, with separators between them when a builder is given.
    static std::unique_ptr<ColumnBuilder> fixed(std::vector<std::unique_ptr<QWidget>> children,
                                                IndexedWidgetBuilder separatorBuilder = {}, FlexOptions options = {});

    void ensureBuilt();
    bool isBuilt() const { return built_; }

    // The built children in their order (separators included).
    std::vector<QWidget*> builtChildren() const;

protected:
    // The item count and how item i is built (from a builder, or by handing over a fixed child).
    struct Delegate {
        int count;
        IndexedWidgetBuilder build;
    };

    ColumnBuilder(Qt::Orientation orientation, Delegate delegate, IndexedWidgetBuilder separatorBuilder,
                  FlexOptions options, QWidget* parent);

    static Delegate builderDelegate(int itemCount, IndexedWidgetBuilder itemBuilder);
    static Delegate childDelegate(std::vector<std::unique_ptr<QWidget>> children);

    // The children in their order: item 0, separator 1, item 1, separator 2, item 2, ...
    std::vector<std::unique_ptr<QWidget>> buildItemList();

    bool event(QEvent* event) override;

private:
    Qt::Orientation orientation_;
    Delegate delegate_;
    IndexedWidgetBuilder separatorBuilder_;
    FlexOptions options_;
    QBoxLayout* layout_;
    bool built_ = false;
};

// The same run, left to right.
class RowBuilder : public ColumnBuilder {
    Q_OBJECT
public:
    RowBuilder(int itemCount, IndexedWidgetBuilder itemBuilder, IndexedWidgetBuilder separatorBuilder = {},
               FlexOptions options = {}, QWidget* parent = nullptr);

    static std::unique_ptr<RowBuilder> fixed(std::vector<std::unique_ptr<QWidget>> children,
                                             IndexedWidgetBuilder separatorBuilder = {}, FlexOptions options = {});

private:
    RowBuilder(Delegate delegate, IndexedWidgetBuilder separatorBuilder, FlexOptions options);
};

} // namespace vandrel
