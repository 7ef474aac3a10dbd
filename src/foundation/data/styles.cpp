/*
 * Holds shared styles for texts, layout elements and theme colours, and copies them onto the
 * objects that use them. The text and layout variables each hold a pointer to a record, which may
 * be null. Their text form is JSON built from the record's described fields, and reading goes
 * through ReadRecord into a new record that Set then takes. The theme works on colour variables
 * instead, in either direction, and also handles their defaults while not playing.
 */
#include "foundation/data/styles.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "engine/core/error.h"
#include "engine/core/types/value_types.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "foundation/markers/field_markers.h"

namespace Morvane::DataType {
namespace {

// Works from the fields that Item's Describe registers, so a field added there reaches the text
// without a change here.
template <class Item>
Engine::Json RecordNode(Item& item) {
    Engine::Json node = Engine::Json::object();
    Engine::WriteFields({&Engine::TypeOf<Item>(), &item}, Engine::ValueWriter(node), Engine::Defaults::Include);
    return node;
}

template <class Item>
std::string WriteRecord(const std::shared_ptr<Item>& item) {
    return item ? RecordNode(*item).dump() : "null";
}

// Null when the text does not parse, is no record or has a field that cannot be read. The fields
// go into a new record, so a failure halfway never touches the one in use. Exceptions other than
// Engine::Error pass through.
template <class Item>
std::shared_ptr<Item> ReadRecord(std::string_view text) {
    try {
        const Engine::ValueReader in = Engine::ValueReader::Parse(text, "a style");
        if (!in.IsRecord()) return nullptr;
        auto item = std::make_shared<Item>();
        Engine::ReadFields({&Engine::TypeOf<Item>(), item.get()}, in);
        return item;
    } catch (const Engine::Error&) {
        return nullptr;
    }
}

// NaN differs from itself under ==, so a record with a NaN size would otherwise never equal its
// own copy.
bool SameSize(float a, float b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

}  // namespace

void TextSettingsDataItem::Describe(Engine::TypeBuilder<TextSettingsDataItem>& type) {
    type.Field("font", &TextSettingsDataItem::font)
        .Field("size", &TextSettingsDataItem::size)
        .Field("style", &TextSettingsDataItem::style)
        .Field("alignment", &TextSettingsDataItem::alignment);
}

bool TextSettingsData::IsEqual(const std::shared_ptr<TextSettingsDataItem>& x,
                               const std::shared_ptr<TextSettingsDataItem>& y) const {
    // Two nulls are equal, while a null and a record are not. Past this line both pointers can be
    // dereferenced.
    if (!x || !y) return !x && !y;
    // Compares contents, not pointers, so two separate records with the same settings count as
    // equal.
    return x->font == y->font && x->size == y->size && x->style == y->style && x->alignment == y->alignment;
}

std::string TextSettingsData::ConvertToString() const {
    if (!mValue) return "null";
    // The text form keeps the enumerations as their numbers; names are still read.
    Engine::Json node = RecordNode(*mValue);
    // Replaces the members that RecordNode has just written: Bold becomes 1 and, below, Right
    // becomes 2. The casts are needed because a scoped enumeration does not convert to int by
    // itself.
    node["style"] = static_cast<int>(mValue->style);
    node["alignment"] = static_cast<int>(mValue->alignment);
    return node.dump();
}

bool TextSettingsData::ConvertFromString(std::string_view s) {
    auto item = ReadRecord<TextSettingsDataItem>(s);
    // Leaves before Set, so unreadable text keeps the present style.
    if (!item) return false;
    Set(item);
    return true;
}

void TextSettingsData::ApplyLayout(Engine::Label* text) const {
    if (!text || !mValue) return;
    if (mValue->font) text->font = mValue->font;
    if (mValue->size != -1) text->fontSize = mValue->size;
    // Plain field writes tell nobody, so the label is notified once, after both. This happens even
    // when the style kept its font and size.
    static_cast<Engine::Object&>(*text).OnFieldsChanged();
}

// The six sizes share one type, so a swapped pair still compiles. The constructor below and the
// braced list in Lerp both depend on this order.
UiLayoutElementDataItem::UiLayoutElementDataItem(bool ignore, float minWidth, float minHeight, float preferredWidth,
                                                 float preferredHeight, float flexibleWidth, float flexibleHeight)
    : m_IgnoreLayout(ignore),
      m_MinWidth(minWidth),
      m_MinHeight(minHeight),
      m_PreferredWidth(preferredWidth),
      m_PreferredHeight(preferredHeight),
      m_FlexibleWidth(flexibleWidth),
      m_FlexibleHeight(flexibleHeight) {}

UiLayoutElementDataItem::UiLayoutElementDataItem(const Engine::LayoutElement& element)
    : UiLayoutElementDataItem(element.ignoreLayout, element.minWidth, element.minHeight, element.preferredWidth,
                              element.preferredHeight, element.flexibleWidth, element.flexibleHeight) {}

// Writes -1 like any other size, unlike the text style, where -1 keeps what the label has. The
// notice must come last, so that the rebuild sees all seven settings.
void UiLayoutElementDataItem::CopyToLayout(Engine::LayoutElement& element) const {
    element.ignoreLayout = m_IgnoreLayout;
    element.minWidth = m_MinWidth;
    element.minHeight = m_MinHeight;
    element.preferredWidth = m_PreferredWidth;
    element.preferredHeight = m_PreferredHeight;
    element.flexibleWidth = m_FlexibleWidth;
    element.flexibleHeight = m_FlexibleHeight;
    // The element rebuilds its layout when it hears that its fields changed.
    static_cast<Engine::Object&>(element).OnFieldsChanged();
}

void UiLayoutElementDataItem::LerpLayout(Engine::LayoutElement& element, const UiLayoutElementDataItem& from,
                                         const UiLayoutElementDataItem& to, float t) {
    Lerp(from, to, t).CopyToLayout(element);
}

// These names are also the member names in the JSON text, so renaming one stops older texts from
// filling that field.
void UiLayoutElementDataItem::Describe(Engine::TypeBuilder<UiLayoutElementDataItem>& type) {
    type.Field("m_IgnoreLayout", &UiLayoutElementDataItem::m_IgnoreLayout)
        .Field("m_MinWidth", &UiLayoutElementDataItem::m_MinWidth)
        .Field("m_MinHeight", &UiLayoutElementDataItem::m_MinHeight)
        .Field("m_PreferredWidth", &UiLayoutElementDataItem::m_PreferredWidth)
        .Field("m_PreferredHeight", &UiLayoutElementDataItem::m_PreferredHeight)
        .Field("m_FlexibleWidth", &UiLayoutElementDataItem::m_FlexibleWidth)
        .Field("m_FlexibleHeight", &UiLayoutElementDataItem::m_FlexibleHeight);
}

UiLayoutElementDataItem UiLayoutElementDataItem::Lerp(const UiLayoutElementDataItem& from,
                                                      const UiLayoutElementDataItem& to, float t) {
    // Sizes use the limited value: from 100 to 200, t = 0.25 gives 125 and t = 1.5 gives 200. The
    // flag can test the raw t, because limiting never moves a value across 0.5. An unset -1 is
    // blended as a plain number, so -1 to 99 at 0.5 gives 49.
    const float s = Engine::Clamp01(t);
    const auto blend = [s](float a, float b) { return a + (b - a) * s; };
    return {t < 0.5f ? from.m_IgnoreLayout : to.m_IgnoreLayout,
            blend(from.m_MinWidth, to.m_MinWidth),
            blend(from.m_MinHeight, to.m_MinHeight),
            blend(from.m_PreferredWidth, to.m_PreferredWidth),
            blend(from.m_PreferredHeight, to.m_PreferredHeight),
            blend(from.m_FlexibleWidth, to.m_FlexibleWidth),
            blend(from.m_FlexibleHeight, to.m_FlexibleHeight)};
}

bool operator==(const UiLayoutElementDataItem& a, const UiLayoutElementDataItem& b) {
    return a.m_IgnoreLayout == b.m_IgnoreLayout && SameSize(a.m_MinWidth, b.m_MinWidth) &&
           SameSize(a.m_MinHeight, b.m_MinHeight) && SameSize(a.m_PreferredWidth, b.m_PreferredWidth) &&
           SameSize(a.m_PreferredHeight, b.m_PreferredHeight) && SameSize(a.m_FlexibleWidth, b.m_FlexibleWidth) &&
           SameSize(a.m_FlexibleHeight, b.m_FlexibleHeight);
}

bool uiLayoutElementData::IsEqual(const std::shared_ptr<UiLayoutElementDataItem>& x,
                                  const std::shared_ptr<UiLayoutElementDataItem>& y) const {
    // Settles the null cases first, because the next line dereferences both.
    if (!x || !y) return !x && !y;
    return *x == *y;
}

std::string uiLayoutElementData::ConvertToString() const {
    return WriteRecord(mValue);
}

bool uiLayoutElementData::ConvertFromString(std::string_view s) {
    // Follows the same path as the text style: a failed read returns before Set and leaves the
    // present settings.
    auto item = ReadRecord<UiLayoutElementDataItem>(s);
    if (!item) return false;
    Set(item);
    return true;
}

void uiLayoutElementData::ApplyLayout(Engine::LayoutElement* layoutElement) const {
    if (layoutElement && mValue) mValue->CopyToLayout(*layoutElement);
}

void uiLayoutElementData::LerpLayout(Engine::LayoutElement& layoutElement, const uiLayoutElementData& from,
                                     const uiLayoutElementData& to, float t) {
    // Stands in for a variable without settings: not ignored, with all sizes at -1. The element is
    // therefore written even when both are missing, whereas ApplyLayout would leave it alone.
    const UiLayoutElementDataItem none;
    UiLayoutElementDataItem::LerpLayout(layoutElement, from.Value() ? *from.Value() : none,
                                        to.Value() ? *to.Value() : none, t);
}

void ThemeColor::Describe(Engine::TypeBuilder<ThemeColor>& type) {
    type.Field("name", &ThemeColor::name).Field("color", &ThemeColor::color);
    Mark(type.Field("colorVariablesToApply", &ThemeColor::colorVariablesToApply), VornTools::VornArrayToolsAttribute{});
}

void ThemeColorVariable::Describe(Engine::TypeBuilder<ThemeColorVariable>& type) {
    Mark(type.Field("themeColors", &ThemeColorVariable::themeColors), VornTools::VornArrayToolsAttribute{});
    type.Operation("Apply", &ThemeColorVariable::Apply)
        .Operation("ApplyColors", &ThemeColorVariable::ApplyColors)
        .Operation("SetColors", &ThemeColorVariable::SetColors);
}

void ThemeColorVariable::Apply() {
    for (const ThemeColor& theme : themeColors) {
        // A copy, so every variable in the list gets the same colour even if a listener changes
        // the theme during the loop. Themes run in list order, so a variable listed under two of
        // them ends with the later colour.
        const Engine::Color color = theme.color.Value();
        for (const auto& variable : theme.colorVariablesToApply) {
            if (!variable) continue;
            variable->Set(color);
            // During play the default stays untouched, so a reset still returns to the colour set
            // in the designer.
            if (!IsPlaying()) variable->defaultValue = color;
        }
    }
}

void ThemeColorVariable::SetColors() {
    for (ThemeColor& theme : themeColors) {
        // The test for an empty list must come first, since front() on an empty vector is
        // undefined. When the first entry is empty, the theme keeps its colour and later entries
        // are not consulted.
        if (theme.colorVariablesToApply.empty() || !theme.colorVariablesToApply.front()) continue;
        const ColorVariable& first = *theme.colorVariablesToApply.front();
        // Mirrors Apply: the live value during play, otherwise the default, which Apply writes as
        // well.
        theme.color.SetValue(IsPlaying() ? first.Value() : first.defaultValue);
    }
}

ENGINE_REGISTER(TextSettingsData, uiLayoutElementData, ThemeColorVariable);

}  // namespace Morvane::DataType
