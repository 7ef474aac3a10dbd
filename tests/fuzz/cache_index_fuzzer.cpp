// A cache index file of any bytes, in both formats: it gives records or an error.

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <unistd.h>

#include "app/cache/download_cache.h"
#include "app/cache/web_service_cache.h"
#include "engine/core/error.h"
#include "engine/core/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Engine::Log::Capture quiet(Engine::Log::Capture::Printing::Stops);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The path is built once per process, and the process id keeps parallel fuzzers from sharing a
    // file.
    static const std::filesystem::path written =
        std::filesystem::temp_directory_path() / ("cache_index_fuzz_" + std::to_string(getpid()) + ".xml");
    for (const auto* format : {&VornTools::WebTools::DownloadItemCacheInfoXml::Format(),
                               &VornTools::WebServiceTools::WebServiceItemCacheInfoXml::Format()}) {
        // The try sits inside the loop, so a refusal by one format still lets the other run.
        // Exceptions of other types escape and end the run.
        try {
            bool rewrite = false;
            const auto records = format->read(text, "the fuzzed index", rewrite);
            // Records that were accepted are written again, which exercises the writer with them
            // too.
            format->write(records, written);
        } catch (const Engine::Error&) {
        }
    }
    return 0;
}
