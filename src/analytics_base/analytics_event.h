#pragma once

#include "core/json.h"

#include <set>
#include <string>

namespace vandrel {

// The keys under which analytics systems are registered.
enum class AppAnalyticsSystem { sentry, firebase };

// One analytics event: its name, its parameters (a JSON object; a null member is a parameter
// without value) and the systems it is meant for.
struct AnalyticsEvent {
    std::string name;
    JsonValue parameters = JsonValue::object();
    std::set<AppAnalyticsSystem> systems;
};

} // namespace vandrel
