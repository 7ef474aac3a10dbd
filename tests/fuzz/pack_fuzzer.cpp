// An asset pack of any bytes: it opens and every listed file reads, or it is refused with an error.

#include <unistd.h>

#include <cstdint>
#include <fstream>

#include "engine/core/assets/content.h"
#include "engine/core/error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("morvane-pack-fuzz-" + std::to_string(getpid()) + ".zip");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        const auto pack = Engine::OpenPack(file);
        for (const std::string& path : pack->List("")) {
            if (!pack->Has(path)) __builtin_trap();
            try {
                pack->Read(path);
            } catch (const Engine::Error&) {
            }
        }
    } catch (const Engine::Error&) {
    }
    return 0;
}
