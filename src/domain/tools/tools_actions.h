#pragma once

#include "core/action.h"
#include "core/di/di_provider_builder.h"
#include "data/tools_repository.h"

#include <memory>
#include <vector>

namespace vandrel {

struct AddColorsActionParams {
    // Newest first.
    std::vector<Color> colors;
};

// Puts the colours at the front of the colour history (at most 50 are kept) and stores it without
// waiting for the write.
class AddColorsAction : public ActionSync<AddColorsActionParams, void> {
public:
    explicit AddColorsAction(std::shared_ptr<ToolsRepository> repository) : repository_(std::move(repository)) {}

protected:
    void execute(AddColorsActionParams params) override { repository_->addColors(std::move(params.colors)); }

private:
    std::shared_ptr<ToolsRepository> repository_;
};

// The colour text format of this window; not stored.
class SetColorFormatAction : public ActionSync<ColorFormatType, void> {
public:
    explicit SetColorFormatAction(std::shared_ptr<ToolsRepository> repository) : repository_(std::move(repository)) {}

protected:
    void execute(ColorFormatType type) override { repository_->colorFormatTypeObs.setValue(type); }

private:
    std::shared_ptr<ToolsRepository> repository_;
};

// The colour tools' use cases; every getter makes a new action.
class ToolsActions {
public:
    explicit ToolsActions(DiBuilderFunction<ToolsRepository> repository) : repository_(std::move(repository)) {}

    std::shared_ptr<AddColorsAction> addColors() const { return std::make_shared<AddColorsAction>(repository_()); }
    std::shared_ptr<SetColorFormatAction> setColorFormat() const
    {
        return std::make_shared<SetColorFormatAction>(repository_());
    }

private:
    DiBuilderFunction<ToolsRepository> repository_;
};

} // namespace vandrel
