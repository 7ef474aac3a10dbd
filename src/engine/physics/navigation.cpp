/*
 * Turns the triangles of still colliders into a Detour navigation mesh and walks agents over it.
 * Bake runs Recast's stages into temporary results, packs them into Detour data and keeps the mesh
 * with its query object. FindPath bakes first when the surface is stale, whereas Nearest reads
 * whatever was last baked. An agent keeps its own position on the surface: each update first takes
 * in outside moves of its object, then works out a pending way, then advances along the corners.
 * Agents share one NavigationMesh service, so a change of its settings affects them all.
 */
#include "engine/physics/navigation.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include "engine/core/log.h"
#include "engine/physics/physics_world.h"

namespace Engine {

namespace {

// The flag bit that links the bake to the queries: Bake sets it on walkable polygons and the
// filter accepts only polygons that carry it.
constexpr unsigned short kWalkable = 1;
// Caps both the polygon corridor and the corners of one path, which live in stack arrays. A way
// that needs more polygons comes back incomplete.
constexpr int kMaxPolygons = 512;

// Detour objects come from Detour's own allocator, so they must go back through its matching free
// functions and not through delete.
struct NavMeshFree {
    void operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }
    void operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); }
};

/// Recast's intermediate results, freed however the bake ends.
struct BakeParts {
    rcHeightfield* heights = rcAllocHeightfield();
    rcCompactHeightfield* compact = rcAllocCompactHeightfield();
    rcContourSet* contours = rcAllocContourSet();
    rcPolyMesh* polygons = rcAllocPolyMesh();
    rcPolyMeshDetail* detail = rcAllocPolyMeshDetail();

    ~BakeParts() {
        rcFreeHeightField(heights);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(polygons);
        rcFreePolyMeshDetail(detail);
    }
};

}  // namespace

struct NavigationMesh::Baked {
    // Declared before the query, which keeps a pointer to it: members are destroyed in reverse
    // order, so the query goes first.
    std::unique_ptr<dtNavMesh, NavMeshFree> mesh;
    std::unique_ptr<dtNavMeshQuery, NavMeshFree> query;
    dtQueryFilter filter;
    int polygons = 0;
};

float NavigationPath::Length() const {
    float length = 0;
    // Starts at the second corner, so a path with no corner or one has length 0.
    for (std::size_t i = 1; i < corners.size(); ++i) length += Distance(corners[i - 1], corners[i]);
    return length;
}

NavigationMesh::NavigationMesh() = default;
// Defined here because Baked is incomplete in the header, and unique_ptr needs the full type to
// destroy it.
NavigationMesh::~NavigationMesh() = default;

void NavigationMesh::SetSettings(const NavigationBake& bake) {
    // Equal settings leave the baked surface alone, so enabling a component with the same values
    // costs no new bake.
    if (bake == settings) return;
    // Written as !(x > 0) so that NaN is refused too. The throw comes before any change, so the
    // old settings stay in force.
    if (!(bake.cellSize > 0) || !(bake.agentHeight > 0) || bake.agentRadius < 0 || bake.maxClimb < 0) {
        throw Error("Navigation needs a cell size and an agent height above 0, and a radius and a climb of 0 or more.");
    }
    settings = bake;
    stale = true;
}

int NavigationMesh::PolygonCount() const {
    return baked ? baked->polygons : 0;
}

bool NavigationMesh::Bake() {
    // A bake that is up to date answers with its earlier outcome. Since stale is cleared before
    // the work starts, a failed bake is not repeated at every call, only after Invalidate or a
    // change of settings.
    if (!stale) return baked != nullptr;
    stale = false;
    // The old surface goes first, so every early return below leaves no surface rather than an
    // outdated one.
    baked.reset();

    std::vector<float> vertices;
    std::vector<int> triangles;
    PhysicsWorld::Get().CollectStill(settings.layers, vertices, triangles);
    if (triangles.empty()) return false;
    // Both arrays are flat: three floats per vertex and three indices per triangle. A box of 24
    // floats and 36 indices gives 8 vertices and 12 triangles.
    const int vertexCount = static_cast<int>(vertices.size() / 3);
    const int triangleCount = static_cast<int>(triangles.size() / 3);

    rcConfig config{};
    config.cs = settings.cellSize;
    config.ch = settings.cellSize / 2;
    config.walkableSlopeAngle = settings.maxSlope;
    // Recast wants these limits in whole cells. Headroom and radius round up and the climb rounds
    // down, so the grid never grants more than the settings allow. With the defaults ch is 0.05: a
    // height of 1.8 gives 36 cells, a climb of 0.4 gives 8, and a radius of 0.3 at cs 0.1 gives 3.
    config.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / config.ch));
    config.walkableClimb = static_cast<int>(std::floor(settings.maxClimb / config.ch));
    config.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / config.cs));
    config.maxEdgeLen = static_cast<int>(12 / config.cs);
    config.maxSimplificationError = 1.3f;
    config.minRegionArea = 8 * 8;
    config.mergeRegionArea = 20 * 20;
    // Detour accepts at most 6 vertices per polygon; a larger value would make dtCreateNavMeshData
    // fail.
    config.maxVertsPerPoly = 6;
    config.detailSampleDist = config.cs * 6;
    config.detailSampleMaxError = config.ch;
    rcCalcBounds(vertices.data(), vertexCount, config.bmin, config.bmax);
    rcCalcGridSize(config.bmin, config.bmax, config.cs, &config.width, &config.height);

    rcContext context(false);
    BakeParts parts;
    // Zero marks a triangle as not walkable. Those within the slope limit get marked next; steeper
    // ones are still rasterized, so they stand as obstacles.
    std::vector<unsigned char> areas(triangleCount, 0);
    bool built = rcCreateHeightfield(&context, *parts.heights, config.width, config.height, config.bmin, config.bmax,
                                     config.cs, config.ch);
    if (built) {
        rcMarkWalkableTriangles(&context, config.walkableSlopeAngle, vertices.data(), vertexCount, triangles.data(),
                                triangleCount, areas.data());
        built = rcRasterizeTriangles(&context, vertices.data(), vertexCount, triangles.data(), areas.data(),
                                     triangleCount, *parts.heights, config.walkableClimb);
    }
    if (built) {
        // The filters change which spans count as walkable, so they must run before the compact
        // heightfield is built from those spans.
        rcFilterLowHangingWalkableObstacles(&context, config.walkableClimb, *parts.heights);
        rcFilterLedgeSpans(&context, config.walkableHeight, config.walkableClimb, *parts.heights);
        rcFilterWalkableLowHeightSpans(&context, config.walkableHeight, *parts.heights);
        // Each stage reads the output of the ones before it, and && stops the chain at the first
        // failure.
        built = rcBuildCompactHeightfield(&context, config.walkableHeight, config.walkableClimb, *parts.heights,
                                          *parts.compact) &&
                rcErodeWalkableArea(&context, config.walkableRadius, *parts.compact) &&
                rcBuildDistanceField(&context, *parts.compact) &&
                rcBuildRegions(&context, *parts.compact, 0, config.minRegionArea, config.mergeRegionArea) &&
                rcBuildContours(&context, *parts.compact, config.maxSimplificationError, config.maxEdgeLen,
                                *parts.contours) &&
                rcBuildPolyMesh(&context, *parts.contours, config.maxVertsPerPoly, *parts.polygons) &&
                rcBuildPolyMeshDetail(&context, *parts.polygons, *parts.compact, config.detailSampleDist,
                                      config.detailSampleMaxError, *parts.detail);
    }
    if (!built) {
        Log::Error("The navigation mesh could not be baked from the scene's colliders.");
        return false;
    }
    const rcPolyMesh& polygons = *parts.polygons;
    // Colliders without any walkable ground are not an error, so this returns false without
    // logging.
    if (polygons.npolys == 0) return false;
    for (int i = 0; i < polygons.npolys; ++i) {
        // Recast leaves the flags for the caller to fill. A polygon left at 0 would be rejected by
        // the query filter.
        polygons.flags[i] = polygons.areas[i] == RC_WALKABLE_AREA ? kWalkable : 0;
    }

    dtNavMeshCreateParams params{};
    params.verts = polygons.verts;
    params.vertCount = polygons.nverts;
    params.polys = polygons.polys;
    params.polyAreas = polygons.areas;
    params.polyFlags = polygons.flags;
    params.polyCount = polygons.npolys;
    params.nvp = polygons.nvp;
    params.detailMeshes = parts.detail->meshes;
    params.detailVerts = parts.detail->verts;
    params.detailVertsCount = parts.detail->nverts;
    params.detailTris = parts.detail->tris;
    params.detailTriCount = parts.detail->ntris;
    // These three are in world units, unlike the cell counts in config.
    params.walkableHeight = settings.agentHeight;
    params.walkableRadius = settings.agentRadius;
    params.walkableClimb = settings.maxClimb;
    rcVcopy(params.bmin, polygons.bmin);
    rcVcopy(params.bmax, polygons.bmax);
    params.cs = config.cs;
    params.ch = config.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        Log::Error("The navigation mesh data could not be made: the scene has too many walkable polygons.");
        return false;
    }
    auto made = std::make_unique<Baked>();
    made->mesh.reset(dtAllocNavMesh());
    // On success the mesh owns data and frees it with its tile. On failure ownership has not
    // passed, so it is freed here.
    if (dtStatusFailed(made->mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        return false;
    }
    made->query.reset(dtAllocNavMeshQuery());
    if (dtStatusFailed(made->query->init(made->mesh.get(), 2048))) return false;
    made->filter.setIncludeFlags(kWalkable);
    made->filter.setExcludeFlags(0);
    made->polygons = polygons.npolys;
    // Published only once mesh, query and filter are all ready.
    baked = std::move(made);
    return true;
}

std::optional<Vec3> NavigationMesh::Nearest(Vec3 point, float maxDistance) const {
    if (!baked) return std::nullopt;
    // Half sizes of the search box: a maxDistance of 2 searches 4 metres across and 8 metres up
    // and down, centred on the point.
    const float extents[3] = {maxDistance, 2 * maxDistance, maxDistance};
    dtPolyRef polygon = 0;
    float nearest[3];
    baked->query->findNearestPoly(&point.x, extents, &baked->filter, &polygon, nearest);
    if (!polygon) return std::nullopt;
    return Vec3(nearest[0], nearest[1], nearest[2]);
}

std::optional<NavigationPath> NavigationMesh::FindPath(Vec3 from, Vec3 to, float searchDistance) {
    Bake();
    if (!baked) return std::nullopt;
    dtNavMeshQuery& query = *baked->query;
    const float extents[3] = {searchDistance, 2 * searchDistance, searchDistance};
    dtPolyRef start = 0;
    dtPolyRef end = 0;
    float startPoint[3];
    float endPoint[3];
    query.findNearestPoly(&from.x, extents, &baked->filter, &start, startPoint);
    query.findNearestPoly(&to.x, extents, &baked->filter, &end, endPoint);
    if (!start || !end) return std::nullopt;

    dtPolyRef corridor[kMaxPolygons];
    int corridorLength = 0;
    query.findPath(start, end, startPoint, endPoint, &baked->filter, corridor, &corridorLength, kMaxPolygons);
    if (corridorLength == 0) return std::nullopt;
    NavigationPath path;
    // When the end cannot be reached, Detour returns the corridor to the polygon it got closest
    // with, so the last polygon differs from end.
    path.complete = corridor[corridorLength - 1] == end;
    float goal[3] = {endPoint[0], endPoint[1], endPoint[2]};
    // The goal must lie on the corridor's last polygon, so for an incomplete way the wanted end is
    // moved to the closest point there.
    if (!path.complete) query.closestPointOnPoly(corridor[corridorLength - 1], endPoint, goal, nullptr);

    float corners[kMaxPolygons * 3];
    int cornerCount = 0;
    query.findStraightPath(startPoint, goal, corridor, corridorLength, corners, nullptr, nullptr, &cornerCount,
                           kMaxPolygons);
    for (int i = 0; i < cornerCount; ++i)
        path.corners.emplace_back(corners[3 * i], corners[3 * i + 1], corners[3 * i + 2]);
    if (path.corners.empty()) return std::nullopt;
    return path;
}

// Settings

void NavigationSettings::Describe(TypeBuilder<NavigationSettings>& type) {
    type.Field("agentRadius", &NavigationSettings::agentRadius)
        .Field("agentHeight", &NavigationSettings::agentHeight)
        .Field("maxClimb", &NavigationSettings::maxClimb)
        .Field("maxSlope", &NavigationSettings::maxSlope)
        .Field("cellSize", &NavigationSettings::cellSize)
        .Field("layers", &NavigationSettings::layers);
}

void NavigationSettings::OnEnable() {
    // The values are matched by position, so their order must stay that of NavigationBake's
    // members; swapped floats would still compile.
    NavigationMesh::Get().SetSettings({agentRadius, agentHeight, maxClimb, maxSlope, cellSize, layers});
}

// Agent

void NavAgent::Describe(TypeBuilder<NavAgent>& type) {
    type.Field("speed", &NavAgent::speed)
        .Field("angularSpeed", &NavAgent::angularSpeed)
        .Field("stoppingDistance", &NavAgent::stoppingDistance)
        .Field("baseOffset", &NavAgent::baseOffset)
        .Field("updatePosition", &NavAgent::updatePosition, &NavAgent::SetUpdatePosition)
        .Field("updateRotation", &NavAgent::updateRotation, &NavAgent::SetUpdateRotation)
        .Field("isStopped", &NavAgent::stopped, &NavAgent::SetStopped)
        .Property("destination", &NavAgent::Destination,
                  [](NavAgent& agent, Vec3 point) { agent.SetDestination(point); })
        .Property("pathPending", &NavAgent::PathPending)
        .Property("hasPath", &NavAgent::HasPath)
        .Property("remainingDistance", &NavAgent::RemainingDistance)
        .Operation("SetDestination", [](NavAgent& agent, Vec3 point) { agent.SetDestination(point); })
        .Operation("Warp", [](NavAgent& agent, Vec3 point) { agent.Warp(point); })
        .Operation("ResetPath", &NavAgent::ResetPath);
}

void NavAgent::OnEnable() {
    // Only the first enabling reads the object's position. An earlier Warp has set placed already,
    // and enabling again keeps the agent where it was.
    if (!placed) {
        position = Owner().Position() - Vec3(0, baseOffset, 0);
        written = Owner().Position();
        placed = true;
    }
}

void NavAgent::Place(Vec3 onSurface) {
    position = onSurface;
    written = position + Vec3(0, baseOffset, 0);
    Owner().SetPosition(written);
}

void NavAgent::Follow() {
    // A position other than the one last written means that something else moved the object.
    if (!updatePosition || Owner().Position() == written) return;
    written = Owner().Position();
    const Vec3 feet = written - Vec3(0, baseOffset, 0);
    // Away from the surface the raw point is kept. An existing way began elsewhere, so it is
    // worked out again from here.
    position = NavigationMesh::Get().Nearest(feet).value_or(feet);
    if (path) pending = true;
}

bool NavAgent::Warp(Vec3 point) {
    NavigationMesh& navigation = NavigationMesh::Get();
    // Nearest does not bake by itself, so the surface is brought up to date first.
    navigation.Bake();
    const auto nearest = navigation.Nearest(point);
    if (!nearest) {
        Log::Warning(fmt::format("{} cannot be put on the navigation mesh: nothing walkable is near ({}, {}, {}).",
                                 Owner().Path(), point.x, point.y, point.z));
        return false;
    }
    ResetPath();
    placed = true;
    Place(*nearest);
    return true;
}

bool NavAgent::SetDestination(Vec3 point) {
    destination = point;
    pending = true;
    // One read from a scene is worked out once the agent runs.
    if (!WasCreated()) return true;
    Follow();
    if (NavigationMesh::Get().Bake()) return true;
    pending = false;
    return false;
}

void NavAgent::ResetPath() {
    path.reset();
    pending = false;
    nextCorner = 0;
    velocity = Vec3(0);
}

float NavAgent::RemainingDistance() const {
    // Counts the leg to the next corner, then the legs after it. At (1, 0, 0), with (3, 0, 0) next
    // and (3, 0, 4) last, that is 2 + 4 = 6.
    if (!path || nextCorner >= path->corners.size()) return 0;
    float remaining = Distance(position, path->corners[nextCorner]);
    for (std::size_t i = nextCorner + 1; i < path->corners.size(); ++i) {
        remaining += Distance(path->corners[i - 1], path->corners[i]);
    }
    return remaining;
}

void NavAgent::FindWay() {
    pending = false;
    path = NavigationMesh::Get().FindPath(position, destination);
    // Corner 0 is the start, so walking aims at corner 1. With a single corner that index is
    // already past the end and nothing remains to walk.
    nextCorner = path ? 1 : 0;
    // The destination becomes the point on the surface where the way really ends, which for an
    // incomplete way is not the point asked for.
    if (path) destination = path->corners.back();
}

void NavAgent::OnUpdate() {
    Follow();
    if (pending) FindWay();
    const float delta = Time::Delta();
    // Comes after FindWay, so a stopped agent still gets its way. Refusing a delta of 0 also
    // protects the division for velocity below.
    if (!path || stopped || delta <= 0) {
        velocity = Vec3(0);
        return;
    }
    const Vec3 before = position;
    // Never walks into the stopping distance: with 1 metre left and a stoppingDistance of 0.9,
    // travel is at most 0.1.
    float travel = std::min(speed * delta, std::max(0.0f, RemainingDistance() - stoppingDistance));
    while (travel > 0 && nextCorner < path->corners.size()) {
        const Vec3 corner = path->corners[nextCorner];
        const float gap = Distance(position, corner);
        // Distance left over at a corner is spent on the next leg: with travel 0.5 and a gap of
        // 0.3, 0.2 goes on past it. A gap of 0 is taken here too, so the division below never
        // meets it.
        if (gap <= travel) {
            position = corner;
            travel -= gap;
            ++nextCorner;
        } else {
            position += (corner - position) * (travel / gap);
            travel = 0;
        }
    }
    velocity = (position - before) / delta;
    if (updatePosition) Place(position);
    // The vertical part is dropped so that slopes do not tilt the object, and a near-zero heading
    // is skipped because it gives no direction to face.
    const Vec3 heading(velocity.x, 0, velocity.z);
    if (updateRotation && LengthSquared(heading) > 1e-8f) {
        Owner().SetRotation(TurnTowards(Owner().Rotation(), LookRotation(heading), angularSpeed * delta));
    }
}

ENGINE_REGISTER(NavigationSettings, NavAgent);

}  // namespace Engine
