/*
 * Turns a JSON text into a list of named records with coordinates and extra values, all kept as
 * text. OpenDataSO::Convert parses the source and passes each child of the root to the converter;
 * JsonOpenDataConverter fills a record by following one key path for each value through
 * GetJsonValue. A path that leads nowhere gives an empty text and does not reject the record.
 */
#include "maps/analyses/open_data.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "engine/core/error.h"
#include "engine/core/log.h"

using namespace Engine;

void OpenData::OpenDataPayload::Describe(TypeBuilder<OpenDataPayload>& type) {
    type.Field("key", &OpenDataPayload::key).Field("value", &OpenDataPayload::value);
}

void OpenData::Describe(TypeBuilder<OpenData>& type) {
    type.Field("name", &OpenData::name)
        .Field("coordLat", &OpenData::coordLat)
        .Field("coordLon", &OpenData::coordLon)
        .Field("payloads", &OpenData::payloads);
}

void OpenData::SetNode(const Json& /*node*/) {}

// The first entry with the key wins. The pointer leads into payloads and holds only until that
// list changes.
const std::string* OpenData::Payload(std::string_view key) const {
    for (const OpenDataPayload& payload : payloads) {
        if (payload.key == key) return &payload.value;
    }
    return nullptr;
}

void AOpenDataConverterSO::Describe(TypeBuilder<AOpenDataConverterSO>& /*type*/) {}

void JsonOpenDataConverter::JsonOpenDataPayload::Describe(TypeBuilder<JsonOpenDataPayload>& type) {
    type.Field("name", &JsonOpenDataPayload::name).Field("key", &JsonOpenDataPayload::key);
}

void JsonOpenDataConverter::Describe(TypeBuilder<JsonOpenDataConverter>& type) {
    type.Base<AOpenDataConverterSO>()
        .Field("keySeparator", &JsonOpenDataConverter::keySeparator)
        .Field("nameKey", &JsonOpenDataConverter::nameKey)
        .Field("latKey", &JsonOpenDataConverter::latKey)
        .Field("lonKey", &JsonOpenDataConverter::lonKey)
        .Field("payloads", &JsonOpenDataConverter::payloads);
}

namespace {

/// What a node reads as when text is wanted: a string as it is, a number or a truth as written, anything else as
/// nothing.
std::string TextValue(const Json& node) {
    if (node.is_string()) return node.get<std::string>();
    if (node.is_number() || node.is_boolean()) return node.dump();
    return {};
}

// The whole segment must be a number: "12" gives 12, while "12a", or a number too large for int,
// gives nothing and is then taken as a member name. "-1" does parse, so the caller has to check
// the sign.
std::optional<int> IndexOf(std::string_view segment) {
    int index = 0;
    const auto [end, failure] = std::from_chars(segment.data(), segment.data() + segment.size(), index);
    if (failure != std::errc() || end != segment.data() + segment.size()) return std::nullopt;
    return index;
}

}  // namespace

std::string JsonOpenDataConverter::GetJsonValue(const Json& node, std::string_view key,
                                                std::string_view defaultValue) const {
    std::vector<std::string_view> segments;
    const std::string_view separator = keySeparator.empty() ? std::string_view(".") : std::string_view(keySeparator);
    // find returns npos after the last separator, which min turns into the key's end; the next
    // start then lies beyond the key and ends the loop. Empty segments are dropped, so "a..b"
    // reads like "a.b".
    for (std::size_t start = 0; start <= key.size();) {
        const std::size_t end = std::min(key.find(separator, start), key.size());
        if (end > start) segments.push_back(key.substr(start, end - start));
        start = end + separator.size();
    }

    const Json* at = &node;
    // The default stands only for a failure at the first segment, as it is emptied after each
    // step. For "address.city" with default "?", a node without address gives "?", but an address
    // without city gives an empty text.
    std::string_view fallback = defaultValue;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const bool last = i + 1 == segments.size();
        // A numeric segment is always a position, even in an object: "0" takes its first member,
        // not one named "0".
        if (const auto index = IndexOf(segments[i])) {
            // Lists by position, and objects by the position of their members.
            const bool container = at->is_array() || at->is_object();
            if (*index < 0 || !container || static_cast<std::size_t>(*index) >= at->size()) {
                return std::string(fallback);
            }
            at = at->is_array() ? &(*at)[static_cast<std::size_t>(*index)] : &std::next(at->begin(), *index).value();
            if (last) return TextValue(*at);
        } else {
            const std::string member(segments[i]);
            // Checked before the access below, because operator[] on a const object is undefined
            // for a missing member.
            if (!at->is_object() || !at->contains(member)) return std::string(fallback);
            at = &(*at)[member];
            // A list reached by name comes back as its JSON text, while an object at the end of a
            // path gives an empty text.
            if (last) return at->is_array() ? at->dump() : TextValue(*at);
        }
        fallback = {};
    }
    return std::string(fallback);
}

std::optional<OpenData> JsonOpenDataConverter::Convert(const Json& node) const {
    if (nameKey.empty()) {
        Log::Error("[JsonOpenDataConverter] {} has no nameKey: give the key path of the records' names", Path());
        return std::nullopt;
    }
    OpenData data;
    data.name = GetJsonValue(node, nameKey, "");
    if (!latKey.empty()) data.coordLat = GetJsonValue(node, latKey, "");
    if (!lonKey.empty()) data.coordLon = GetJsonValue(node, lonKey, "");
    for (const JsonOpenDataPayload& payload : payloads) {
        // The configured name becomes the entry's key, which OpenData::Payload searches for. A
        // value not found is added as empty text, so all records carry the same entries.
        data.payloads.push_back({payload.name, GetJsonValue(node, payload.key, "")});
    }
    return data;
}

// ------------------------------------------------------------------------------------------------------------------

void OpenDataSO::Interpreter::Describe(TypeBuilder<Interpreter>& type) {
    type.Field("keyIN", &Interpreter::keyIN).Field("keyOUT", &Interpreter::keyOUT);
}

void OpenDataSO::Describe(TypeBuilder<OpenDataSO>& type) {
    type.Field("IN", &OpenDataSO::IN)
        .Field("converter", &OpenDataSO::converter)
        .Field("datas", &OpenDataSO::datas)
        .Operation("Convert", [](OpenDataSO& self) { self.Convert(); });
}

void OpenDataSO::Convert() {
    if (!IN || !converter) {
        Log::Error("[OpenDataSO] {} needs its source text (IN) and a converter", Path());
        return;
    }
    Json root;
    try {
        root = ParseJson(IN->text, IN->Path());
    } catch (const Error& failure) {
        Log::Error("[OpenDataSO] {}", failure.what());
        return;
    }
    // Collected aside, so the early returns above leave the earlier datas untouched.
    std::vector<OpenData> made;
    // Iterating over a plain value such as a string would yield that value itself as one child, so
    // only containers are walked. For an object the children are its member values; their names
    // are not kept.
    if (root.is_object() || root.is_array()) {
        for (const Json& child : root) {
            if (auto data = converter->Convert(child)) made.push_back(std::move(*data));
        }
    }
    datas = std::move(made);
}

ENGINE_REGISTER(AOpenDataConverterSO, JsonOpenDataConverter, OpenDataSO, AOpenDataInterpreter);
