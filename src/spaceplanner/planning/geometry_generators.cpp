/*
 * Turns plan edges, corners and rooms into meshes on scene objects placed under a parent that the
 * caller supplies. Both generators build on the same base helpers: NewChild makes the object, Show
 * gives it a mesh and material, and ApplyFloorOffset shifts points to the floor found by a ray.
 * The first version draws flat panels at plan height. The second sends each typed edge through
 * CreateThickWall, directly or by way of CreateWallWithDoor, and sends room outlines through
 * InfoLayer. Heights are measured in an object's local space, so an object must be positioned
 * before its points are shifted to the floor.
 */
#include "spaceplanner/planning/geometry_generators.h"

#include <algorithm>
#include <cmath>

#include "engine/geometry/triangulation.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics.h"
#include "engine/render/components/mesh.h"
#include "engine/render/components/renderers.h"
#include "spaceplanner/planning/configurator_stats.h"

namespace Morvane::SpacePlanning {
namespace {

using Engine::Vec2;
using Engine::Vec3;

/// Along a wall of angle `a`, and across it.
Vec3 Along(float a) {
    return {std::cos(a * kDegrees), 0, std::sin(a * kDegrees)};
}
// This is Along turned a further 90 degrees in the plan: at 0 degrees Along is +x and this is +z.
// Wall thickness is laid out in this direction.
Vec3 Across(float a) {
    return {-std::sin(a * kDegrees), 0, std::cos(a * kDegrees)};
}

// Tangents come last because they depend on the normals and texture coordinates, and a mesh
// without coordinates skips them.
void Finish(Engine::MeshData& mesh) {
    mesh.RecalculateNormals();
    mesh.RecalculateBounds();
    if (!mesh.uv0.empty()) mesh.RecalculateTangents();
}

}  // namespace

// The axis may have any length except zero, since normalising divides by that length.
Engine::Quat TurnAbout(Vec3 axis, float degrees) {
    return glm::angleAxis(degrees * kDegrees, glm::normalize(axis));
}

// Quaternion products act from right to left, so the order of the factors matters: swapping two of
// them changes the result as soon as two angles are non-zero.
Engine::Quat EulerOf(Vec3 degrees) {
    return TurnAbout({0, 1, 0}, degrees.y) * TurnAbout({1, 0, 0}, degrees.x) * TurnAbout({0, 0, 1}, degrees.z);
}

void AbstractSpGeometryGenerator::Describe(Engine::TypeBuilder<AbstractSpGeometryGenerator>& type) {
    type.Field("useFloorRaycast", &AbstractSpGeometryGenerator::useFloorRaycast)
        .Field("raycastStartHeight", &AbstractSpGeometryGenerator::raycastStartHeight)
        .Field("floorLayer", &AbstractSpGeometryGenerator::floorLayer)
        .Field("minDoorSize", &AbstractSpGeometryGenerator::minDoorSize)
        .Operation("ResetInfoCategory", &AbstractSpGeometryGenerator::ResetInfoCategory);
}

// The y of the position is ignored, so the result is an offset to add to a height and not the
// final height. With an unturned, unscaled parent at world height 1 and a floor at 0.8, the ray
// starts at 6 and the result is -0.2. A floor higher than the ray's start is not found.
float AbstractSpGeometryGenerator::GetFloorOffset(const Engine::SceneObject& localTransform, Vec3 position) const {
    const Vec3 start = localTransform.PointToWorld({position.x, 0, position.z}) + Vec3(0, raycastStartHeight, 0);
    const auto hit = Engine::Physics::Raycast({start, {0, -1, 0}}, Engine::Infinity, floorLayer);
    return hit ? localTransform.PointToLocal(hit->point).y : 0.0f;
}

void AbstractSpGeometryGenerator::ApplyFloorOffset(const Engine::SceneObject& localTransform, Vec3& p) const {
    p.y += GetFloorOffset(localTransform, p);
}

Engine::SceneObject& AbstractSpGeometryGenerator::NewChild(Engine::SceneObject& parent, std::string name) {
    Engine::SceneObject& made = Engine::SceneObject::Create(std::move(name), &parent);
    // New objects keep the world's axes, whatever the parent's turn.
    made.SetRotation(Engine::Quat(1, 0, 0, 0));
    return made;
}

// Wraps the mesh in a new asset named after the object, replacing whatever mesh its filter held.
// The material is used only when a renderer has to be added; an existing renderer keeps its own.
void AbstractSpGeometryGenerator::Show(Engine::SceneObject& object, Engine::MeshData mesh,
                                      const Engine::Asset<Engine::Material>& material) {
    auto asset = Engine::MakeAsset<Engine::Mesh>(object.Name(), [&](Engine::Mesh& made) { made.SetData(std::move(mesh)); });
    object.GetOrAdd<Engine::MeshFilter>().mesh = asset;
    if (!object.Get<Engine::MeshRenderer>()) object.Add<Engine::MeshRenderer>().SetSharedMaterial(material);
}

Engine::SceneObject& AbstractSpGeometryGenerator::Post(Engine::SceneObject& parent, Vec2 at, float height, float radius,
                                                       const Engine::Asset<Engine::Material>& material) {
    Engine::SceneObject& post = NewChild(parent, "SP_Vertice");
    // Half the height is both the vertical scale and the height of the centre, so a cylinder mesh
    // spanning -1 to 1 stands with its foot at 0.
    const float h = height * 0.5f;
    post.SetLocalScale({radius, h, radius});
    Vec3 position{at.x, h, at.y};
    // The floor offset adds to the half height already in y: a post of 2.4 over a floor at -0.2
    // gets its centre at 1.2 - 0.2 = 1.0.
    if (useFloorRaycast) ApplyFloorOffset(parent, position);
    post.SetLocalPosition(position);
    Show(post, Engine::Shapes::Cylinder(16), material);
    return post;
}

// The first version

void SpacePlannerGenerator::Describe(Engine::TypeBuilder<SpacePlannerGenerator>& type) {
    type.Base<AbstractSpGeometryGenerator>()
        .Field("wallHeight", &SpacePlannerGenerator::wallHeight)
        .Field("verticeRadius", &SpacePlannerGenerator::verticeRadius)
        .Field("edgeMaterial", &SpacePlannerGenerator::edgeMaterial)
        .Field("verticeMaterial", &SpacePlannerGenerator::verticeMaterial);
}

// Builds an upright panel without thickness, with its ends expressed relative to the edge's
// position. No floor ray is cast, so the panel's foot stays at local height 0.
Engine::SceneObject* SpacePlannerGenerator::CreateEdge(Engine::SceneObject& parent, const SpacePlannerEdge& e) {
    Engine::SceneObject& wall = NewChild(parent, "SP_Edge");
    const Vec2 P = e.Position();
    wall.SetLocalPosition({P.x, 0, P.y});
    const Vec2 s = e.StartVertice()->position - P, t = e.EndVertice()->position - P;
    const float H = wallHeight, L = e.Length();
    Engine::MeshData mesh;
    // Both sides use the same four positions but have their own vertices, so their normals can
    // point opposite ways. Shared vertices would average the two normals out.
    for (int side = 0; side < 2; ++side) {
        mesh.positions.insert(mesh.positions.end(), {{s.x, 0, s.y}, {s.x, H, s.y}, {t.x, H, t.y}, {t.x, 0, t.y}});
        mesh.uv0.insert(mesh.uv0.end(), {{0, 0}, {0, 1}, {L, 1}, {L, 0}});
    }
    // The second quad is wound the other way round (4, 6, 5 against 0, 1, 2), which makes it face
    // the opposite side.
    mesh.indices = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6};
    Finish(mesh);
    Show(wall, std::move(mesh), edgeMaterial);
    return &wall;
}

Engine::SceneObject* SpacePlannerGenerator::CreateVertice(Engine::SceneObject& parent, const SpacePlannerVertice& v) {
    const bool raycast = useFloorRaycast;
    // Post reads this member, so the ray is switched off for the call to keep posts at the same
    // base as this generator's panels, and then the configured value is put back.
    useFloorRaycast = false;
    Engine::SceneObject& post = Post(parent, v.position, wallHeight, verticeRadius, verticeMaterial);
    useFloorRaycast = raycast;
    return &post;
}

// The second version

void SpacePlannerGeneratorV2::InfoCategory::Describe(Engine::TypeBuilder<InfoCategory>& type) {
    type.Field("category", &InfoCategory::category).Field("material", &InfoCategory::material).Field("area", &InfoCategory::area);
}

void SpacePlannerGeneratorV2::InfoTag::Describe(Engine::TypeBuilder<InfoTag>& type) {
    type.Field("tags", &InfoTag::tags)
        .Field("hasOnlyDefinedTags", &InfoTag::hasOnlyDefinedTags)
        .Field("material", &InfoTag::material);
}

void SpacePlannerGeneratorV2::Describe(Engine::TypeBuilder<SpacePlannerGeneratorV2>& type) {
    type.Base<AbstractSpGeometryGenerator>()
        .Field("wallHeight", &SpacePlannerGeneratorV2::wallHeight)
        .Field("verticeHeightOffset", &SpacePlannerGeneratorV2::verticeHeightOffset)
        .Field("glassWallThickness", &SpacePlannerGeneratorV2::glassWallThickness)
        .Field("baseWallThickness", &SpacePlannerGeneratorV2::baseWallThickness)
        .Field("doorLength", &SpacePlannerGeneratorV2::doorLength)
        .Field("doorHeight", &SpacePlannerGeneratorV2::doorHeight)
        .Field("doorTemplates", &SpacePlannerGeneratorV2::doorTemplates)
        .Field("rotationOffset", &SpacePlannerGeneratorV2::rotationOffset)
        .Field("upAxis", &SpacePlannerGeneratorV2::upAxis)
        .Field("verticeRadius", &SpacePlannerGeneratorV2::verticeRadius)
        .Field("verticeMaterial", &SpacePlannerGeneratorV2::verticeMaterial)
        .Field("glassWallMaterial", &SpacePlannerGeneratorV2::glassWallMaterial)
        .Field("baseWallMaterial", &SpacePlannerGeneratorV2::baseWallMaterial)
        .Field("vitrophanieTemplate", &SpacePlannerGeneratorV2::vitrophanieTemplate)
        .Field("addCollider", &SpacePlannerGeneratorV2::addCollider)
        .Field("categoryHeight", &SpacePlannerGeneratorV2::categoryHeight)
        .Field("infoCatergorySettings", &SpacePlannerGeneratorV2::infoCatergorySettings)
        .Field("infoTagSettings", &SpacePlannerGeneratorV2::infoTagSettings);
}

// The wall object sits at the edge's start corner and its parts are built from local zero along
// the edge's angle. An edge of type None still returns an object, but an empty one that adds
// nothing to the statistics.
Engine::SceneObject* SpacePlannerGeneratorV2::CreateEdge(Engine::SceneObject& parent, const SpacePlannerEdge& e) {
    using Type = SpacePlannerEdge::EdgeRenderingType;
    Engine::SceneObject& wall = NewChild(parent, "SP_Edge");
    const Vec2 start = e.StartVertice()->position;
    wall.SetLocalPosition({start.x, 0, start.y});
    const float L = e.Length(), a = e.Angle(), H = wallHeight;
    // The statistics are optional, and walls are built without them. Figures are added on every
    // call, so building the same edge twice records it twice.
    ConfiguratorStats* stats = ConfiguratorStats::Instance();
    switch (e.edgeRenderingType) {
        case Type::None: break;
        case Type::Transparent:
            if (stats) stats->AddTransparentWall(L, H, false);
            CreateThickWall(wall, vitrophanieTemplate, glassWallMaterial, Vec3(0), a, 0, H, L, glassWallThickness);
            // The top band overlaps the upper end of the glass, which runs the full height. With
            // the default sizes it covers 2.3 to 2.4 and is 0.1 thick around glass of 0.02, so the
            // glass is hidden inside it.
            CreateThickWall(wall, {}, baseWallMaterial, Vec3(0), a, H - baseWallThickness, baseWallThickness, L, baseWallThickness);
            break;
        case Type::TransparentWithDoor:
            if (stats) stats->AddTransparentWall(L, H, true);
            // The last argument places the middle of the door at 40 percent of the wall's length.
            CreateWallWithDoor(wall, glassWallMaterial, Vec3(0), a, H, L, baseWallThickness, 0.4f);
            break;
        case Type::Opaque:
            if (stats) stats->AddWall(L, H, false);
            CreateThickWall(wall, {}, baseWallMaterial, Vec3(0), a, 0, H, L, baseWallThickness);
            break;
        case Type::OpaqueWithDoor:
            if (stats) stats->AddWall(L, H, true);
            CreateWallWithDoor(wall, baseWallMaterial, Vec3(0), a, H, L, baseWallThickness, 0.4f);
            break;
    }
    return &wall;
}

// Builds a slab from two long faces and a top; the ends and the underside have no faces. With a
// template, the slab is an instance that keeps its own renderer and `m` is not used. Without one,
// a plain object is made and given that material.
Engine::SceneObject& SpacePlannerGeneratorV2::CreateThickWall(Engine::SceneObject& parent,
                                                              const Engine::Asset<Engine::Template>& slabTemplate,
                                                              const Engine::Asset<Engine::Material>& m, Vec3 localStartPoint,
                                                              float a, float startHeight, float height, float length,
                                                              float thickness) {
    Engine::SceneObject* slab = nullptr;
    if (slabTemplate) {
        slab = &Engine::Instantiate(*slabTemplate, &parent);
    } else {
        slab = &NewChild(parent, "SP_Edge_SubWall");
    }
    // This must come before the floor offsets below, which are measured through the slab's own
    // transform.
    slab->SetLocalPosition(localStartPoint);
    const float top = startHeight + height;
    const Vec3 D = Along(a) * length;
    std::array<Vec3, 4> corners{Vec3(0, startHeight, 0), Vec3(0, top, 0), Vec3(D.x, top, D.z), Vec3(D.x, startHeight, D.z)};
    std::array<Vec3, 8> points{};
    // Points 0 to 3 and 4 to 7 start as the same four corners on the wall's centre line. Taking
    // the floor offset there, before the thickness is applied, gives both faces equal heights,
    // while the two ends may differ and follow a sloping floor.
    for (int i = 0; i < 8; ++i) {
        points[i] = corners[i % 4];
        if (useFloorRaycast) ApplyFloorOffset(*slab, points[i]);
    }
    const Vec3 o = Across(a) * (thickness * 0.5f);
    const Vec3 A[4]{points[0] - o, points[1] - o, points[2] - o, points[3] - o};
    const Vec3 B[4]{points[4] + o, points[5] + o, points[6] + o, points[7] + o};
    Engine::MeshData mesh;
    // The top repeats four corners as vertices 8 to 11 instead of sharing them, so its normals
    // point up and the edges stay sharp.
    mesh.positions = {A[0], A[1], A[2], A[3], B[0], B[1], B[2], B[3], A[1], B[1], B[2], A[2]};
    // Texture coordinates continue from the slab's distance to the parent's origin, so the slabs
    // of one wall line up when the wall starts at that origin. A slab starting at 2.05 with length
    // 1.95 runs from 2.05 to 4.
    const float u0 = glm::length(localStartPoint), u1 = u0 + length;
    for (int i = 0; i < 3; ++i) mesh.uv0.insert(mesh.uv0.end(), {{u0, startHeight}, {u0, top}, {u1, top}, {u1, startHeight}});
    mesh.indices = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 8, 9, 10, 8, 10, 11};
    Finish(mesh);
    auto asset = Engine::MakeAsset<Engine::Mesh>("SP_Edge_SubWall", [&](Engine::Mesh& made) { made.SetData(std::move(mesh)); });
    slab->GetOrAdd<Engine::MeshFilter>().mesh = asset;
    if (!slabTemplate) {
        slab->Add<Engine::MeshRenderer>().SetSharedMaterial(m);
        if (addCollider) slab->Add<Engine::MeshCollider>().mesh = asset;
    } else if (addCollider) {
        // A template decides for itself whether it collides: its collider receives the new mesh if
        // it has one, and none is added.
        if (auto* collider = slab->Get<Engine::MeshCollider>()) collider->mesh = asset;
    }
    return *slab;
}

void SpacePlannerGeneratorV2::CreateWallWithDoor(Engine::SceneObject& parent, const Engine::Asset<Engine::Material>& m,
                                                 Vec3 S, float a, float height, float length, float thickness,
                                                 float doorPlacement) {
    const Vec3 d = Along(a);
    const float w = std::min(doorLength, length);
    // The opening is centred on the requested place and then pushed back inside the wall. For a
    // length of 4, a door of 0.9 and a placement of 0.4, it starts at 1.6 - 0.45 = 1.15. For a
    // length of 0.6, the width shrinks to 0.6 and the start, -0.21, is clamped to 0, so the
    // opening takes the whole wall.
    const float x0 = std::clamp(length * doorPlacement - doorLength * 0.5f, 0.0f, std::max(length - w, 0.0f));
    auto slab = [&](Vec3 at, float from, float tall, float along) {
        if (along > 0 && tall > 0) CreateThickWall(parent, vitrophanieTemplate, m, at, a, from, tall, along, thickness);
    };
    // The slabs stop one thickness below the top, leaving room for the band that runs across the
    // full length. With a height of 2.4, a thickness of 0.1 and a door height of 2.1, the piece
    // over the door covers 2.1 to 2.3; in a wall of 2.2 or less it is left out.
    slab(S, 0, height - thickness, x0);
    slab(S + d * x0, doorHeight, height - doorHeight - thickness, w);
    slab(S + d * (x0 + w), 0, height - thickness, length - (x0 + w));
    if (length > 0) CreateThickWall(parent, {}, baseWallMaterial, S, a, height - thickness, thickness, length, thickness);
    if (doorTemplates) {
        Engine::SceneObject& door = Engine::Instantiate(*doorTemplates, &parent);
        // The door stands at the middle of the opening after clamping, which on short walls
        // differs from the requested placement. Its size is not adjusted to a narrowed opening.
        Vec3 position = S + d * (x0 + w * 0.5f);
        if (useFloorRaycast) ApplyFloorOffset(parent, position);
        door.SetLocalPosition(position);
        // The angle is negated because a positive turn about +y carries +x towards -z, while Along
        // carries it towards +z. The wall's turn is applied first, then the configured offset.
        door.SetLocalRotation(EulerOf(rotationOffset) * TurnAbout(upAxis.ToVector3(), -a));
    }
}

// Chooses by length alone: with the default door of 0.9, a wall must be longer than 1.8 to get
// one, and exactly 1.8 stays closed. Nothing is added to the statistics here.
void SpacePlannerGeneratorV2::CreateWall(Engine::SceneObject& parent, Vec3 startPoint, float angle, float height, float length) {
    if (length > 2 * doorLength) {
        CreateWallWithDoor(parent, baseWallMaterial, startPoint, angle, height, length, baseWallThickness, 0.4f);
    } else {
        CreateThickWall(parent, {}, baseWallMaterial, startPoint, angle, 0, height, length, baseWallThickness);
    }
}

// The extra height, 0.01 by default, keeps the post's top from lying in the same plane as the tops
// of the walls.
Engine::SceneObject* SpacePlannerGeneratorV2::CreateVertice(Engine::SceneObject& parent, const SpacePlannerVertice& v) {
    return &Post(parent, v.position, wallHeight + verticeHeightOffset, verticeRadius, verticeMaterial);
}

// CreateInfoCategory writes the area of just the category it is asked for, so without this reset a
// category that is no longer drawn would keep its former figure.
void SpacePlannerGeneratorV2::ResetInfoCategory() {
    for (const InfoCategory& setting : infoCatergorySettings) {
        if (setting.area) setting.area->Set(0);
    }
}

// Triangulation works on the flat outline, so its indices fit the mesh as long as positions are
// added in outline order, one per corner. The plan position doubles as the texture coordinate,
// which lets a pattern run on from one room to the next.
Engine::MeshData SpacePlannerGeneratorV2::CreateBlockMesh(const Engine::SceneObject& localTransform, const SpacePlannerBlock& b) const {
    std::vector<Vec2> outline;
    for (const auto& corner : b.GetVertices()) outline.push_back(corner->position);
    Engine::MeshData mesh;
    for (Vec2 p : outline) {
        Vec3 point{p.x, 0, p.y};
        if (useFloorRaycast) ApplyFloorOffset(localTransform, point);
        mesh.positions.push_back(point);
        mesh.uv0.push_back(p);
    }
    mesh.indices = Engine::Triangulate(outline);
    mesh.RecalculateNormals();
    mesh.RecalculateBounds();
    return mesh;
}

Engine::MeshData SpacePlannerGeneratorV2::CreateBlocksMesh(const Engine::SceneObject& localTransform,
                                                           const std::vector<std::shared_ptr<SpacePlannerBlock>>& blocks) const {
    Engine::MeshData combined;
    // The identity matrix suffices because all the blocks are already in the space of the same
    // transform.
    for (const auto& block : blocks) combined.Append(CreateBlockMesh(localTransform, *block), Engine::Mat4(1), true);
    return combined;
}

Engine::SceneObject& SpacePlannerGeneratorV2::InfoLayer(Engine::SceneObject& parent, const std::string& name,
                                                        const std::vector<std::shared_ptr<SpacePlannerBlock>>& blocks,
                                                        const Engine::Asset<Engine::Material>& material) {
    Engine::SceneObject& layer = NewChild(parent, "SP_InfoCategorie_" + name);
    // The mesh is built with the layer at the parent's origin, and the layer is raised afterwards.
    // Raising it first would make the measured floor offsets smaller by the same amount: at a
    // height of 2.3, a floor at 0 would give points at -2.3 and the layer would end up lying on
    // the floor.
    layer.SetLocalPosition(Vec3(0));
    Show(layer, CreateBlocksMesh(layer, blocks), material);
    layer.SetLocalPosition(Vec3(0, categoryHeight, 0));
    return layer;
}

// Uses the first setting whose category matches the name. An unknown name is logged and gives an
// empty list, with no area written.
std::vector<Engine::SceneObject*> SpacePlannerGeneratorV2::CreateInfoCategory(
    Engine::SceneObject& parent, const std::string& categoryName, const std::vector<std::shared_ptr<SpacePlannerBlock>>& blocks) {
    const auto setting = std::find_if(infoCatergorySettings.begin(), infoCatergorySettings.end(),
                                      [&](const InfoCategory& s) { return s.category.value == categoryName; });
    if (setting == infoCatergorySettings.end()) {
        Engine::Log::Error("Category not found : " + categoryName);
        return {};
    }
    Engine::SceneObject& layer = InfoLayer(parent, categoryName, blocks, setting->material);
    float area = 0;
    for (const auto& block : blocks) area += block->Area();
    // The sum replaces the stored area, so one call has to receive all the rooms of the category.
    if (setting->area) setting->area->Set(area);
    return {&layer};
}

// Makes one layer per setting that has matching rooms. Settings are tested independently, so a
// room may appear in several layers.
std::vector<Engine::SceneObject*> SpacePlannerGeneratorV2::CreateInfoTag(Engine::SceneObject& parent,
                                                                         const std::vector<std::shared_ptr<SpacePlannerBlock>>& blocks) {
    std::vector<Engine::SceneObject*> made;
    for (const InfoTag& setting : infoTagSettings) {
        std::vector<std::shared_ptr<SpacePlannerBlock>> rooms;
        for (const auto& block : blocks) {
            if (!block->HasAllTag(setting.tags)) continue;
            // Once the room is known to have all the wanted tags, an equal count means it has no
            // others. For two wanted tags, a room with those and a third is refused, as 3 differs
            // from 2. This relies on a setting not listing a tag twice.
            if (setting.hasOnlyDefinedTags && block->TagCount() != static_cast<int>(setting.tags.size())) continue;
            rooms.push_back(block);
        }
        if (rooms.empty()) continue;
        std::string name;
        for (const auto& tag : setting.tags) name += (name.empty() ? "" : "_") + tag;
        made.push_back(&InfoLayer(parent, name, rooms, setting.material));
    }
    return made;
}

ENGINE_REGISTER(SpacePlannerGenerator);
ENGINE_REGISTER(SpacePlannerGeneratorV2);

}  // namespace Morvane::SpacePlanning
