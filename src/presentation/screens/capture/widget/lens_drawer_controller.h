#pragma once

#include "core/observable.h"

#include <algorithm>
#include <array>

namespace vandrel {

// The magnifier lens's zoom: how many screenshot pixels it shows on each side of the pointer pixel.
class LensDrawerController : public ObservableModel<LensDrawerController> {
public:
    static constexpr std::array<int, 7> zoomLevels = {6, 8, 11, 15, 20, 26, 34};

    int zoomIndex() const { return zoomIndex_; }
    int level() const { return zoomLevels[static_cast<std::size_t>(zoomIndex_)]; }
    // Pixels across and down: odd, so the pointer pixel is the middle one.
    int pixelCount() const { return 2 * level() + 1; }

    // Steps the index by delta within 0..6; listeners hear even when it did not move.
    void setZoom(int delta)
    {
        zoomIndex_ = std::clamp(zoomIndex_ + delta, 0, static_cast<int>(zoomLevels.size()) - 1);
        notifyListeners();
    }

private:
    int zoomIndex_ = 3;
};

} // namespace vandrel
