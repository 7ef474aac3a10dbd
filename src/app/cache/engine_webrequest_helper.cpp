#include "app/cache/engine_webrequest_helper.h"

#include <nlohmann/json.hpp>

namespace VornTools::WebTools {

Engine::HttpRequest EngineWebrequestHelper::CreateRawPost(std::string url, std::span<const std::uint8_t> bytes) {
    return Engine::HttpPostRaw(std::move(url), std::string(bytes.begin(), bytes.end()));
}

Engine::HttpRequest EngineWebrequestHelper::CreateRawPost(std::string url, std::string_view text) {
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(byteOrderMark)) text.remove_prefix(byteOrderMark.size());
    return Engine::HttpPostRaw(std::move(url), std::string(text));
}

Engine::HttpRequest EngineWebrequestHelper::CreateRawJsonPost(std::string url, const Engine::Json& jsonObject) {
    return Engine::HttpPostRaw(std::move(url), jsonObject.dump());
}

}  // namespace VornTools::WebTools
