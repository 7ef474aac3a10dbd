#pragma once

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/scene/scene_object.h"
#include "foundation/data/references.h"

namespace Morvane::DataType {

/// An ordered list asset without duplicates that components share, such as the objects to switch on together or the
/// texts that are selected. Each call that changes it raises onChanged once. It keeps its items for the whole run:
/// nothing resets it. Items compare as their type does: texts by value, objects by identity.
template <class T>
class BaseSet : public Engine::DataAsset {
public:
    static void Describe(Engine::TypeBuilder<BaseSet>& type) {
        type.Field("DeveloperDescription", &BaseSet::DeveloperDescription)
            .Field("Items", &BaseSet::Items)
            .Operation("Add", Engine::Overload<const T&>(&BaseSet::Add))
            .Operation("Remove", Engine::Overload<const T&>(&BaseSet::Remove))
            .Operation("TriggerEvent", &BaseSet::TriggerEvent);
    }

    std::string DeveloperDescription;
    std::vector<T> Items;
    Engine::Event<> onChanged;

    void Add(const T& item) {
        if (Contains(item)) return;
        Items.push_back(item);
        TriggerEvent();
    }
    void Add(const std::vector<T>& list) { AddFunction(list, true); }
    /// Appends each element not yet in the set, so that one given twice comes once. True when one was appended.
    bool AddFunction(const std::vector<T>& list, bool _triggerEvent = true) {
        bool added = false;
        for (const T& item : list) {
            if (Contains(item)) continue;
            Items.push_back(item);
            added = true;
        }
        if (added && _triggerEvent) TriggerEvent();
        return added;
    }

    void Remove(const T& item) {
        if (RemoveOne(item)) TriggerEvent();
    }
    void Remove(const std::vector<T>& list) { RemoveFunction(list, true); }
    bool RemoveFunction(const std::vector<T>& list, bool _triggerEvent = true) {
        bool removed = false;
        for (const T& item : list) removed = RemoveOne(item) || removed;
        if (removed && _triggerEvent) TriggerEvent();
        return removed;
    }

    /// Removes, then adds, with one onChanged when either changed the set.
    void RemoveAndAdd(const std::vector<T>& thingsToRemove, const std::vector<T>& thingsToAdd) {
        const bool removed = RemoveFunction(thingsToRemove, false);
        const bool added = AddFunction(thingsToAdd, false);
        if (removed || added) TriggerEvent();
    }
    /// Adds, then removes, with one onChanged when either changed the set.
    void AddAndremove(const std::vector<T>& thingsToAdd, const std::vector<T>& thingsToRemove) {
        const bool added = AddFunction(thingsToAdd, false);
        const bool removed = RemoveFunction(thingsToRemove, false);
        if (removed || added) TriggerEvent();
    }

    bool Contains(const T& item) const { return std::ranges::find(Items, item) != Items.end(); }
    /// Throws std::out_of_range outside 0..Count-1.
    const T& operator[](int index) const { return Items.at(CheckedIndex(index)); }
    int Count() const { return static_cast<int>(Items.size()); }
    void TriggerEvent() { onChanged.Raise(); }

    auto begin() const { return Items.begin(); }
    auto end() const { return Items.end(); }

protected:
    void OnEnable() override { KeepLoaded(); }

private:
    bool RemoveOne(const T& item) {
        const auto found = std::ranges::find(Items, item);
        if (found == Items.end()) return false;
        Items.erase(found);
        return true;
    }

    static std::size_t CheckedIndex(int index) {
        if (index < 0) throw std::out_of_range("A set has no item at a negative index.");
        return static_cast<std::size_t>(index);
    }
};

class StringSet : public BaseSet<std::string> {};
class SceneObjectSet : public BaseSet<Engine::Handle<Engine::SceneObject>> {};
/// Materials that components share; it adds nothing to a set.
class MaterialSet : public BaseSet<Engine::Asset<Engine::DataAsset>> {};

/// The allowed texts of an enumeration that toggles, dropdowns and tests agree on. The chosen text lives elsewhere, in
/// a StringVariable. Every change of the list raises onChanged, even one that leaves it as it was.
class EnumVariable : public Engine::DataAsset {
public:
    static void Describe(Engine::TypeBuilder<EnumVariable>& type);

    std::vector<std::string> values;
    Engine::Event<EnumVariable&> onChanged;

    /// Whether a value matches `s`, by exact text or with letter case ignored, and as paths whose separators are
    /// alike when `compareAsPath` is set.
    bool IsValide(std::string_view s, bool caseSensitive = true, bool compareAsPath = false) const;
    /// Every "/" and "\" as the platform's separator.
    static std::string SanitizeAsPath(std::string_view p);
    /// The first index of `s`, or -1.
    int GetIndex(std::string_view s, bool caseSensitive = true) const;

    /// Throws std::out_of_range outside 0..Count-1.
    const std::string& operator[](int index) const;
    /// The indexer's write: an equal text changes nothing.
    void Set(int index, const std::string& t);
    /// Replaces and raises onChanged, always.
    void SetValue(int index, const std::string& s);

    void Add(const std::string& s);
    void AddRange(const std::vector<std::string>& texts);
    /// Raises onChanged even when `s` was not there.
    void Remove(const std::string& s);
    void RemoveAt(int index);
    void Replace(const std::vector<std::string>& texts);
    void Clear();
    std::vector<std::string> All() const { return values; }
    int Count() const { return static_cast<int>(values.size()); }
    void TriggerEvent() { onChanged.Raise(*this); }

private:
    std::size_t CheckedIndex(int index) const;
};

/// Several texts chosen from an enumeration. The chosen list may be shared with its owner, which then sees the choice
/// in its own list.
struct EnumFlag {
    static void Describe(Engine::TypeBuilder<EnumFlag>& type);

    Engine::Asset<EnumVariable> enumData;
    std::shared_ptr<std::vector<std::string>> selected = std::make_shared<std::vector<std::string>>();

    /// With letter case ignored unless `caseSensitive`.
    bool IsSelected(std::string_view s, bool caseSensitive = false) const;
};

/// One text chosen from an enumeration.
struct EnumState {
    static void Describe(Engine::TypeBuilder<EnumState>& type);

    Engine::Asset<EnumVariable> enumData;
    std::string value;
};

/// A node of the tree of data assets that the binding catalogue shows.
struct TreeData {
    static void Describe(Engine::TypeBuilder<TreeData>& type);

    std::string name;
    std::string path;
    int depth = 0;
};

/// The range and value of a slider, for the slider binding.
class SliderVariableFloat : public Engine::DataAsset {
public:
    static void Describe(Engine::TypeBuilder<SliderVariableFloat>& type);

    FloatReference minValue;
    FloatReference maxValue;
    FloatReference currentValue;
};

class SliderVariableInt : public Engine::DataAsset {
public:
    static void Describe(Engine::TypeBuilder<SliderVariableInt>& type);

    IntReference minValue;
    IntReference maxValue;
    IntReference currentValue;
};

}  // namespace Morvane::DataType
