#include "foundation/xml/xml_tools.h"

#include <iterator>

#include "engine/core/log.h"

namespace VornTools::Detail {

void LogUnreadable(std::string_view typeName, std::string_view reason, bool firstAsInfo) {
    const std::string first = "Error can't deserialized object of type " + std::string(typeName);
    if (firstAsInfo) {
        Engine::Log::Info(first);
    } else {
        Engine::Log::Error(first);
    }
    Engine::Log::Error(reason);
}

std::string ReadAll(std::istream& stream) {
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

}  // namespace VornTools::Detail
