#pragma once

#include "presentation/widgets/app_drop_down_field.h"
#include "presentation/widgets/driver_edits.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace vandrel {

// A drop-down whose change callback writes through the given edits (DriverEdits::set): a choice is
// one undo step. The live previews while the menu is open are one gesture of those edits, so the
// choice that ends them is still one step, from the value before the menu opened, and a menu
// closed without a choice leaves no step and keeps what could be redone.
template <class T>
class EditDropDownField : public AppDropDownField<T> {
public:
    EditDropDownField(DriverEdits& edits, std::vector<T> items, T value, std::function<void(const T&)> onChanged,
                      typename AppDropDownField<T>::TextOf text, QWidget* parent = nullptr)
        : AppDropDownField<T>(std::move(items), std::move(value), std::move(onChanged), std::move(text), parent),
          edits_(edits)
    {
    }

protected:
    void rowEntered(int row) override
    {
        if (this->livePreviewEnabled() && !edits_.inGesture()) {
            edits_.beginGesture();
            previewing_ = true;
        }
        AppDropDownField<T>::rowEntered(row);
    }
    void menuClosed(std::optional<int> chosen) override
    {
        AppDropDownField<T>::menuClosed(chosen);
        if (previewing_) {
            previewing_ = false;
            edits_.endGesture();
        }
    }

private:
    DriverEdits& edits_;
    // Whether the previews of the open menu are a gesture this field began.
    bool previewing_ = false;
};

} // namespace vandrel
