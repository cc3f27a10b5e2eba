#pragma once

#include "presentation/common/app_assets.h"
#include "presentation/widgets/widget_states.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class QFontMetricsF;
class QSvgRenderer;

namespace vandrel {

// One segment as shown: an icon (24 × 24) and a label, with an optional tool tip.
struct SegmentView {
    std::optional<AppVectorAsset> icon;
    QString label;
    std::optional<QString> tooltip;
};

// The untyped part of AppSegmentField: a row of segments in the segment-field theme, no check mark
// on selected ones; a tap on a segment reports it. The segments share the width equally while each
// one's icon and label fit its share; otherwise each takes the width its content needs, so that
// nothing runs into the next segment. Where the row is too narrow for every icon beside its label,
// the labels go under their icons and the field grows to hold them (a label cut short with an
// ellipsis only when even that is too narrow).
class SegmentFieldBase : public QWidget {
public:
    explicit SegmentFieldBase(QWidget* parent = nullptr);
    ~SegmentFieldBase() override;

    QRect segmentRect(int index) const;
    // Where a segment's icon (empty without one) and label go, and the label as it is shown.
    struct Placement {
        QRectF iconRect;
        QRectF labelRect;
        QString label;
    };
    Placement placement(int index) const;
    int segmentCount() const { return static_cast<int>(views_.size()); }
    std::optional<int> hoveredSegment() const { return hovered_; }

    QSize sizeHint() const override;
    // Whether the labels go under their icons: the row is too narrow to put each beside its icon.
    bool stacksLabels() const;

protected:
    void setSegments(std::vector<SegmentView> views);
    virtual bool isSegmentSelected(int index) const = 0;
    virtual void segmentTapped(int index) = 0;

    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The field's height for its width: higher while the labels go under their icons.
    void fitHeight();
    std::optional<int> segmentAt(QPoint position) const;
    // The width of a segment's icon and label, side by side or one above the other.
    double contentWidth(int index, const QFontMetricsF& metrics, bool stacked) const;
    // Where each segment starts, and the field's width last.
    std::vector<int> segmentEdges() const;

    std::vector<SegmentView> views_;
    std::vector<std::unique_ptr<QSvgRenderer>> icons_;
    std::optional<int> hovered_;
    std::optional<int> pressed_;
};

template <class T>
struct AppSegmentFieldItem {
    T value;
    SegmentView view;
};

// A row of segments, one value each, of which those in the selected set show selected:
//
//     new AppSegmentField<Kind>({{Kind::none, {AppVectorAsset::brushNone, texts.none}}, …}, {current},
//                               [this](const std::set<Kind>& chosen) { choose(*chosen.begin()); });
//
// A tap on a segment that is not the only selected one reports the set holding its value alone.
template <class T>
class AppSegmentField : public SegmentFieldBase {
public:
    AppSegmentField(std::vector<AppSegmentFieldItem<T>> items, std::set<T> selected,
                    std::function<void(const std::set<T>&)> onSelectionChanged, QWidget* parent = nullptr)
        : SegmentFieldBase(parent), onSelectionChanged_(std::move(onSelectionChanged))
    {
        setItems(std::move(items), std::move(selected));
    }

    void setItems(std::vector<AppSegmentFieldItem<T>> items, std::set<T> selected)
    {
        items_ = std::move(items);
        selected_ = std::move(selected);
        std::vector<SegmentView> views;
        for (const auto& item : items_)
            views.push_back(item.view);
        setSegments(std::move(views));
    }
    const std::set<T>& selected() const { return selected_; }

protected:
    bool isSegmentSelected(int index) const override
    {
        return selected_.count(items_[static_cast<std::size_t>(index)].value) > 0;
    }
    void segmentTapped(int index) override
    {
        const T& value = items_[static_cast<std::size_t>(index)].value;
        if (selected_ == std::set<T>{value})
            return;
        if (onSelectionChanged_)
            onSelectionChanged_(std::set<T>{value});
    }

private:
    std::vector<AppSegmentFieldItem<T>> items_;
    std::set<T> selected_;
    std::function<void(const std::set<T>&)> onSelectionChanged_;
};

} // namespace vandrel
