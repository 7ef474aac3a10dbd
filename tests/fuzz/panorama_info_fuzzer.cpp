// The info file of a 360° view, of any bytes: it reads with its defaults, or is refused with a warning.

#include <cstdint>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "media/panorama/panorama_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Engine::Runtime* runtime = new Engine::Runtime;
    (void)runtime;
    Engine::Log::Capture quiet(Engine::Log::Capture::Printing::Stops);
    Info360::Parse(std::string_view(reinterpret_cast<const char*>(data), size), "the fuzzed info file");
    return 0;
}
