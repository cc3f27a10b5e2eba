#pragma once

#include "draw/models/driver.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace vandrel {

struct Translation;

using DriverPtr = std::shared_ptr<DriverBase>;
// Whether a driver is of one kind.
using DriverPredicate = std::function<bool(const DriverBase&)>;

// One section of the inspector: a title and rows; each row shows, left to right, the first driver
// of the list that each of its predicates accepts.
struct DriverSection {
    enum class Header { plain, effects };

    Header header = Header::plain;
    std::function<QString(const Translation&)> title;
    std::vector<std::vector<DriverPredicate>> rows;
};

// The inspector's sections in their order: layout, background, appearance, typography. Built once.
const std::vector<DriverSection>& driverSections();

// A section with the drivers its rows found (a predicate that finds none leaves no cell; a row may
// end up empty).
struct PickedSection {
    const DriverSection* section = nullptr;
    std::vector<std::vector<DriverPtr>> rows;

    std::vector<DriverPtr> drivers() const;
};

// The sections that hold at least one of `drivers`, in table order. Kinds no row names (the skew,
// the effects) are left out.
std::vector<PickedSection> pickSections(const std::vector<DriverPtr>& drivers);

} // namespace vandrel
