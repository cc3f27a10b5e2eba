#pragma once

#include <string>
#include <vector>

namespace vandrel {

// The return addresses of the calling thread at the moment of capture, symbolised on demand.
class StackTrace {
public:
    static StackTrace capture(int skip = 1);

    std::string toString() const;
    bool empty() const { return frames_.empty(); }
    const std::vector<void*>& frames() const { return frames_; }
    bool operator==(const StackTrace& other) const { return frames_ == other.frames_; }

private:
    std::vector<void*> frames_;
};

} // namespace vandrel
