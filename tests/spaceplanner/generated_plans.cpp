/*
 * Builds repeatable random floor plans and works out, with the GEOS library, which rooms they
 * contain, so that a test can hold another room detection against it. GeneratePlan lays out a grid
 * of cells, takes out some inner walls and turns what is left into corners and edges of a scene.
 * ReferenceRooms reads just the edges of a scene and returns the rooms by rising area.
 */
#include "generated_plans.h"

#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <set>

namespace Testing {

using namespace Morvane::SpacePlanner;
using Engine::Vec2;

std::shared_ptr<SpacePlannerScene> GeneratePlan(std::uint64_t seed, const PlanShape& shape) {
    // The single source of chance: point shifts are drawn first, in cell order, then the shuffle.
    // Another order of calls would give another plan for the same seed.
    Engine::Random random(seed);
    const int nx = shape.columns;
    const int ny = shape.rows;
    // Cells cut away from the top right corner make the L.
    const int cutX = shape.lShape ? nx / 2 : nx;
    const int cutY = shape.lShape ? ny / 2 : ny;
    // False for cells outside the grid too, so callers may ask about neighbours beyond the edge.
    // For a 4 by 4 L the cells with x and y both 2 or more are missing, which leaves 12.
    auto cellIn = [&](int x, int y) { return x >= 0 && y >= 0 && x < nx && y < ny && !(x >= cutX && y >= cutY); };
    auto pointId = [&](int x, int y) { return y * (nx + 1) + x; };

    std::map<int, Vec2> points;
    // A point is made on first use and looked up after that, so cells that share a corner share
    // its random shift.
    auto pointAt = [&](int x, int y) {
        const int id = pointId(x, y);
        if (auto found = points.find(id); found != points.end()) return id;
        // A point counts as inner when all four cells around it exist. Border points get no random
        // shift, so the outer walls remain straight.
        const bool border = !(cellIn(x - 1, y - 1) && cellIn(x, y - 1) && cellIn(x - 1, y) && cellIn(x, y));
        Vec2 p{x * shape.cell, y * shape.cell};
        if (!border) p += Vec2(random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f)) * shape.jitter * shape.cell;
        if (shape.slanted && y == 0) p.y -= 0.15f * p.x;  // The south facade runs at a slant.
        points.emplace(id, p);
        return id;
    };

    std::set<std::pair<int, int>> walls;
    // The smaller id goes first, so a wall shared by two cells is stored once.
    auto addWall = [&](int a, int b) { walls.insert({std::min(a, b), std::max(a, b)}); };
    for (int y = 0; y < ny; ++y) {
        for (int x = 0; x < nx; ++x) {
            if (!cellIn(x, y)) continue;
            const int a = pointAt(x, y), b = pointAt(x + 1, y), c = pointAt(x + 1, y + 1), d = pointAt(x, y + 1);
            addWall(a, b);
            addWall(b, c);
            addWall(c, d);
            addWall(d, a);
        }
    }

    auto degree = [&](int v) {
        return std::count_if(walls.begin(), walls.end(), [&](const auto& w) { return w.first == v || w.second == v; });
    };
    auto connected = [&]() {
        std::map<int, std::vector<int>> around;
        for (const auto& [a, b] : walls) {
            around[a].push_back(b);
            around[b].push_back(a);
        }
        std::set<int> seen{around.begin()->first};
        std::deque<int> queue{around.begin()->first};
        while (!queue.empty()) {
            const int v = queue.front();
            queue.pop_front();
            for (int w : around[v]) {
                if (seen.insert(w).second) queue.push_back(w);
            }
        }
        return seen.size() == around.size();
    };
    // Inner walls are those between two cells; taking one out merges two rooms.
    std::vector<std::pair<int, int>> inner;
    for (int y = 0; y < ny; ++y) {
        for (int x = 0; x < nx; ++x) {
            if (!cellIn(x, y)) continue;
            // Looking right and up alone lists each inner wall once.
            if (cellIn(x + 1, y)) inner.push_back({pointId(x + 1, y), pointId(x + 1, y + 1)});
            if (cellIn(x, y + 1)) inner.push_back({pointId(x, y + 1), pointId(x + 1, y + 1)});
        }
    }
    random.Shuffle(inner);
    // Rounded down, so 0.3 of 24 walls gives 7. It is an upper limit: fewer go when too many walls
    // have to stay.
    const auto toRemove = static_cast<std::size_t>(shape.removedWalls * static_cast<float>(inner.size()));
    std::size_t removed = 0;
    for (const auto& [a, b] : inner) {
        if (removed == toRemove) break;
        const std::pair<int, int> wall{std::min(a, b), std::max(a, b)};
        if (degree(a) <= 2 || degree(b) <= 2) continue;  // No wall may end in the open.
        walls.erase(wall);
        // A part cut loose would stand as an island inside a room, so the wall goes back.
        if (!connected()) {
            walls.insert(wall);
            continue;
        }
        ++removed;
    }

    auto plan = SpacePlannerScene::Create();
    std::map<int, std::shared_ptr<SpacePlannerVertice>> vertices;
    for (const auto& [id, p] : points) {
        if (degree(id) > 0) vertices[id] = plan->CreateVertice(p);
    }
    for (const auto& [a, b] : walls) plan->CreateEdge(vertices.at(a), vertices.at(b));
    return plan;
}

std::vector<ReferenceRoom> ReferenceRooms(const SpacePlannerScene& plan) {
    GEOSContextHandle_t context = GEOS_init_r();
    std::vector<GEOSGeometry*> lines;
    for (const auto& edge : plan.GetElementList<SpacePlannerEdge>()) {
        GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(context, 2, 2);
        GEOSCoordSeq_setXY_r(context, sequence, 0, edge->StartVertice()->position.x, edge->StartVertice()->position.y);
        GEOSCoordSeq_setXY_r(context, sequence, 1, edge->EndVertice()->position.x, edge->EndVertice()->position.y);
        // The line takes over the sequence, so that is not destroyed separately.
        lines.push_back(GEOSGeom_createLineString_r(context, sequence));
    }
    // Expects lines that meet at their ends alone. The input lines still belong to this function
    // and are destroyed below.
    GEOSGeometry* polygons = GEOSPolygonize_r(context, lines.data(), static_cast<unsigned>(lines.size()));
    std::vector<ReferenceRoom> rooms;
    for (int i = 0; i < GEOSGetNumGeometries_r(context, polygons); ++i) {
        const GEOSGeometry* polygon = GEOSGetGeometryN_r(context, polygons, i);
        ReferenceRoom room;
        GEOSArea_r(context, polygon, &room.area);
        room.touchesItself = GEOSGetNumInteriorRings_r(context, polygon) > 0;
        const GEOSCoordSequence* ring = GEOSGeom_getCoordSeq_r(context, GEOSGetExteriorRing_r(context, polygon));
        unsigned size = 0;
        GEOSCoordSeq_getSize_r(context, ring, &size);
        std::set<std::pair<double, double>> corners;
        // A ring repeats its first point at the end; that copy is left out, or every room would
        // seem to touch itself.
        for (unsigned k = 0; k + 1 < size; ++k) {
            double x = 0;
            double y = 0;
            GEOSCoordSeq_getXY_r(context, ring, k, &x, &y);
            if (!corners.insert({x, y}).second) room.touchesItself = true;
        }
        rooms.push_back(room);
    }
    GEOSGeom_destroy_r(context, polygons);
    for (GEOSGeometry* line : lines) GEOSGeom_destroy_r(context, line);
    // Comes last, as each destroy call needs the context.
    GEOS_finish_r(context);
    std::sort(rooms.begin(), rooms.end(), [](const auto& a, const auto& b) { return a.area < b.area; });
    return rooms;
}

}  // namespace Testing
