// A model file of any bytes: it reads as plain values or is refused with an error, never read past its data.

#include <cstdint>
#include <string_view>

#include "engine/core/error.h"
#include "engine/render/model_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        Engine::ReadGltf("input.gltf", {reinterpret_cast<const char*>(data), size},
                         [](std::string_view name) -> std::string { throw Engine::Error("There is no \"{}\".", name); });
    } catch (const Engine::Error&) {
    }
    return 0;
}
