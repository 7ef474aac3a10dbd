#include "maps/osm/osm_data.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <limits>
#include <nlohmann/json.hpp>
#include <ranges>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "engine/core/log.h"
#include "engine/text/numbers.h"

void MatrixInfo::Describe(Engine::TypeBuilder<MatrixInfo>& type) {
    type.Field("coord", &MatrixInfo::coord)
        .Field("distance", &MatrixInfo::distance)
        .Field("duration", &MatrixInfo::duration)
        .Field("coordPathArray", &MatrixInfo::coordPathArray);
}

namespace VornTools::OSM::OverPassApi {

using Engine::Json;

namespace {

std::string Text(const Json& json, std::string_view key) {
    const auto found = json.find(key);
    if (found == json.end()) return {};
    if (found->is_string()) return found->get<std::string>();
    if (found->is_null()) return {};
    return found->dump();
}

/// Identifiers are written as unsigned decimal texts; plain numbers are taken too.
std::optional<std::uint64_t> ParseId(const Json& json, std::string_view key) {
    const auto found = json.find(key);
    if (found == json.end()) return std::nullopt;
    if (found->is_number_unsigned()) return found->get<std::uint64_t>();
    if (!found->is_string()) return std::nullopt;
    const std::string text = found->get<std::string>();
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool ReadId(const Json& json, std::string_view key, std::uint64_t& into) {
    const auto id = ParseId(json, key);
    if (!id) {
        Engine::Log::Error("Map data: \"{}\" must be an unsigned decimal number, not {}", key,
                           json.contains(key) ? json.at(key).dump() : std::string("nothing"));
        return false;
    }
    into = *id;
    return true;
}

/// Coordinates are written with a full stop and as many digits as reading back the same float takes; either decimal
/// mark is read, so a file written under another culture keeps its places.
std::string CoordText(float value) {
    return Engine::FormatExactly(value);
}

float ParseCoord(const Json& json, std::string_view key) {
    const auto found = json.find(key);
    if (found == json.end()) return 0;
    if (found->is_number()) return found->get<float>();
    if (!found->is_string()) return 0;
    std::string text = found->get<std::string>();
    std::ranges::replace(text, ',', '.');
    const char* begin = text.data();
    if (!text.empty() && text.front() == '+') ++begin;
    float value = 0;
    const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

const Json& ArrayOrEmpty(const Json& json, std::string_view key) {
    static const Json empty = Json::array();
    const auto found = json.find(key);
    return found != json.end() && found->is_array() ? *found : empty;
}

std::string_view MemberTypeText(OsmMember::OsmMemberType type) {
    switch (type) {
        case OsmMember::OsmMemberType::node:
            return "node";
        case OsmMember::OsmMemberType::way:
            return "way";
        case OsmMember::OsmMemberType::relation:
            return "relation";
    }
    return {};
}

/// The held objects are never listed too, so the two lists join without a search.
template <class List>
List Joined(const List& listed, const List& held) {
    List all;
    all.reserve(listed.size() + held.size());
    all.insert(all.end(), listed.begin(), listed.end());
    all.insert(all.end(), held.begin(), held.end());
    return all;
}

}  // namespace

Json OsmTag::GetJson() const {
    return Json{{"k", key}, {"v", value}};
}

void OsmTag::SetJson(const Json& json) {
    key = Text(json, "k");
    value = Text(json, "v");
}

void OsmTag::Describe(Engine::TypeBuilder<OsmTag>& type) {
    type.Field("key", &OsmTag::key).Field("value", &OsmTag::value);
}

Json OsmNodeRef::GetJson() const {
    return Json{{"ref", std::to_string(refId)}};
}

bool OsmNodeRef::SetJson(const Json& json) {
    return ReadId(json, "ref", refId);
}

void OsmNodeRef::Describe(Engine::TypeBuilder<OsmNodeRef>& type) {
    type.Field("refId", &OsmNodeRef::refId);
}

const OsmTag* OsmResponseObject::GetTag(std::string_view key) const {
    const auto found = std::ranges::find(tags, key, &OsmTag::key);
    return found == tags.end() ? nullptr : &*found;
}

std::string OsmResponseObject::GetTagValue(std::string_view key) const {
    const OsmTag* tag = GetTag(key);
    return tag ? tag->value : std::string();
}

Json OsmResponseObject::GetJson() const {
    Json json = Json::object();
    json["id"] = std::to_string(id);
    Json list = Json::array();
    for (const OsmTag& tag : tags) list.push_back(tag.GetJson());
    json["tags"] = std::move(list);
    return json;
}

bool OsmResponseObject::SetJson(const Json& json) {
    if (!ReadId(json, "id", id)) return false;
    for (const Json& entry : ArrayOrEmpty(json, "tags")) tags.emplace_back().SetJson(entry);
    return true;
}

void OsmResponseObject::Describe(Engine::TypeBuilder<OsmResponseObject>& type) {
    type.Field("id", &OsmResponseObject::id).Field("tags", &OsmResponseObject::tags);
}

Json OsmNode::GetJson() const {
    Json json = OsmResponseObject::GetJson();
    json["lat"] = CoordText(latitude);
    json["lon"] = CoordText(longitude);
    return json;
}

bool OsmNode::SetJson(const Json& json) {
    if (!OsmResponseObject::SetJson(json)) return false;
    latitude = ParseCoord(json, "lat");
    longitude = ParseCoord(json, "lon");
    return true;
}

void OsmNode::Describe(Engine::TypeBuilder<OsmNode>& type) {
    type.Base<OsmResponseObject>()
        .Field("latitude", &OsmNode::latitude)
        .Field("longitude", &OsmNode::longitude)
        .Field("matrixInfo", &OsmNode::matrixInfo);
}

void OsmWay::InitNodesRef(const NodeList& list) {
    for (const OsmNodeRef& ref : refIds) {
        const auto found = std::ranges::find_if(list, [&](const auto& node) { return node->id == ref.refId; });
        if (found != list.end()) nodes.push_back(*found);
    }
}

bool OsmWay::HasNode(const OsmNode& node) const {
    return std::ranges::any_of(refIds, [&](const OsmNodeRef& ref) { return ref.refId == node.id; });
}

bool OsmWay::GetCoordBounds(float& minLat, float& maxLat, float& minLon, float& maxLon) const {
    if (nodes.empty()) return false;
    minLat = minLon = std::numeric_limits<float>::max();
    maxLat = maxLon = std::numeric_limits<float>::lowest();
    for (const auto& node : nodes) {
        minLat = std::min(minLat, node->latitude);
        maxLat = std::max(maxLat, node->latitude);
        minLon = std::min(minLon, node->longitude);
        maxLon = std::max(maxLon, node->longitude);
    }
    return true;
}

GPS::GpsBox OsmWay::GetBox() const {
    float minLat = 0, maxLat = 0, minLon = 0, maxLon = 0;
    GetCoordBounds(minLat, maxLat, minLon, maxLon);
    return GPS::GpsBox(maxLat, minLon, minLat, maxLon);
}

void OsmWay::GetCoordBoundsCenter(float& lat, float& lon) const {
    float minLat = 0, maxLat = 0, minLon = 0, maxLon = 0;
    GetCoordBounds(minLat, maxLat, minLon, maxLon);
    lat = (minLat + maxLat) * 0.5f;
    lon = (minLon + maxLon) * 0.5f;
}

std::vector<Engine::Vec2> OsmWay::GetNormalisedPointList(bool invertXY) const {
    float minLat = 0, maxLat = 0, minLon = 0, maxLon = 0;
    std::vector<Engine::Vec2> points;
    if (!GetCoordBounds(minLat, maxLat, minLon, maxLon)) return points;
    auto fraction = [](float value, float low, float high) { return high > low ? (value - low) / (high - low) : 0.5f; };
    points.reserve(nodes.size());
    for (const auto& node : nodes) {
        const Engine::Vec2 p(fraction(node->latitude, minLat, maxLat), fraction(node->longitude, minLon, maxLon));
        points.push_back(invertXY ? Engine::Vec2(p.y, p.x) : p);
    }
    return points;
}

bool OsmWay::IsLooping() const {
    return refIds.size() > 1 && refIds.front().refId == refIds.back().refId;
}

Json OsmWay::GetJson() const {
    Json json = OsmResponseObject::GetJson();
    Json list = Json::array();
    for (const OsmNodeRef& ref : refIds) list.push_back(ref.GetJson());
    json["nd"] = std::move(list);
    return json;
}

bool OsmWay::SetJson(const Json& json) {
    if (!OsmResponseObject::SetJson(json)) return false;
    for (const Json& entry : ArrayOrEmpty(json, "nd")) {
        if (!refIds.emplace_back().SetJson(entry)) {
            refIds.pop_back();
            return false;
        }
    }
    return true;
}

void OsmWay::Describe(Engine::TypeBuilder<OsmWay>& type) {
    type.Base<OsmResponseObject>().Field("refIds", &OsmWay::refIds);
}

Json OsmMember::GetJson() const {
    Json json = Json::object();
    const std::string_view kind = MemberTypeText(memberType);
    if (!kind.empty()) json["type"] = kind;
    json["ref"] = std::to_string(refId);
    json["role"] = role;
    return json;
}

bool OsmMember::SetJson(const Json& json) {
    const std::string kind = Text(json, "type");
    memberType = kind == "way"        ? OsmMemberType::way
                 : kind == "relation" ? OsmMemberType::relation
                                      : OsmMemberType::node;
    role = Text(json, "role");
    return ReadId(json, "ref", refId);
}

void OsmMember::Describe(Engine::TypeBuilder<OsmMember>& type) {
    type.Field("memberType", &OsmMember::memberType).Field("refId", &OsmMember::refId).Field("role", &OsmMember::role);
}

void OsmRelation::InitRef(const NodeList& nodeList, const WayList& wayList) {
    for (OsmMember& member : members) {
        if (member.memberType == OsmMember::OsmMemberType::node) {
            const auto found = std::ranges::find_if(nodeList, [&](const auto& n) { return n->id == member.refId; });
            if (found != nodeList.end()) member.refObj = *found;
        } else {
            // A relation member is looked for among the ways, as the stored layers expect.
            const auto found = std::ranges::find_if(wayList, [&](const auto& w) { return w->id == member.refId; });
            if (found != wayList.end()) member.refObj = *found;
        }
    }
}

bool OsmRelation::GetCoordBounds(float& minLat, float& maxLat, float& minLon, float& maxLon) const {
    bool any = false;
    for (const OsmMember& member : members) {
        float lat = 0, lon = 0;
        if (member.memberType == OsmMember::OsmMemberType::node) {
            const auto* node = dynamic_cast<const OsmNode*>(member.refObj.get());
            if (!node) continue;
            lat = node->latitude;
            lon = node->longitude;
        } else if (member.memberType == OsmMember::OsmMemberType::way) {
            const auto* way = dynamic_cast<const OsmWay*>(member.refObj.get());
            if (!way || way->nodes.empty()) continue;
            way->GetCoordBoundsCenter(lat, lon);
        } else {
            continue;
        }
        if (!any) {
            minLat = maxLat = lat;
            minLon = maxLon = lon;
            any = true;
        } else {
            minLat = std::min(minLat, lat);
            maxLat = std::max(maxLat, lat);
            minLon = std::min(minLon, lon);
            maxLon = std::max(maxLon, lon);
        }
    }
    return any;
}

bool OsmRelation::GetCoordBoundsCenter(float& lat, float& lon) const {
    float minLat = 0, maxLat = 0, minLon = 0, maxLon = 0;
    if (!GetCoordBounds(minLat, maxLat, minLon, maxLon)) return false;
    lat = (minLat + maxLat) * 0.5f;
    lon = (minLon + maxLon) * 0.5f;
    return true;
}

Json OsmRelation::GetJson() const {
    Json json = OsmResponseObject::GetJson();
    Json list = Json::array();
    for (const OsmMember& member : members) list.push_back(member.GetJson());
    json["members"] = std::move(list);
    return json;
}

bool OsmRelation::SetJson(const Json& json) {
    if (!OsmResponseObject::SetJson(json)) return false;
    for (const Json& entry : ArrayOrEmpty(json, "members")) {
        if (!members.emplace_back().SetJson(entry)) {
            members.pop_back();
            return false;
        }
    }
    return true;
}

void OsmRelation::Describe(Engine::TypeBuilder<OsmRelation>& type) {
    type.Base<OsmResponseObject>().Field("members", &OsmRelation::members);
}

namespace {

/// Positions in a list by identifier, the first of an identifier kept: an open table in one block of memory, so
/// that a large data set costs one cache miss a look-up.
class IdIndex {
public:
    template <class List>
    explicit IdIndex(const List& list) {
        std::size_t capacity = 16;
        while (capacity < list.size() * 2) capacity *= 2;
        slots.assign(capacity, Slot{});
        mask = capacity - 1;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::uint64_t id = list[i]->id;
            for (std::size_t at = Hash(id) & mask;; at = (at + 1) & mask) {
                if (slots[at].position == 0) {
                    slots[at] = {id, static_cast<std::uint32_t>(i + 1)};
                    break;
                }
                if (slots[at].id == id) break;
            }
        }
    }
    /// Nothing for an unknown identifier.
    std::optional<std::size_t> Find(std::uint64_t id) const {
        for (std::size_t at = Hash(id) & mask;; at = (at + 1) & mask) {
            if (slots[at].position == 0) return std::nullopt;
            if (slots[at].id == id) return slots[at].position - 1;
        }
    }

private:
    struct Slot {
        std::uint64_t id = 0;
        std::uint32_t position = 0;  ///< One more than the position; 0 for a free slot.
    };
    static std::size_t Hash(std::uint64_t id) { return static_cast<std::size_t>((id * 0x9E3779B97F4A7C15ull) >> 17); }
    std::vector<Slot> slots;
    std::size_t mask = 0;
};

using IdAndPlace = std::pair<std::uint64_t, std::uint32_t>;

/// Sorts by identifier, keeping the order of equal ones. A radix sort: each pass walks the list in order, so its time
/// grows as the list does, where a comparison sort of a list larger than the processor's caches grows much faster.
/// One walk counts every digit, so each further digit costs one pass. A list already in order, as servers send their
/// objects, is left as it is. `spare` is working memory.
void SortById(std::vector<IdAndPlace>& list, std::vector<IdAndPlace>& spare) {
    if (std::ranges::is_sorted(list, {}, &IdAndPlace::first)) return;
    const auto [low, high] = std::ranges::minmax(list | std::views::keys);
    constexpr int kDigit = 11;
    constexpr std::uint64_t kMask = (1u << kDigit) - 1;
    const int digits = (static_cast<int>(std::bit_width(high - low)) + kDigit - 1) / kDigit;
    std::vector<std::array<std::uint32_t, kMask + 1>> starts(static_cast<std::size_t>(digits));
    for (const IdAndPlace& entry : list) {
        for (int d = 0; d < digits; ++d) ++starts[d][((entry.first - low) >> (d * kDigit)) & kMask];
    }
    spare.resize(list.size());
    for (int d = 0; d < digits; ++d) {
        std::uint32_t sum = 0;
        for (std::uint32_t& start : starts[d]) sum += std::exchange(start, sum);
        for (const IdAndPlace& entry : list) spare[starts[d][((entry.first - low) >> (d * kDigit)) & kMask]++] = entry;
        list.swap(spare);
    }
}

}  // namespace

void Osm::InitRefs() {
    // Members first: what they hold is kept, and that decides which ways are worth resolving.
    if (!relations.empty()) {
        const NodeList allNodes = AllNodes();
        const WayList allWays = AllWays();
        const IdIndex nodeIndex(allNodes);
        const IdIndex wayIndex(allWays);
        for (const auto& relation : relations) {
            for (OsmMember& member : relation->members) {
                if (member.memberType == OsmMember::OsmMemberType::node) {
                    if (const auto found = nodeIndex.Find(member.refId)) member.refObj = allNodes[*found];
                } else if (const auto found = wayIndex.Find(member.refId)) {
                    member.refObj = allWays[*found];
                }
                if (member.refObj) member.refObj->heldByOthers = true;
            }
        }
    }

    // Ways are resolved as a join of their references with the nodes, both sorted by identifier, so that a large
    // data set is walked in order instead of by a look-up per reference. The first node of an identifier wins. Each
    // pass over the nodes costs a trip to memory for a large set, so what the last pass needs of a listed node is
    // noted on the way, beside the list, and each pass asks for the nodes a few steps ahead of where it is, so that
    // their trips overlap.
    constexpr std::size_t kAhead = 16;
    constexpr std::uint8_t kTagged = 1, kHeld = 2;
    std::vector<std::uint8_t> listed(nodes.size());
    const std::size_t nodeCount = nodes.size() + heldNodes.size();
    auto nodeAt = [&](std::size_t i) -> const std::shared_ptr<OsmNode>& {
        return i < nodes.size() ? nodes[i] : heldNodes[i - nodes.size()];
    };
    // Nodes in order of identifier, as servers send them, are joined as they stand; others through a sorted copy of
    // their identifiers and places.
    std::vector<std::uint64_t> ids(nodeCount);
    bool inOrder = true;
    for (std::size_t i = 0; i < nodeCount; ++i) {
        if (i + kAhead < nodeCount) __builtin_prefetch(nodeAt(i + kAhead).get());
        const OsmNode& node = *nodeAt(i);
        ids[i] = node.id;
        inOrder = inOrder && (i == 0 || ids[i - 1] <= ids[i]);
        if (i < listed.size() && !node.tags.empty()) listed[i] = kTagged;
    }
    std::vector<IdAndPlace> byId, wanted, spare;
    if (!inOrder) {
        byId.reserve(nodeCount);
        for (std::size_t i = 0; i < nodeCount; ++i) byId.emplace_back(ids[i], static_cast<std::uint32_t>(i));
        SortById(byId, spare);
        ids.clear();
    }

    // A way that no tag names and nothing holds is dropped below: its nodes count as held, as they always have,
    // but are not gathered into it.
    constexpr std::uint32_t kDropped = std::numeric_limits<std::uint32_t>::max();
    std::size_t references = 0;
    for (const WayList* list : {&ways, &heldWays}) {
        for (const auto& way : *list) references += way->refIds.size();
    }
    wanted.reserve(references);
    std::vector<OsmWay*> joined, resolvedBefore;
    joined.reserve(ways.size() + heldWays.size());
    std::uint32_t places = 0;  // among the references of the joined ways
    for (const WayList* list : {&ways, &heldWays}) {
        for (const auto& way : *list) {
            if (!way->nodes.empty()) {
                resolvedBefore.push_back(way.get());
                continue;
            }
            const bool dropped = way->tags.empty() && !way->heldByOthers;
            if (!dropped) joined.push_back(way.get());
            for (const OsmNodeRef& ref : way->refIds) wanted.emplace_back(ref.refId, dropped ? kDropped : places++);
        }
    }
    std::vector<std::shared_ptr<OsmNode>> resolved(places);
    SortById(wanted, spare);
    // The join finds each reference's node by its position, then the nodes are visited in that order.
    constexpr std::uint32_t kUnknown = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> positions(wanted.size(), kUnknown);
    auto join = [&](auto idAt, auto placeAt) {
        std::size_t at = 0;
        for (std::size_t k = 0; k < wanted.size(); ++k) {
            while (at < nodeCount && idAt(at) < wanted[k].first) ++at;
            if (at < nodeCount && idAt(at) == wanted[k].first) positions[k] = placeAt(at);
        }
    };
    if (inOrder) {
        join([&](std::size_t at) { return ids[at]; }, [](std::size_t at) { return static_cast<std::uint32_t>(at); });
    } else {
        join([&](std::size_t at) { return byId[at].first; }, [&](std::size_t at) { return byId[at].second; });
    }
    for (std::size_t k = 0; k < wanted.size(); ++k) {
        if (k + kAhead < wanted.size() && positions[k + kAhead] != kUnknown)
            __builtin_prefetch(nodeAt(positions[k + kAhead]).get());
        const std::uint32_t position = positions[k];
        if (position == kUnknown) continue;
        const auto& node = nodeAt(position);
        node->heldByOthers = true;
        if (position < listed.size()) listed[position] |= kHeld;
        if (wanted[k].second != kDropped) resolved[wanted[k].second] = node;
    }
    std::size_t next = 0;
    for (OsmWay* way : joined) {
        way->nodes.reserve(way->refIds.size());
        for (std::size_t k = 0; k < way->refIds.size(); ++k, ++next) {
            if (resolved[next]) way->nodes.push_back(std::move(resolved[next]));
        }
    }
    for (OsmWay* way : resolvedBefore) {
        for (const auto& node : way->nodes) node->heldByOthers = true;
    }

    // Untagged nodes leave the list; those that something holds go on in the held list, in their order, and the
    // others are let go while they are at hand.
    std::size_t kept = 0;
    heldNodes.reserve(heldNodes.size() + static_cast<std::size_t>(std::ranges::count(listed, kHeld)));
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (i + kAhead < nodes.size() && listed[i + kAhead] == 0) __builtin_prefetch(nodes[i + kAhead].get());
        if (listed[i] & kTagged) {
            if (kept != i) nodes[kept] = std::move(nodes[i]);
            ++kept;
        } else if ((listed[i] & kHeld) || nodes[i]->heldByOthers) {
            heldNodes.push_back(std::move(nodes[i]));
        } else {
            nodes[i].reset();
        }
    }
    nodes.resize(kept);
    auto untagged = [](const auto& item) { return item->tags.empty(); };
    for (const auto& way : ways) {
        if (untagged(way) && way->heldByOthers) heldWays.push_back(way);
    }
    std::erase_if(ways, untagged);
}

NodeList Osm::AllNodes() const {
    return Joined(nodes, heldNodes);
}

WayList Osm::AllWays() const {
    return Joined(ways, heldWays);
}

Json Osm::GetJson() const {
    Json json = Json::object();
    json["version"] = version;
    json["generator"] = generator;
    json["note"] = note;
    auto write = [&](const char* key, const auto& list) {
        Json array = Json::array();
        for (const auto& item : list) array.push_back(item->GetJson());
        json[key] = std::move(array);
    };
    write("nodes", AllNodes());
    write("ways", AllWays());
    write("relations", relations);
    return json;
}

bool Osm::SetJson(const Json& json) {
    version = Text(json, "version");
    generator = Text(json, "generator");
    note = Text(json, "note");
    nodes.clear();
    ways.clear();
    relations.clear();
    heldNodes.clear();
    heldWays.clear();
    auto read = [&](const char* key, auto& list) {
        using Item = typename std::decay_t<decltype(list)>::value_type::element_type;
        for (const Json& entry : ArrayOrEmpty(json, key)) {
            std::shared_ptr<Item> item;
            if constexpr (std::is_same_v<Item, OsmNode>) {
                item = NewNode();
            } else if constexpr (std::is_same_v<Item, OsmWay>) {
                item = NewWay();
            } else {
                item = std::make_shared<Item>();
            }
            if (!item->SetJson(entry)) return false;
            list.push_back(std::move(item));
        }
        return true;
    };
    return read("nodes", nodes) && read("ways", ways) && read("relations", relations);
}

void Osm::Describe(Engine::TypeBuilder<Osm>& type) {
    type.Field("version", &Osm::version)
        .Field("generator", &Osm::generator)
        .Field("note", &Osm::note)
        .Field("nodes", &Osm::nodes)
        .Field("ways", &Osm::ways)
        .Field("relations", &Osm::relations)
        .Field("heldNodes", &Osm::heldNodes)
        .Field("heldWays", &Osm::heldWays)
        // A data set read from a scene, or copied, has its nodes and ways made one by one: they move into its blocks.
        .WhenFilled([](Osm& osm) {
            osm.nodeBlocks.Gather(osm.nodes);
            osm.nodeBlocks.Gather(osm.heldNodes);
            osm.wayBlocks.Gather(osm.ways);
            osm.wayBlocks.Gather(osm.heldWays);
        });
}

}  // namespace VornTools::OSM::OverPassApi
