/*
 * Writes the parameters of field markers as short text, which Mark stores as the marker's value.
 */
#include "foundation/markers/field_markers.h"

#include <fmt/core.h>

namespace VornTools {

std::string VornTextBlockAttribute::Value() const {
    return fmt::format("{} {}", minSize, maxSize);
}

std::string EnumSwitchTargetPropertyAttribute::Value() const {
    std::string text = enumName + ":";
    // The first name follows a space and later ones a comma; without names the text ends at the
    // colon.
    for (std::size_t i = 0; i < targetProperties.size(); ++i) text += (i ? ", " : " ") + targetProperties[i];
    return text;
}

std::string MorvaneTextAreaAttribute::Value() const {
    return fmt::format("{} {}", minLines, maxLines);
}

}  // namespace VornTools
