#pragma once

#include <cstdlib>
#include <memory>

namespace vandrel {

// What xcb hands over (replies, events, errors) belongs to the caller, who frees it with free().
struct XcbFree {
    void operator()(void* p) const { std::free(p); }
};
template <class T>
using XReply = std::unique_ptr<T, XcbFree>;

} // namespace vandrel
