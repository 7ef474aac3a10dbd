/*
 * Keeps settings as typed values in memory and mirrors them in a JSON file. The constructor loads
 * the file, the getters and setters work on the map alone, and Save writes it out if a change is
 * pending. The destructor saves too, so calling Save is needed only to have changes on disk
 * earlier or to learn of a failure.
 */
#include "engine/io/settings_store.h"

#include <nlohmann/json.hpp>

#include "engine/core/error.h"
#include "engine/core/files.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/io/folders.h"

namespace Engine {

namespace fs = std::filesystem;

SettingsStore::SettingsStore() : SettingsStore(Service<Folders>().persistent / "settings.json") {}

SettingsStore::SettingsStore(fs::path chosen) : file(std::move(chosen)) {
    std::error_code missing;
    // The error code form does not throw: a path that cannot be examined is treated like a missing
    // file.
    if (!fs::exists(file, missing)) return;
    try {
        const Json stored = ParseJson(ReadFile(file), file.string());
        if (!stored.is_object()) throw Error("{}: the settings must be a JSON object.", file.string());
        for (const auto& [key, value] : stored.items()) {
            // is_number is true for integers too, so this test comes first; otherwise 3 would be
            // held as a float and Int would return its fallback. Booleans, nulls, arrays and
            // nested objects are not taken over, so the next write drops them from the file.
            if (value.is_number_integer()) {
                values[key] = value.get<int>();
            } else if (value.is_number()) {
                values[key] = value.get<float>();
            } else if (value.is_string()) {
                values[key] = value.get<std::string>();
            }
        }
    } catch (const std::exception& damaged) {
        // Drops anything read before the failure, so the store starts either complete or empty.
        values.clear();
        fs::path aside = file;
        aside += ".damaged";
        std::error_code ignored;
        // Moved aside so that a later Save does not overwrite it. The error code keeps a failed
        // rename from throwing out of the constructor.
        fs::rename(file, aside, ignored);
        Log::Error("The settings could not be read and start afresh; the old file is kept as {}: {}", aside.string(),
                   damaged.what());
    }
}

SettingsStore::~SettingsStore() {
    try {
        // Save can throw, and an exception leaving a destructor would end the program.
        Save();
    } catch (...) {
        LogFailure("The settings were not saved");
    }
}

bool SettingsStore::Has(std::string_view key) const {
    return values.find(key) != values.end();
}

// The held kind must match: a float or string under this key gives the fallback, with no
// conversion. Float and String follow the same rule.
int SettingsStore::Int(std::string_view key, int fallback) const {
    const auto found = values.find(key);
    return found != values.end() && std::holds_alternative<int>(found->second) ? std::get<int>(found->second)
                                                                               : fallback;
}

float SettingsStore::Float(std::string_view key, float fallback) const {
    const auto found = values.find(key);
    return found != values.end() && std::holds_alternative<float>(found->second) ? std::get<float>(found->second)
                                                                                 : fallback;
}

std::string SettingsStore::String(std::string_view key, std::string_view fallback) const {
    const auto found = values.find(key);
    return found != values.end() && std::holds_alternative<std::string>(found->second)
               ? std::get<std::string>(found->second)
               : std::string(fallback);
}

void SettingsStore::SetInt(std::string_view key, int value) {
    Set(key, value);
}

void SettingsStore::SetFloat(std::string_view key, float value) {
    Set(key, value);
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

void SettingsStore::Set(std::string_view key, Value value) {
    const auto found = values.find(key);
    // Equality covers the kind as well as the value, so replacing the int 1 by the float 1.0
    // counts as a change. Setting an equal value leaves `changed` alone and spares a write.
    if (found != values.end() && found->second == value) return;
    if (found != values.end()) {
        found->second = std::move(value);
    } else {
        values.emplace(std::string(key), std::move(value));
    }
    changed = true;
}

void SettingsStore::Delete(std::string_view key) {
    if (const auto found = values.find(key); found != values.end()) {
        values.erase(found);
        changed = true;
    }
}

void SettingsStore::Save() {
    if (!changed) return;
    Json stored = Json::object();
    for (const auto& [key, value] : values) {
        // The visitor stores the value as its own kind, so numbers and strings come back as such
        // on loading.
        std::visit([&, &name = key](const auto& held) { stored[name] = held; }, value);
    }
    WriteFileAtomically(file, FormatJson(stored) + "\n", FileAccess::OwnerOnly);
    // Reached only when the write did not throw; after a failure the flag stays set and the next
    // Save tries again.
    changed = false;
}

}  // namespace Engine
