/*
 * Gathers figures on walls, doors, rooms and surfaces in one JSON document and hands its text to
 * the stats variable. The Add methods create the document on first use and update it through Doc.
 * SaveJson then measures the tagged areas of the current plan, writes the text out and drops the
 * document, so the next figure starts a new one.
 */
#include "spaceplanner/planning/configurator_stats.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "spaceplanner/model/plan_scene.h"

namespace Morvane::SpacePlanning {
namespace {

/// Whole values as integers, so that they are written without ".0"; others as the shortest text of the double.
Engine::Json Number(double value) {
    // Below 9e15 a double still holds whole numbers exactly and the cast fits in 64 bits. 12.0
    // becomes 12, while 12.5 stays a double.
    if (std::isfinite(value) && value == std::floor(value) && std::abs(value) < 9e15) return static_cast<std::int64_t>(value);
    return value;
}

float FloatOf(const Engine::Json& node) {
    return node.is_number() ? node.get<float>() : 0.0f;
}

std::string WithoutSpaces(std::string text) {
    std::erase(text, ' ');
    return text;
}

std::string Suffix(const Engine::Asset<DataType::StringVariable>& variable) {
    // An unset variable gives empty text, so the tag looked up in SaveJson is then the bare
    // prefix, such as "Forum_".
    return variable ? variable->Value() : std::string();
}

}  // namespace

void ConfiguratorStats::Describe(Engine::TypeBuilder<ConfiguratorStats>& type) {
    type.Base<VornTools::SingletonTemplate<ConfiguratorStats>>()
        .Field("sceneBehaviour", &ConfiguratorStats::sceneBehaviour)
        .Field("restauration", &ConfiguratorStats::restauration)
        .Field("accueil", &ConfiguratorStats::accueil)
        .Field("forum", &ConfiguratorStats::forum)
        .Field("salleSport", &ConfiguratorStats::salleSport)
        .Field("stats", &ConfiguratorStats::stats)
        .Operation("Clear", &ConfiguratorStats::Clear)
        .Operation("SaveJson", &ConfiguratorStats::SaveJson);
}

ENGINE_REGISTER(ConfiguratorStats);

Engine::Json& ConfiguratorStats::Doc() {
    if (!json) json = std::make_shared<Engine::Json>(Engine::Json::object());
    return *json;
}

void ConfiguratorStats::AddWallTo(const char* kind, float length, float height, bool withDoor) {
    Engine::Json& doc = Doc();
    if (withDoor) {
        Engine::Json& doors = doc["Doors"];
        // The right side is evaluated before doors["Count"] on the left inserts the key. Otherwise
        // contains would find a fresh null, and reading it as an integer would throw.
        doors["Count"] = (doors.contains("Count") ? doors["Count"].get<std::int64_t>() : 0) + 1;
    }
    Engine::Json& walls = doc["Walls"][kind];
    // Surface and length build up per kind, while the door count is common to both. Two walls of 4
    // by 2.5 give a surface of 20, a length of 8 and a count of 2.
    const float surface = (walls.contains("Surface") ? FloatOf(walls["Surface"]) : 0.0f) + length * height;
    const float total = (walls.contains("Length") ? FloatOf(walls["Length"]) : 0.0f) + length;
    walls["Surface"] = Number(surface);
    walls["Length"] = Number(total);
    walls["Count"] = (walls.contains("Count") ? walls["Count"].get<std::int64_t>() : 0) + 1;
}

void ConfiguratorStats::AddWall(float length, float height, bool withDoor) {
    AddWallTo("Opaque", length, height, withDoor);
}

void ConfiguratorStats::AddTransparentWall(float length, float height, bool withDoor) {
    AddWallTo("Transparent", length, height, withDoor);
}

void ConfiguratorStats::AddRoom(const std::string& category, int capacity, int count) {
    Engine::Json& rooms = Doc()["Rooms"][WithoutSpaces(category)];
    const std::string key = std::to_string(capacity);
    rooms[key] = (rooms.contains(key) ? rooms[key].get<std::int64_t>() : 0) + count;
    // Total counts places, not rooms: 2 rooms of 6 and then 1 of 8 store "6": 2, "8": 1 and a
    // Total of 20.
    rooms["Total"] = (rooms.contains("Total") ? rooms["Total"].get<std::int64_t>() : 0) +
                     static_cast<std::int64_t>(count) * capacity;
}

void ConfiguratorStats::AddSurface(const std::string& name, float surface) {
    // Replaces an earlier value of the same name instead of adding to it.
    Doc()["Surfaces"][name] = Number(surface);
}

void ConfiguratorStats::Clear(const std::string& member) {
    if (json) json->erase(member);
}

float ConfiguratorStats::GetArea(const std::string& tag) const {
    if (!sceneBehaviour || !sceneBehaviour->Scene()) return 0;
    float area = 0;
    for (const auto& room : sceneBehaviour->Scene()->GetElementList<SpacePlanner::SpacePlannerBlock>()) {
        // A room is counted once per call, but one that carries several of the tags adds its area
        // to each of those surfaces.
        if (room->HasTag(tag)) area += room->Area();
    }
    return area;
}

void ConfiguratorStats::SaveJson() {
    // Areas are added only when something else was recorded. A document emptied by Clear is still
    // written, as an empty object; with no document at all, stats keeps its value.
    if (json && !json->empty()) {
        AddSurface("Restaurant", GetArea("Cafeteria_" + Suffix(restauration)));
        AddSurface("Accueil", GetArea("Accueil_" + Suffix(accueil)));
        AddSurface("SalleDeSports", GetArea("SalleDeSport_" + Suffix(salleSport)));
        AddSurface("Forum", GetArea("Forum_" + Suffix(forum)));
        AddSurface("Circulation", GetArea("Circulation"));
    }
    if (stats && json) stats->Set(json->dump());
    json.reset();
}

}  // namespace Morvane::SpacePlanning
