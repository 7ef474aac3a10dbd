#pragma once

#include <nlohmann/json.hpp>

#include <span>
#include <string>

#include "engine/core/json.h"

namespace VornTools {

/// Values read from parsed JSON by a path of member names.
struct Json {
    /// The value at `keys` inside `jsonObject`, or `defaultValue` where a member is missing or null, or a step of the
    /// path is no object. A value of another type than T throws nlohmann's type error; a number is never read out of
    /// a string. `keys` is not empty.
    template <class T>
    static T GetJsonValue(const Engine::Json& jsonObject, T defaultValue, std::span<const std::string> keys) {
        if (keys.empty() || !jsonObject.is_object())
            throw std::invalid_argument("GetJsonValue needs an object and a path.");
        const auto found = jsonObject.find(keys.front());
        if (found == jsonObject.end()) return defaultValue;
        if (keys.size() == 1) return found->is_null() ? defaultValue : found->template get<T>();
        if (!found->is_object()) return defaultValue;
        return GetJsonValue<T>(*found, std::move(defaultValue), keys.subspan(1));
    }

    template <class T>
    static T GetJsonValue(const Engine::Json& jsonObject, T defaultValue, std::initializer_list<std::string> keys) {
        return GetJsonValue<T>(jsonObject, std::move(defaultValue), std::span(keys.begin(), keys.size()));
    }
};

}  // namespace VornTools
