// A stored note of any bytes: it reads, or is refused, and what it read writes out again.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/core/error.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "export/notes/note.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Engine::Log::Capture quiet(Engine::Log::Capture::Printing::Stops);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const Engine::Json json = Engine::ParseJson(text, "the fuzzed note");
        Morvane::Note::Note note;
        if (note.Deserialize(json)) {
            Morvane::Note::Note again;
            again.Deserialize(note.Serialize());
        }
    } catch (const Engine::Error&) {
    }
    return 0;
}
