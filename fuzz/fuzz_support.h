#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vandrel::fuzz {

// Quiets what the readers report (the strict JSON reader's lines, Qt's warnings): a fuzzer feeds
// them nothing but bad input.
void quietReports();
// The offscreen platform for a harness that needs a Qt application; call before making one.
void useOffscreenPlatform();

// Makes the harness's Qt application on the offscreen platform, once. It is kept for the whole run
// and never destroyed: at exit, Qt's own statics may be gone first.
template <class Application>
void startApplication(int* argc, char*** argv)
{
    useOffscreenPlatform();
    static Application* application = new Application(*argc, *argv);
    (void)application;
}

inline std::string text(const std::uint8_t* data, std::size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

// Stops the run with a finding when a property of the code does not hold.
[[noreturn]] void fail(const std::string& what);

} // namespace vandrel::fuzz
