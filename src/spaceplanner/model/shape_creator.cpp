/*
 * Describes the tag zone component to the engine's type system and turns its polygons into one
 * flat preview mesh. The mesh is built whole from the current shapes, so points edited later show
 * only after another UpdateMeshDisplay.
 */
#include "spaceplanner/model/shape_creator.h"

#include "engine/geometry/triangulation.h"
#include "engine/render/components/renderers.h"
#include "foundation/markers/field_markers.h"

namespace Morvane::SpacePlanner {

void ShapeCreator::Shape::Describe(Engine::TypeBuilder<Shape>& type) {
    type.Field("points", &Shape::points);
}

void ShapeCreator::Describe(Engine::TypeBuilder<ShapeCreator>& type) {
    type.Base<Engine::Behaviour>()
        .Field("shapes", &ShapeCreator::shapes)
        .Field("showShapesList", &ShapeCreator::showShapesList)
        .Field("handleRadius", &ShapeCreator::handleRadius);
    VornTools::Mark(type.Field("addTagList", &ShapeCreator::addTagList), VornTools::VornArrayToolsAttribute{});
    VornTools::Mark(type.Field("removeTagList", &ShapeCreator::removeTagList), VornTools::VornArrayToolsAttribute{});
    type.Field("meshFilter", &ShapeCreator::meshFilter)
        .Operation("UpdateMeshDisplay", &ShapeCreator::UpdateMeshDisplay);
}

void ShapeCreator::UpdateMeshDisplay() {
    if (!meshFilter) return;
    std::vector<Engine::Outline> outlines;
    for (const Shape& shape : shapes) {
        Engine::Outline outline;
        for (const Engine::Vec3& p : shape.points) outline.emplace_back(p.x, p.y);
        // Fewer than three points enclose no area, so such a shape is left out. The mesh is still
        // set when no outline is left, which replaces an earlier picture.
        if (outline.size() >= 3) outlines.push_back(std::move(outline));
    }
    const Engine::FlatMesh flat = Engine::TriangulateShapes(outlines);
    Engine::MeshData data;
    for (Engine::Vec2 p : flat.points) data.positions.emplace_back(p, 0);
    data.indices = flat.indices;
    if (!data.indices.empty()) data.RecalculateNormals();
    data.RecalculateBounds();
    // The mesh asset is made at the first call and refilled after that, so repeated calls do not
    // pile up assets.
    if (!preview) preview = Engine::MakeAsset<Engine::Mesh>(Owner().Name() + " zone");
    preview->SetData(std::move(data));
    meshFilter->mesh = preview;
}

ENGINE_REGISTER(ShapeCreator);

}  // namespace Morvane::SpacePlanner
