#pragma once

#include "core/observable.h"
#include "core/observable_list.h"
#include "data/settings_dao.h"
#include "entities/color.h"
#include "entities/color_formatter.h"
#include "entities/color_item.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <vector>

namespace vandrel {

// The colour tools of one window: the colour history (stored, newest first, at most 50), the
// current colour, the colour text format and the templates for copying a colour.
class ToolsRepository {
public:
    static constexpr std::size_t historyLimit = 50;

    // Starts reading the stored history; nothing waits for it but addColors.
    explicit ToolsRepository(std::shared_ptr<SettingsDAO> dao);

    ObservableList<std::shared_ptr<ColorItem>> colorsObs;
    const std::shared_ptr<ColorItem> selectedColorItem = ColorItem::fromRGB(Color::black());
    Observable<ColorFormatType> colorFormatTypeObs{ColorFormatType::rgb255};
    const std::vector<ColorFormatter> colorFormatters;

    // Puts the colours, in their order, at the front of the history, trims it to 50 and stores it.
    // Applied only after the stored history has been read, so neither loses the other.
    QCoro::Task<void> addColors(std::vector<Color> colors);

    // Done once the stored history has been applied (also when it could not be read).
    const ThreadReply<void>& colorsRead() const { return colorsRead_; }

private:
    QCoro::Task<void> readColors();

    std::shared_ptr<SettingsDAO> dao_;
    ThreadReply<void> colorsRead_;
};

} // namespace vandrel
