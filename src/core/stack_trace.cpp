/*
 * Captures raw return addresses cheaply and turns them into numbered text lines only on request.
 */
#include "core/stack_trace.h"

#include <execinfo.h>

#include <cstdlib>
#include <memory>

namespace vandrel {

StackTrace StackTrace::capture(int skip)
{
    constexpr int kMaxFrames = 64;
    void* buffer[kMaxFrames];
    const int count = ::backtrace(buffer, kMaxFrames);
    StackTrace trace;
    // Frame 0 is capture itself, so a skip of 1 starts at its caller.
    for (int i = skip; i < count; ++i)
        trace.frames_.push_back(buffer[i]);
    return trace;
}

std::string StackTrace::toString() const
{
    if (frames_.empty())
        return {};
    // The array and its strings are one malloc block, hence a single free.
    std::unique_ptr<char*, decltype(&std::free)> symbols(
        ::backtrace_symbols(frames_.data(), static_cast<int>(frames_.size())), &std::free);
    std::string text;
    for (std::size_t i = 0; i < frames_.size(); ++i) {
        text += '#';
        text += std::to_string(i);
        text += ' ';
        text += symbols ? symbols.get()[i] : "?";
        text += "\n";
    }
    return text;
}

} // namespace vandrel
