#pragma once

#include <memory>
#include <vector>

#include "engine/core/maths/random.h"
#include "spaceplanner/model/plan_scene.h"

namespace Testing {

/// Office floors drawn from a seed: a grid of rooms with jittered corners, a slanted facade, an L-shaped outline
/// and walls taken out at random, which leaves concave rooms, T-junctions and straight-through corners. Every wall
/// stays connected to the rest and none ends in the open.
struct PlanShape {
    int columns = 8;
    int rows = 6;
    float cell = 4;
    float jitter = 0.25f;       ///< Of a cell.
    float removedWalls = 0.3f;  ///< Share of inner walls taken out.
    bool lShape = true;
    bool slanted = true;
};

std::shared_ptr<Morvane::SpacePlanner::SpacePlannerScene> GeneratePlan(std::uint64_t seed, const PlanShape& shape);

/// A room as the reference polygonizer finds it.
struct ReferenceRoom {
    double area = 0;
    /// Its outline passes a corner twice, or it holds a hole. On a generated floor every wall is joined to the rest,
    /// so the face walk finds such a room too, its outline running round the hole and back.
    bool touchesItself = false;
};

/// The rooms of the plan's walls as the reference polygonizer finds them, by ascending area.
std::vector<ReferenceRoom> ReferenceRooms(const Morvane::SpacePlanner::SpacePlannerScene& plan);

}  // namespace Testing
