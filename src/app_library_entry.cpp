// The application library's C entry, which every engine runs. The application's own start-up
// (configuration, root view, screens) is not part of this build yet: the entry says so and refuses
// to start, so the program ends with an error instead of running without a window.
#include "platform/engine.h"

#include <cstdio>
#include <type_traits>

extern "C" __attribute__((visibility("default"))) int vandrel_engine_entry(vandrel::Engine* engine)
{
    std::fprintf(stderr, "vandrel: window %d: the application's start-up is not part of this build yet\n",
                 engine->id());
    return 1;
}

static_assert(std::is_same_v<decltype(&vandrel_engine_entry), vandrel::EngineEntryFunction>);
