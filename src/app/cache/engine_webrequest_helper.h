#pragma once

#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/json.h"
#include "engine/io/http_types.h"

namespace VornTools::WebTools {

/// Builds POST requests whose body is given whole, for web services that take JSON or other raw bodies. The
/// request is not sent: the caller adds its headers (a raw body carries no content type of its own), hands it to an
/// `Engine::WebRequest`, which buffers the answer, and owns that.
class EngineWebrequestHelper {
public:
    /// The body is exactly these bytes.
    static Engine::HttpRequest CreateRawPost(std::string url, std::span<const std::uint8_t> bytes);
    /// The body is the text's UTF-8 bytes, without a byte-order mark.
    static Engine::HttpRequest CreateRawPost(std::string url, std::string_view text);
    /// The body is the object as compact JSON. A template only so that a text never turns into a JSON string.
    template <class JsonObject>
        requires std::same_as<JsonObject, Engine::Json>
    static Engine::HttpRequest CreateRawPost(std::string url, const JsonObject& jsonObject) {
        return CreateRawJsonPost(std::move(url), jsonObject);
    }

private:
    static Engine::HttpRequest CreateRawJsonPost(std::string url, const Engine::Json& jsonObject);
};

}  // namespace VornTools::WebTools
