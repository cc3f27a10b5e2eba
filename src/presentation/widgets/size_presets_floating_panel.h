#pragma once

#include "core/observable.h"
#include "presentation/widgets/floating_panel.h"

#include <QSizeF>
#include <QString>

#include <functional>
#include <variant>
#include <vector>

namespace vandrel {

// A canvas size by its pixels.
struct SizePresetResolutionItem {
    QString name;
    int width = 0;
    int height = 0;
};

// A canvas shape by its width divided by its height.
struct SizePresetRatioItem {
    QString name;
    double ratio = 1.0;
};

using SizePresetItem = std::variant<SizePresetResolutionItem, SizePresetRatioItem>;

struct SizePresetCategory {
    QString title;
    std::vector<SizePresetItem> items;
};

// The name of a preset, its second line ("1920x1080", or the ratio with two decimals: "1.78") and
// the size it gives: its pixels, or (ratio × 1000, 1000).
QString presetName(const SizePresetItem& item);
QString presetDetail(const SizePresetItem& item);
QSizeF presetSize(const SizePresetItem& item);

// The preset table in display order; the first two category titles are the given texts.
std::vector<SizePresetCategory> sizePresetCategories(const QString& commonTitle, const QString& aspectTitle);

// The panel of canvas sizes for a frame: categories on the left, the presets of the chosen one on
// the right (300 × 400). A tap on a preset reports its size and closes the panel.
class SizePresetsFloatingPanel : public FloatingPanel {
public:
    SizePresetsFloatingPanel(QWidget* anchor, std::function<void(QSizeF)> onSelected);

    const std::vector<SizePresetCategory>& categories() const { return categories_; }
    Observable<int>& categoryObs() { return categoryObs_; }

protected:
    QString title() override;
    QWidget* buildContent() override;

private:
    QWidget* buildItems(QWidget* context, int category);

    std::function<void(QSizeF)> onSelected_;
    std::vector<SizePresetCategory> categories_;
    Observable<int> categoryObs_{0};
};

} // namespace vandrel
