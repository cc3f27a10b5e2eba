#pragma once

#include "core/callback.h"
#include "core/observable.h"
#include "core/observable_list.h"
#include "data/settings_dao.h"
#include "entities/color.h"
#include "entities/color_formatter.h"
#include "entities/color_item.h"

#include <memory>
#include <vector>

namespace vandrel {

// The colour tools of one window: the colour history (stored, newest first, at most 50), the
// current colour, the colour text format and the templates for copying a colour.
class ToolsRepository : public LifeTracked {
public:
    static constexpr std::size_t historyLimit = 50;

    // Starts reading the stored history; nothing waits for it but addColors.
    explicit ToolsRepository(std::shared_ptr<SettingsDAO> dao);
    // Additions still waiting for the read are dropped (their waiters fail).
    ~ToolsRepository() override;
    ToolsRepository(const ToolsRepository&) = delete;
    ToolsRepository& operator=(const ToolsRepository&) = delete;

    ObservableList<std::shared_ptr<ColorItem>> colorsObs;
    const std::shared_ptr<ColorItem> selectedColorItem = ColorItem::fromRGB(Color::black());
    Observable<ColorFormatType> colorFormatTypeObs{ColorFormatType::rgb255};
    const std::vector<ColorFormatter> colorFormatters;

    // Puts the colours, in their order, at the front of the history, trims it to 50 and stores it;
    // the reply is the write. Applied only after the stored history has been read, so neither
    // loses the other; additions made before keep their order. Dropped when the read is (the
    // database has gone) or when this repository ends first.
    ThreadReply<void> addColors(std::vector<Color> colors);

    // Done once the stored history has been applied (also when it could not be read).
    const ThreadReply<void>& colorsRead() const { return colorsRead_; }

private:
    void applyStored(const std::optional<QString>& text, const std::exception_ptr& error);
    void apply(const std::vector<Color>& colors, ThreadReply<void> done);

    std::shared_ptr<SettingsDAO> dao_;
    // Its callbacks are the additions waiting for the read, in the order they were made; a drop of
    // it reaches their replies.
    ThreadReply<void> colorsRead_;
};

} // namespace vandrel
