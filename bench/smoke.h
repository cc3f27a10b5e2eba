#pragma once

#include <cstdlib>

namespace vandrel::bench {

// Whether this is ctest's smoke run of a benchmark (VANDREL_BENCH_SMOKE set): it only shows that
// every benchmark still works, so its repetitions and its rounds of work can be few.
inline bool smokeRun()
{
    return std::getenv("VANDREL_BENCH_SMOKE") != nullptr;
}

// `full`, or `smoke` in a smoke run.
template <class T>
T smokeOr(T full, T smoke)
{
    return smokeRun() ? smoke : full;
}

} // namespace vandrel::bench
