// A picture file of any bytes: it decodes or fails with a reason, and never sets aside more than the limit allows.

#include <cstdint>
#include <string_view>

#include "engine/io/picture_codecs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Engine::DecodedPicture decoded =
        Engine::DecodePicture({reinterpret_cast<const char*>(data), size}, std::int64_t{1} << 22);
    if (decoded.picture.IsEmpty() == bool(decoded)) __builtin_trap();
    return 0;
}
