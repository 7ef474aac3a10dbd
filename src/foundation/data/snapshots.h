#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "foundation/data/morvane_data.h"

namespace Morvane::Serialization {

/// Snapshots: one JSON object whose members are the items' own objects, each under the item's data key. A later
/// item with the key of an earlier one takes its place.
class SerializeTools {
public:
    static Engine::Json Serialize(const std::vector<const ISerializableData*>& list);
    /// Gives each item the member under its key, when there is one and it is not null. Every item is tried; the
    /// result is false when an item refused its member. Items without one do not count.
    static bool Deserialize(const std::vector<ISerializableData*>& list, const Engine::Json& root);
};

}  // namespace Morvane::Serialization

namespace Morvane::DataType {

/// A designer's list of data assets whose values are captured and restored together.
class SerializableDataSet : public Engine::DataAsset {
public:
    static void Describe(Engine::TypeBuilder<SerializableDataSet>& type);

    std::vector<Engine::Asset<AMorvaneData>> data;

    Engine::Json Serialize() const;
    /// Item `i`'s object; none outside the list.
    std::optional<Engine::Json> Serialize(int i) const;
    /// The object of the first item of that name; none when no item has it.
    std::optional<Engine::Json> Serialize(std::string_view dataName) const;

    bool Deserialize(const Engine::Json& root);
    bool Deserialize(int i, const Engine::Json& node);
    bool Deserialize(std::string_view dataName, const Engine::Json& node);
    /// Parses the text and restores from it when it is a JSON object; anything else changes nothing.
    void DeserializeText(std::string_view json);
    void Deserialize(const Engine::TextAsset& textAsset) { DeserializeText(textAsset.text); }

    /// Resets every item, in order; each raises its own onChanged.
    void ResetData();

private:
    std::vector<Serialization::ISerializableData*> Items() const;
};

/// A list of data assets to reset together.
class ResetDataSet : public Engine::DataAsset {
public:
    static void Describe(Engine::TypeBuilder<ResetDataSet>& type);

    std::vector<Engine::Asset<AMorvaneData>> data;

    void ResetToDefault();
};

/// Data assets that hold a dictionary, with the change events and snapshot form of variables:
/// {"name", "type", "values": {...}}. They start empty at every run.
template <class K, class V>
class BaseRuntimeDictionaryVariable : public AMorvaneData {
public:
    /// Throws std::out_of_range for a missing key.
    const V& operator[](const K& key) const { return mValue.at(key); }
    /// The indexer's write: nothing happens when the key holds an equal value.
    void Set(const K& key, const V& v) {
        const auto found = mValue.find(key);
        if (found == mValue.end() || !IsEqual(v, found->second)) SetValue(key, v);
    }
    bool HasKey(const K& key) const { return mValue.contains(key); }
    /// Adds or replaces, with an onChanged every time.
    void SetValue(const K& key, const V& v) {
        mValue.insert_or_assign(key, v);
        TriggerEvent();
    }
    void Add(const K& key, const V& v) { SetValue(key, v); }
    /// Raises onChanged whether or not the key was there.
    void RemoveKey(const K& key) {
        mValue.erase(key);
        TriggerEvent();
    }
    void ResetDefault() override {
        mValue.clear();
        TriggerEvent();
    }
    void OnDesignerEdit() override { ResetDefault(); }

    const std::map<K, V>& Entries() const { return mValue; }

    virtual bool IsEqual(const V& x, const V& y) const = 0;
    virtual Engine::Json ConvertDataToJson() const = 0;
    virtual bool ConvertDataFromJson(const Engine::Json& node) = 0;

protected:
    void OnEnable() override {
        KeepLoaded();
        ResetDefault();
    }

    std::map<K, V> mValue;
};

/// Names to floats, written as texts in the current culture.
class StringFloatDictionaryVariable : public BaseRuntimeDictionaryVariable<std::string, float> {
public:
    static void Describe(Engine::TypeBuilder<StringFloatDictionaryVariable>& type);

    Engine::Json Serialize() const override;
    /// Takes a node of this asset's name and class, and raises onChanged once whatever the entries gave.
    bool Deserialize(const Engine::Json& node) override;

    bool IsEqual(const float& x, const float& y) const override;
    Engine::Json ConvertDataToJson() const override;
    /// Replaces the entries with the members that read as numbers; false when one did not, or it is no object.
    bool ConvertDataFromJson(const Engine::Json& node) override;
};

}  // namespace Morvane::DataType

/// Captures and restores the values of a data set from designer events: a first-in-first-out history and named
/// slots, kept in memory while the component lives.
///
/// The names are as scenes call them: SaveToSlot restores a slot, RestoreSlot stores one, and Pop takes the oldest
/// snapshot.
class SerializedDataSetSaveBehaviour : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<SerializedDataSetSaveBehaviour>& type);

    Engine::Asset<Morvane::DataType::SerializableDataSet> data;

    std::deque<std::string> saveHistory;
    std::map<std::string, std::string, std::less<>> mSlot;

    void Push();
    void Pop();
    void Clear() { saveHistory.clear(); }
    void SaveToSlot(const std::string& slotName);
    void RestoreSlot(const std::string& slotName);
    void ClearSlot(const std::string& slotName);

private:
    void Restore(const std::string& snapshot);
};
