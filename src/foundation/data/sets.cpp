/*
 * Keeps lists of texts as shared assets, compares texts against them, and describes the related
 * selection, tree and slider types. Changes to an EnumVariable end in TriggerEvent, so onChanged
 * subscribers see the list already updated. Lookups in EnumVariable and EnumFlag share Matches,
 * which decides how case and path separators count.
 */
#include "foundation/data/sets.h"

#include <filesystem>

#include "engine/text/culture.h"
#include "foundation/markers/field_markers.h"

namespace Morvane::DataType {
namespace {

bool Matches(std::string_view value, std::string_view s, bool caseSensitive, bool compareAsPath) {
    // The plain comparison needs no copies; the other modes work on altered copies and leave the
    // stored text as it is.
    if (caseSensitive && !compareAsPath) return value == s;
    std::string a(value);
    std::string b(s);
    if (!caseSensitive) {
        // One culture object lowers both texts, so they are folded by the same rules.
        const Engine::Culture culture = Engine::Culture::Current();
        a = culture.ToLower(a);
        b = culture.ToLower(b);
    }
    // With this on and case ignored, "Menu/Main" equals "menu\main", since both slashes turn into
    // the same separator.
    if (compareAsPath) {
        a = EnumVariable::SanitizeAsPath(a);
        b = EnumVariable::SanitizeAsPath(b);
    }
    return a == b;
}

}  // namespace

void EnumVariable::Describe(Engine::TypeBuilder<EnumVariable>& type) {
    Mark(type.Field("values", &EnumVariable::values), VornTools::VornArrayToolsAttribute{});
    type.Operation("Add", &EnumVariable::Add)
        .Operation("Remove", &EnumVariable::Remove)
        .Operation("RemoveAt", &EnumVariable::RemoveAt)
        .Operation("Clear", &EnumVariable::Clear)
        .Operation("TriggerEvent", &EnumVariable::TriggerEvent);
}

bool EnumVariable::IsValide(std::string_view s, bool caseSensitive, bool compareAsPath) const {
    return std::ranges::any_of(values,
                               [&](const std::string& v) { return Matches(v, s, caseSensitive, compareAsPath); });
}

std::string EnumVariable::SanitizeAsPath(std::string_view p) {
    const char separator = static_cast<char>(std::filesystem::path::preferred_separator);
    std::string path(p);
    // Characters are replaced one for one, so a doubled separator stays doubled and the length
    // does not change.
    std::ranges::replace_if(path, [](char c) { return c == '/' || c == '\\'; }, separator);
    return path;
}

// Gives the first match, or -1 when there is none. Separators count as ordinary characters here,
// so "a/b" does not find "a\b".
int EnumVariable::GetIndex(std::string_view s, bool caseSensitive) const {
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (Matches(values[i], s, caseSensitive, false)) return static_cast<int>(i);
    }
    return -1;
}

std::size_t EnumVariable::CheckedIndex(int index) const {
    // The check is made on the signed index, before the cast would turn -1 into a huge position.
    if (index < 0 || index >= Count()) {
        throw std::out_of_range(fmt::format("{} has no value at index {}: it has {}.", Name(), index, Count()));
    }
    return static_cast<std::size_t>(index);
}

const std::string& EnumVariable::operator[](int index) const {
    return values[CheckedIndex(index)];
}

void EnumVariable::Set(int index, const std::string& t) {
    // Writing an equal text raises no event, whereas SetValue raises one regardless. In both, a
    // bad index throws before anything changes.
    if (values[CheckedIndex(index)] != t) SetValue(index, t);
}

void EnumVariable::SetValue(int index, const std::string& s) {
    values[CheckedIndex(index)] = s;
    TriggerEvent();
}

void EnumVariable::Add(const std::string& s) {
    values.push_back(s);
    TriggerEvent();
}

void EnumVariable::AddRange(const std::vector<std::string>& texts) {
    // However many texts are added, even none, listeners hear a single event.
    values.insert(values.end(), texts.begin(), texts.end());
    TriggerEvent();
}

void EnumVariable::Remove(const std::string& s) {
    // Matches exactly and takes out the first occurrence alone: removing "a" from "a", "b", "a"
    // leaves "b", "a". The event is raised even when nothing was found.
    const auto found = std::ranges::find(values, s);
    if (found != values.end()) values.erase(found);
    TriggerEvent();
}

void EnumVariable::RemoveAt(int index) {
    values.erase(values.begin() + static_cast<std::ptrdiff_t>(CheckedIndex(index)));
    TriggerEvent();
}

void EnumVariable::Replace(const std::vector<std::string>& texts) {
    // Swaps the whole list under one event, where Clear followed by AddRange would raise two and
    // show listeners an empty list in between.
    values = texts;
    TriggerEvent();
}

void EnumVariable::Clear() {
    values.clear();
    TriggerEvent();
}

void EnumFlag::Describe(Engine::TypeBuilder<EnumFlag>& type) {
    type.Field("enumData", &EnumFlag::enumData)
        .Property(
            "selected",
            [](const EnumFlag& flag) { return flag.selected ? *flag.selected : std::vector<std::string>(); },
            [](EnumFlag& flag, const std::vector<std::string>& chosen) {
                // Installs a new list instead of editing the old one, so anyone else holding the
                // previous pointer keeps the earlier choices.
                flag.selected = std::make_shared<std::vector<std::string>>(chosen);
            });
}

bool EnumFlag::IsSelected(std::string_view s, bool caseSensitive) const {
    // No list at all counts as nothing selected, just as the property reads it as an empty list.
    if (!selected) return false;
    return std::ranges::any_of(*selected, [&](const std::string& v) { return Matches(v, s, caseSensitive, false); });
}

void EnumState::Describe(Engine::TypeBuilder<EnumState>& type) {
    type.Field("enumData", &EnumState::enumData).Field("value", &EnumState::value);
}

void TreeData::Describe(Engine::TypeBuilder<TreeData>& type) {
    type.Field("name", &TreeData::name).Field("path", &TreeData::path).Field("depth", &TreeData::depth);
}

void SliderVariableFloat::Describe(Engine::TypeBuilder<SliderVariableFloat>& type) {
    type.Field("minValue", &SliderVariableFloat::minValue)
        .Field("maxValue", &SliderVariableFloat::maxValue)
        .Field("currentValue", &SliderVariableFloat::currentValue);
}

void SliderVariableInt::Describe(Engine::TypeBuilder<SliderVariableInt>& type) {
    type.Field("minValue", &SliderVariableInt::minValue)
        .Field("maxValue", &SliderVariableInt::maxValue)
        .Field("currentValue", &SliderVariableInt::currentValue);
}

ENGINE_REGISTER(StringSet, SceneObjectSet, MaterialSet, EnumVariable, SliderVariableFloat, SliderVariableInt);

}  // namespace Morvane::DataType
