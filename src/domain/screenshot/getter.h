#pragma once

#include <functional>
#include <memory>

namespace vandrel {

// How an action group reaches what it is built from: a lazy builder's get, asked at each use.
template <class T>
using Getter = std::function<std::shared_ptr<T>()>;

} // namespace vandrel
