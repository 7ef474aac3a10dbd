// A downloaded catalogue of any bytes: it is read or refused, never half-read into a crash.

#include <cstdint>
#include <string_view>

#include "app/products/product_data.h"
#include "engine/core/log.h"
#include "foundation/xml/xml_tools.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Engine::Log::Capture quiet(Engine::Log::Capture::Printing::Stops);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    VornTools::XmlTools::DeserializeString<Morvane::DataType::MorvanProductApplication>(text);
    VornTools::XmlTools::DeserializeString<Morvane::DataType::SavedProductList>(text);
    return 0;
}
