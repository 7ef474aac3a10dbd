#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace Engine {

/// Small named values that outlive the run, such as the remembered login, the user level and the quality level:
/// `Service<SettingsStore>()`. Each key holds an integer, a number or a text. The file is readable by its owner
/// only; it is written whole when Save() is called and when the run ends. Main thread only.
class SettingsStore {
public:
    /// settings.json in the persistent folder.
    SettingsStore();
    /// Reads `file` if it is there. A damaged file is set aside beside it, with an error logged, and the store
    /// starts empty.
    explicit SettingsStore(std::filesystem::path file);
    /// Saves what changed; a failure is logged.
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    bool Has(std::string_view key) const;
    /// The value when the key holds one of that kind; `fallback` otherwise.
    int Int(std::string_view key, int fallback = 0) const;
    float Float(std::string_view key, float fallback = 0) const;
    std::string String(std::string_view key, std::string_view fallback = {}) const;

    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void Delete(std::string_view key);

    /// Writes the file when something changed since it was read or saved. Throws Error and keeps the earlier file
    /// whole when it cannot.
    void Save();

    const std::filesystem::path& File() const { return file; }

private:
    using Value = std::variant<int, float, std::string>;
    void Set(std::string_view key, Value value);

    std::filesystem::path file;
    std::map<std::string, Value, std::less<>> values;
    bool changed = false;
};

}  // namespace Engine
