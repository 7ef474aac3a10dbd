#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/types/type_builder.h"

/// Notes on designer fields that tell the authoring tools how to present them. They change nothing at run time:
/// each becomes a marker of the field's description, under its key, with its parameters as the value.
///
///   Mark(type.Field("pages", &Menu::pages), VornArrayToolsAttribute{ArrayOption::HideIndex});
namespace VornTools {

/// How a list shows the indexes of its items.
enum class ArrayOption { Default = 0, DisplayShortIndex = 1, HideIndex = 2 };

/// The list is shown with tools to add, remove and reorder items.
struct VornArrayToolsAttribute {
    static constexpr std::string_view kKey = "arrayTools";
    ArrayOption options = ArrayOption::Default;
    std::string Value() const { return Engine::EnumName(options); }
};

/// The text is a path inside the packaged resources: a file of `resourceType`, or a folder.
struct VornResourceFieldAttribute {
    static constexpr std::string_view kKey = "resourceField";
    bool folderOnly = false;
    std::string resourceType;  ///< Empty for any type.

    VornResourceFieldAttribute() = default;
    explicit VornResourceFieldAttribute(std::string objetType) : resourceType(std::move(objetType)) {}
    explicit VornResourceFieldAttribute(bool showFolderOnly) : folderOnly(showFolderOnly) {}
    std::string Value() const { return folderOnly ? "folder" : resourceType; }
};

/// The text is edited as a block of several lines, between two heights in pixels.
struct VornTextBlockAttribute {
    static constexpr std::string_view kKey = "textBlock";
    float minSize = 32;
    float maxSize = 128;
    std::string Value() const;
};

/// The text holds an identifier that the tool generates.
struct VornUniqueIdAttribute {
    static constexpr std::string_view kKey = "uniqueId";
    std::string Value() const { return {}; }
};

/// The colour is edited as HTML colour text.
struct ColorHtmlPropertyAttribute {
    static constexpr std::string_view kKey = "htmlColor";
    std::string Value() const { return {}; }
};

/// The enumeration field `enumName` decides which of `targetProperties` are shown.
struct EnumSwitchTargetPropertyAttribute {
    static constexpr std::string_view kKey = "enumSwitch";
    std::string enumName;
    std::vector<std::string> targetProperties;
    /// "enumName: first, second"
    std::string Value() const;
};

/// The text is edited in a box of `minLines` to `maxLines` lines.
struct MorvaneTextAreaAttribute {
    static constexpr std::string_view kKey = "textArea";
    int minLines = 3;
    int maxLines = 3;
    std::string Value() const;
};

/// Puts `marker` on the field described last.
template <class T, class Marker>
Engine::TypeBuilder<T>& Mark(Engine::TypeBuilder<T>& type, const Marker& marker) {
    return type.Marked(std::string(Marker::kKey), marker.Value());
}

}  // namespace VornTools
