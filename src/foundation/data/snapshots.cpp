/*
 * Captures data assets as JSON and restores them from it. SerializableDataSet gathers pointers to
 * its assets and passes them to SerializeTools, which writes each item under its data key and
 * later matches members to items by the same key. SerializedDataSetSaveBehaviour stores that JSON
 * as text, in a queue or under a slot name, and parses it again on restore.
 * StringFloatDictionaryVariable is one such asset and has a node form of its own. Text that does
 * not parse to an object is dropped without an exception and changes nothing.
 */
#include "foundation/data/snapshots.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/text/numbers.h"
#include "foundation/data/json_members.h"
#include "foundation/markers/field_markers.h"

namespace Morvane::Serialization {

Engine::Json SerializeTools::Serialize(const std::vector<const ISerializableData*>& list) {
    Engine::Json root = Engine::Json::object();
    for (const ISerializableData* item : list) {
        if (item) root[item->DataKey()] = item->Serialize();
    }
    return root;
}

// A root that is no object gives true, because no item has refused anything.
bool SerializeTools::Deserialize(const std::vector<ISerializableData*>& list, const Engine::Json& root) {
    bool accepted = true;
    if (!root.is_object()) return accepted;
    for (ISerializableData* item : list) {
        if (!item) continue;
        const auto member = root.find(item->DataKey());
        // An item without a member keeps its present value, so a snapshot taken before the item
        // joined the list can still be restored.
        if (member == root.end() || member->is_null()) continue;
        // The call stands left of && so that it runs after an earlier refusal too. The other way
        // round, the first false would short-circuit and leave all later items unrestored.
        accepted = item->Deserialize(*member) && accepted;
    }
    return accepted;
}

}  // namespace Morvane::Serialization

namespace Morvane::DataType {
using Detail::Member;

void SerializableDataSet::Describe(Engine::TypeBuilder<SerializableDataSet>& type) {
    Mark(type.Field("data", &SerializableDataSet::data), VornTools::VornArrayToolsAttribute{});
    type.Operation("ResetData", &SerializableDataSet::ResetData)
        .Operation("Deserialize",
                   [](SerializableDataSet& self, const std::string& json) { self.DeserializeText(json); });
}

// Borrowed pointers, valid while the assets live. Entries are not filtered here, since
// SerializeTools skips null ones.
std::vector<Serialization::ISerializableData*> SerializableDataSet::Items() const {
    std::vector<Serialization::ISerializableData*> items;
    for (const auto& asset : data) items.push_back(asset.Get());
    return items;
}

Engine::Json SerializableDataSet::Serialize() const {
    // Built here instead of through Items(), because a vector of pointers to non-const does not
    // convert to a vector of pointers to const.
    std::vector<const Serialization::ISerializableData*> items;
    for (const auto& asset : data) items.push_back(asset.Get());
    return Serialization::SerializeTools::Serialize(items);
}

std::optional<Engine::Json> SerializableDataSet::Serialize(int i) const {
    // The bounds must be tested before data[i] is read. With two entries, -1 and 2 give nothing,
    // and so does an empty entry at 0 or 1.
    if (i < 0 || i >= static_cast<int>(data.size()) || !data[i]) return std::nullopt;
    return data[i]->Serialize();
}

// Matches the asset's name, while the snapshot of the whole set is keyed by DataKey().
std::optional<Engine::Json> SerializableDataSet::Serialize(std::string_view dataName) const {
    for (const auto& asset : data) {
        if (asset && asset->Name() == dataName) return asset->Serialize();
    }
    return std::nullopt;
}

bool SerializableDataSet::Deserialize(const Engine::Json& root) {
    return Serialization::SerializeTools::Deserialize(Items(), root);
}

bool SerializableDataSet::Deserialize(int i, const Engine::Json& node) {
    // False means either that there is no such item or that the item refused the node.
    if (i < 0 || i >= static_cast<int>(data.size()) || !data[i]) return false;
    return data[i]->Deserialize(node);
}

bool SerializableDataSet::Deserialize(std::string_view dataName, const Engine::Json& node) {
    for (const auto& asset : data) {
        // The first match decides: when it refuses the node, a later asset of the same name is not
        // tried.
        if (asset && asset->Name() == dataName) return asset->Deserialize(node);
    }
    return false;
}

void SerializableDataSet::DeserializeText(std::string_view json) {
    // With exceptions switched off, malformed text gives a discarded value, which is no object and
    // so fails the next test.
    const Engine::Json root = Engine::Json::parse(json, nullptr, false);
    if (root.is_object()) Deserialize(root);
}

void SerializableDataSet::ResetData() {
    for (const auto& asset : data) {
        if (asset) asset->ResetDefault();
    }
}

void ResetDataSet::Describe(Engine::TypeBuilder<ResetDataSet>& type) {
    Mark(type.Field("data", &ResetDataSet::data), VornTools::VornArrayToolsAttribute{});
    type.Operation("ResetToDefault", &ResetDataSet::ResetToDefault);
}

void ResetDataSet::ResetToDefault() {
    for (const auto& asset : data) {
        if (asset) asset->ResetDefault();
    }
}

void StringFloatDictionaryVariable::Describe(Engine::TypeBuilder<StringFloatDictionaryVariable>& type) {
    // A lambda, because RemoveKey belongs to the template base and its member pointer would have
    // that base's type.
    type.Base<AMorvaneData>().Operation(
        "RemoveKey", [](StringFloatDictionaryVariable& self, const std::string& key) { self.RemoveKey(key); });
}

Engine::Json StringFloatDictionaryVariable::Serialize() const {
    Engine::Json node = Engine::Json::object();
    node["name"] = Name();
    node["type"] = TypeName();
    node["values"] = ConvertDataToJson();
    return node;
}

bool StringFloatDictionaryVariable::Deserialize(const Engine::Json& node) {
    // Both refusals come before any change, so a node meant for another asset leaves the entries
    // alone and raises nothing.
    if (!Detail::NamesThis(node, *this)) return false;
    const Engine::Json* values = Member(node, "values");
    if (!values) return false;
    // The old entries are gone even when this gives false, which is why the event follows in
    // either case.
    const bool result = ConvertDataFromJson(*values);
    TriggerEvent();
    return result;
}

// NaN differs from itself under ==, so without the second test Set would raise onChanged each time
// NaN is written over NaN.
bool StringFloatDictionaryVariable::IsEqual(const float& x, const float& y) const {
    return x == y || (std::isnan(x) && std::isnan(y));
}

Engine::Json StringFloatDictionaryVariable::ConvertDataToJson() const {
    Engine::Json node = Engine::Json::object();
    // Values go in as texts, and ConvertDataFromJson takes nothing but texts, so the two must
    // change together.
    for (const auto& [key, value] : mValue) node[key] = Engine::FormatNumber(value, "G");
    return node;
}

bool StringFloatDictionaryVariable::ConvertDataFromJson(const Engine::Json& node) {
    mValue.clear();
    if (!node.is_object()) return false;
    bool all = true;
    for (const auto& [key, member] : node.items()) {
        // A bare JSON number is refused too: {"a": "3", "b": 2} keeps a, drops b and gives false.
        const auto parsed = member.is_string() ? Engine::ParseFloat(member.get<std::string>()) : std::nullopt;
        if (parsed) {
            mValue.insert_or_assign(key, *parsed);
        } else {
            all = false;
        }
    }
    return all;
}

ENGINE_REGISTER(SerializableDataSet, ResetDataSet, StringFloatDictionaryVariable);

}  // namespace Morvane::DataType

void SerializedDataSetSaveBehaviour::Describe(Engine::TypeBuilder<SerializedDataSetSaveBehaviour>& type) {
    type.Field("data", &SerializedDataSetSaveBehaviour::data)
        .Operation("Push", &SerializedDataSetSaveBehaviour::Push)
        .Operation("Pop", &SerializedDataSetSaveBehaviour::Pop)
        .Operation("Clear", &SerializedDataSetSaveBehaviour::Clear)
        .Operation("SaveToSlot", &SerializedDataSetSaveBehaviour::SaveToSlot)
        .Operation("RestoreSlot", &SerializedDataSetSaveBehaviour::RestoreSlot)
        .Operation("ClearSlot", &SerializedDataSetSaveBehaviour::ClearSlot);
}

void SerializedDataSetSaveBehaviour::Push() {
    if (data) saveHistory.push_back(data->Serialize().dump());
}

void SerializedDataSetSaveBehaviour::Pop() {
    if (saveHistory.empty()) return;
    // The text is moved out before pop_front destroys its element. The entry also leaves the queue
    // before the restore raises events, so a listener that calls Push or Clear finds the queue in
    // order. After pushing A and then B, the first Pop restores A and leaves B.
    const std::string oldest = std::move(saveHistory.front());
    saveHistory.pop_front();
    Restore(oldest);
}

void SerializedDataSetSaveBehaviour::SaveToSlot(const std::string& slotName) {
    const auto slot = mSlot.find(slotName);
    if (slot == mSlot.end()) {
        Engine::Log::Warning("Slot does not exits : " + slotName);
        return;
    }
    // The slot keeps its text, so it can be restored again, unlike an entry taken by Pop.
    Restore(slot->second);
}

void SerializedDataSetSaveBehaviour::RestoreSlot(const std::string& slotName) {
    // Replaces the slot's earlier snapshot. Without a data set, the slot stays as it was.
    if (data) mSlot.insert_or_assign(slotName, data->Serialize().dump());
}

void SerializedDataSetSaveBehaviour::ClearSlot(const std::string& slotName) {
    if (mSlot.erase(slotName) == 0) Engine::Log::Warning("Slot does not exits : " + slotName);
}

// The text is not used after parsing, so a listener may clear or overwrite its slot during the
// restore. Items that accept their member stay restored even when another refuses.
void SerializedDataSetSaveBehaviour::Restore(const std::string& snapshot) {
    if (!data) return;
    const Engine::Json root = Engine::Json::parse(snapshot, nullptr, false);
    if (root.is_object()) data->Deserialize(root);
}

ENGINE_REGISTER(SerializedDataSetSaveBehaviour);
