#pragma once

#include <string>

#include "engine/core/json.h"
#include "foundation/data/variables.h"
#include "foundation/services/singleton.h"
#include "spaceplanner/model/space_planner_scene_behaviour.h"

namespace Morvane::SpacePlanning {

/// The figures of one planned office: rooms per category and capacity, named surfaces, walls and doors. It
/// collects them into one JSON document and, when a population ends, writes the document as compact text into
/// `stats` and starts afresh. One instance, reached through Instance(), which may answer none after an unload.
class ConfiguratorStats : public VornTools::SingletonTemplate<ConfiguratorStats> {
public:
    static void Describe(Engine::TypeBuilder<ConfiguratorStats>& type);

    Engine::Handle<SpacePlanner::SpacePlannerSceneBehaviour> sceneBehaviour;
    Engine::Asset<DataType::StringVariable> restauration;  ///< Tag suffixes of the service rooms.
    Engine::Asset<DataType::StringVariable> accueil;
    Engine::Asset<DataType::StringVariable> forum;
    Engine::Asset<DataType::StringVariable> salleSport;
    Engine::Asset<DataType::StringVariable> stats;  ///< Optional: receives the document.

    void AddWall(float length, float height, bool withDoor);
    void AddTransparentWall(float length, float height, bool withDoor);
    void AddRoom(const std::string& category, int capacity, int count);
    void AddSurface(const std::string& name, float surface);
    /// Drops a top-level member, so that a new run does not add to the figures of one that failed.
    void Clear(const std::string& member);
    /// Square metres of the host's rooms with the tag; 0 without a host.
    float GetArea(const std::string& tag) const;
    void SaveJson();

    /// The document being collected, or null.
    const Engine::Json* Document() const { return json.get(); }

private:
    Engine::Json& Doc();
    void AddWallTo(const char* kind, float length, float height, bool withDoor);

    std::shared_ptr<Engine::Json> json;  ///< None when nothing was recorded since the last save.
};

}  // namespace Morvane::SpacePlanning
