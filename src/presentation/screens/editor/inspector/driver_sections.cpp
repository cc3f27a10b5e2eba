/*
 * Decides which drivers the inspector shows and in what arrangement. A fixed table describes
 * sections as rows of cells, each cell a test on a driver's type, and pickSections() runs the
 * given drivers through it. The result points back into the table, which lives in a static and
 * does not change after it is built.
 */
#include "presentation/screens/editor/inspector/driver_sections.h"

#include "draw/drawables/kind_drivers.h"
#include "presentation/common/app_localization.h"
#include "presentation/screens/editor/tools/page_frame_drivers.h"

#include <typeinfo>

namespace vandrel {

namespace {

// The exact kind: a derived kind does not count.
template <class T>
DriverPredicate exactly()
{
    // typeid on a reference to a polymorphic object gives its real type, which is why a derived
    // driver fails the test.
    return [](const DriverBase& d) { return typeid(d) == typeid(T); };
}

// A cell that takes either of two exact kinds.
template <class A, class B>
DriverPredicate either()
{
    return [](const DriverBase& d) { return typeid(d) == typeid(A) || typeid(d) == typeid(B); };
}

// Any driver of the kind or derived from it.
template <class T>
DriverPredicate anyOf()
{
    return [](const DriverBase& d) { return dynamic_cast<const T*>(&d) != nullptr; };
}

} // namespace

// Flattens the rows in display order; empty rows add nothing.
std::vector<DriverPtr> PickedSection::drivers() const
{
    std::vector<DriverPtr> all;
    for (const auto& row : rows)
        all.insert(all.end(), row.begin(), row.end());
    return all;
}

const std::vector<DriverSection>& driverSections()
{
    static const std::vector<DriverSection> sections = [] {
        std::vector<DriverSection> s;
        s.push_back({DriverSection::Header::plain,
                     [](const Translation& t) { return t.editor.inspector.layout; },
                     {{anyOf<PositionDriver>()},
                      {exactly<RotationDriver>(), exactly<FlipXDriver>(), exactly<FlipYDriver>()},
                      {exactly<LengthDriver>(), either<SizeDriver, FrameSizeDriver>()},
                      {exactly<ScaleDriver>()},
                      {exactly<MarginDriver>()}}});
        s.push_back({DriverSection::Header::plain,
                     [](const Translation& t) { return t.editor.inspector.background; },
                     {{exactly<BackgroundFillPainterDriver>()}, {exactly<BackgroundBorderRadiusDriver>()}}});
        // The background fill is accepted here as well as in the section above, so one such driver
        // appears in both. It has to be named beside the plain fill because the exact test would
        // not take it as one.
        s.push_back({DriverSection::Header::plain,
                     [](const Translation& t) { return t.editor.inspector.appearance; },
                     {{exactly<TextColorDriver>()},
                      {either<FillPainterDriver, BackgroundFillPainterDriver>()},
                      {exactly<StrokePainterDriver>()},
                      {exactly<PointsDriver>(), exactly<PointsAngleDriver>()},
                      {exactly<StartLineEndTypeDriver>(), exactly<EndLineEndTypeDriver>()},
                      {exactly<BorderRadiusDriver>()},
                      {exactly<BulletNumberDriver>()}}});
        s.push_back({DriverSection::Header::effects,
                     [](const Translation& t) { return t.editor.inspector.typography; },
                     {{exactly<TextStyleDriver>()},
                      {exactly<TextAlignDriver>(), exactly<TextAlignVerticalDriver>()}}});
        return s;
    }();
    return sections;
}

// Fills the table's cells and keeps the sections that got at least one driver, in table order.
// Drivers that match no cell are left out.
std::vector<PickedSection> pickSections(const std::vector<DriverPtr>& drivers)
{
    std::vector<PickedSection> picked;
    for (const DriverSection& section : driverSections()) {
        PickedSection p{&section, {}};
        bool any = false;
        for (const auto& predicates : section.rows) {
            std::vector<DriverPtr> row;
            for (const DriverPredicate& accepts : predicates) {
                // The first match in the caller's order takes the cell, and further drivers of
                // that kind are passed over. Null entries are skipped. A cell without a match
                // leaves no gap: rotation and vertical flip alone give a row of two.
                for (const DriverPtr& d : drivers) {
                    if (d && accepts(*d)) {
                        row.push_back(d);
                        break;
                    }
                }
            }
            any = any || !row.empty();
            // Empty rows are kept too, so a row's index here is the same as in the section's
            // table.
            p.rows.push_back(std::move(row));
        }
        if (any)
            picked.push_back(std::move(p));
    }
    return picked;
}

} // namespace vandrel
