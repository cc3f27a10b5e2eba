/*
 * Keeps the list of views that read a scoped value and asks them to rebuild when it is replaced.
 * Views enter through addDependent, once each. They are held by QPointer, so a destroyed view
 * turns null and is dropped at the next registration or notification.
 */
#include "core/views/inherited_value.h"

#include "core/views/rebuildable_view.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

namespace vandrel {

namespace {

std::string typeName(const std::type_info& type)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // Falls back to the raw type name when demangling fails; the demangled buffer is malloc'd,
    // hence the free after the copy.
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    return name;
}

} // namespace

MissingInheritedValueException::MissingInheritedValueException(const std::type_info& type)
    : std::logic_error("No InheritedValue<" + typeName(type) + "> above this view")
{
}

InheritedValueBase::InheritedValueBase(std::unique_ptr<QWidget> child, QWidget* parent) : SingleChildView(parent)
{
    replaceChild(std::move(child));
}

InheritedValueBase::~InheritedValueBase() = default;

void InheritedValueBase::addDependent(RebuildableView* view)
{
    std::erase_if(dependents_, [](const QPointer<RebuildableView>& p) { return p.isNull(); });
    if (std::find(dependents_.begin(), dependents_.end(), view) == dependents_.end())
        dependents_.emplace_back(view);
}

std::size_t InheritedValueBase::dependentCount() const
{
    return std::count_if(dependents_.begin(), dependents_.end(),
                         [](const QPointer<RebuildableView>& p) { return !p.isNull(); });
}

void InheritedValueBase::notifyDependents()
{
    std::erase_if(dependents_, [](const QPointer<RebuildableView>& p) { return p.isNull(); });
    // markNeedsBuild only posts an event, so no rebuild runs here and the list cannot change
    // during the loop.
    for (const auto& view : dependents_)
        view->markNeedsBuild();
}

namespace detail {

RebuildableView* nearestRebuildable(QWidget* context, const QWidget* provider)
{
    // The provider ends the search, so views above it are not registered for its value.
    for (QWidget* w = context; w && w != provider; w = w->parentWidget())
        if (auto* view = qobject_cast<RebuildableView*>(w))
            return view;
    return nullptr;
}

} // namespace detail

} // namespace vandrel
