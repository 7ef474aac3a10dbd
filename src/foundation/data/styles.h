#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/data/references.h"

namespace Engine {
class Font;
class Label;
class LayoutElement;
}  // namespace Engine

namespace Morvane::DataType {

/// A text style that many labels share. Style and alignment are kept, compared and written, but not applied.
struct TextSettingsDataItem {
    enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };
    enum class TextAlignment { Left = 0, Center = 1, Right = 2 };

    static void Describe(Engine::TypeBuilder<TextSettingsDataItem>& type);

    Engine::Asset<Engine::Font> font;  ///< None keeps the label's font.
    int size = -1;                     ///< -1 keeps the label's size.
    FontStyle style = FontStyle::Normal;
    TextAlignment alignment = TextAlignment::Left;
};

/// A shared text style. After a reset its value is the default record itself.
class TextSettingsData : public BaseVariable<std::shared_ptr<TextSettingsDataItem>> {
public:
    /// The same font asset, size, style and alignment; an absent record equals only an absent one.
    bool IsEqual(const std::shared_ptr<TextSettingsDataItem>& x,
                 const std::shared_ptr<TextSettingsDataItem>& y) const override;
    /// The record as the JSON mapper writes it.
    std::string ConvertToString() const override;
    bool ConvertFromString(std::string_view s) override;

    /// Gives the label the style's font when it has one, and its size unless that is -1. Null does nothing.
    void ApplyLayout(Engine::Label* text) const;
};

/// The sizes of a UI layout element; -1 is a size that is not set.
struct UiLayoutElementDataItem {
    static void Describe(Engine::TypeBuilder<UiLayoutElementDataItem>& type);

    bool m_IgnoreLayout = false;
    float m_MinWidth = -1;
    float m_MinHeight = -1;
    float m_PreferredWidth = -1;
    float m_PreferredHeight = -1;
    float m_FlexibleWidth = -1;
    float m_FlexibleHeight = -1;

    UiLayoutElementDataItem() = default;
    UiLayoutElementDataItem(bool ignore, float minWidth, float minHeight, float preferredWidth, float preferredHeight,
                            float flexibleWidth, float flexibleHeight);
    /// The element's present settings.
    explicit UiLayoutElementDataItem(const Engine::LayoutElement& element);

    /// Writes the seven settings onto the element.
    void CopyToLayout(Engine::LayoutElement& element) const;
    /// Writes the blend of two items onto the element.
    static void LerpLayout(Engine::LayoutElement& element, const UiLayoutElementDataItem& from,
                           const UiLayoutElementDataItem& to, float t);

    /// The ignore flag of `from` below t = 0.5, else of `to`; the sizes blended with t limited to 0..1.
    static UiLayoutElementDataItem Lerp(const UiLayoutElementDataItem& from, const UiLayoutElementDataItem& to,
                                        float t);

    /// Exact sizes; two NaN sizes count as equal.
    friend bool operator==(const UiLayoutElementDataItem& a, const UiLayoutElementDataItem& b);
};

/// Shared layout-element settings, which skins blend between. After a reset its value is the default record itself.
class uiLayoutElementData : public BaseVariable<std::shared_ptr<UiLayoutElementDataItem>> {
public:
    bool IsEqual(const std::shared_ptr<UiLayoutElementDataItem>& x,
                 const std::shared_ptr<UiLayoutElementDataItem>& y) const override;
    std::string ConvertToString() const override;
    bool ConvertFromString(std::string_view s) override;

    /// Writes the present settings onto the element. Null, or no settings, does nothing.
    void ApplyLayout(Engine::LayoutElement* layoutElement) const;
    /// Writes the blend of two variables' settings onto the element.
    static void LerpLayout(Engine::LayoutElement& layoutElement, const uiLayoutElementData& from,
                           const uiLayoutElementData& to, float t);
};

/// A named theme colour and the colour variables that take it.
struct ThemeColor {
    static void Describe(Engine::TypeBuilder<ThemeColor>& type);

    std::string name;
    ColorReference color;
    std::vector<Engine::Asset<ColorVariable>> colorVariablesToApply;
};

/// A colour theme: pushes each theme colour into its colour variables, or takes them back from the variables.
class ThemeColorVariable : public Engine::DataAsset {
public:
    static void Describe(Engine::TypeBuilder<ThemeColorVariable>& type);

    std::vector<ThemeColor> themeColors;

    /// Each listed variable takes its theme colour through its change gate; while not playing, as its default too.
    void Apply();
    void ApplyColors() { Apply(); }
    /// Each theme colour takes the value of its first variable (its default while not playing).
    void SetColors();
};

}  // namespace Morvane::DataType
