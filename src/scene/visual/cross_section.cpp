/*
 * Cuts meshes with a plane that follows its owner's position and forward direction. BuildList
 * finds the renderers under the targets that can be cut and gives them a material layer, and
 * OnUpdate then writes the current plane into those layers. The renderer list and the layer list
 * run in parallel, so they must be filled and cleared together.
 */
#include "scene/visual/cross_section.h"

#include "engine/core/log.h"
#include "engine/core/maths/rotation.h"

namespace Morvane::Visual {
namespace {
// A material can be cut only if it has this property.
constexpr const char* kPlaneProperty = "_CrossSection";
}

void CrossSectionPlaneBehaviour::Describe(Engine::TypeBuilder<CrossSectionPlaneBehaviour>& type) {
    type.Field("targets", &CrossSectionPlaneBehaviour::targets)
        .Operation("RotateX", &CrossSectionPlaneBehaviour::RotateX)
        .Operation("RotateY", &CrossSectionPlaneBehaviour::RotateY)
        .Operation("RotateZ", &CrossSectionPlaneBehaviour::RotateZ)
        .Operation("MoveX", &CrossSectionPlaneBehaviour::MoveX)
        .Operation("MoveY", &CrossSectionPlaneBehaviour::MoveY)
        .Operation("MoveZ", &CrossSectionPlaneBehaviour::MoveZ)
        .Operation("BuildList", &CrossSectionPlaneBehaviour::BuildList);
}

// Holds the unit normal in xyz and the plane's offset along it in w: a point p lies on the plane
// when dot(normal, p) equals w. An owner at (0, 2, 5) facing +z gives (0, 0, 1, 5).
Engine::Vec4 CrossSectionPlaneBehaviour::Plane() const {
    const Engine::Vec3 normal = glm::normalize(Owner().Forward());
    return Engine::Vec4(normal, glm::dot(normal, Owner().Position()));
}

// Sets the angle and does not add to it: passing 30 twice leaves 30. The axis must be 0, 1 or 2
// for x, y or z.
void CrossSectionPlaneBehaviour::Rotate(int axis, float degrees) {
    Engine::Vec3 angles = Engine::ToEuler(Owner().Rotation());
    angles[axis] = degrees;
    Owner().SetRotation(Engine::FromEuler(angles));
}

// Replaces one world coordinate and keeps the other two.
void CrossSectionPlaneBehaviour::Move(int axis, float v) {
    Engine::Vec3 position = Owner().Position();
    position[axis] = v;
    Owner().SetPosition(position);
}

void CrossSectionPlaneBehaviour::BuildList() {
    mRenderersList.clear();
    layers.clear();
    for (const auto& target : targets) {
        const Engine::SceneObject* root = target.Get();
        if (!root) continue;
        for (Engine::MeshRenderer* renderer : root->FindAllInChildren<Engine::MeshRenderer>(Engine::Inactive::Include)) {
            const auto& drawn = renderer->DrawnMaterials();
            const bool cuttable = std::ranges::any_of(drawn, [](const auto& m) { return m && m->HasProperty(kPlaneProperty); });
            // Targets may overlap, as when a parent and its child are both listed; without this
            // check the renderer would get two layers.
            const bool known = std::ranges::any_of(mRenderersList, [&](const auto& r) { return r.Get() == renderer; });
            if (!cuttable || known) continue;
            mRenderersList.emplace_back(renderer);
            layers.push_back(renderer->AddMaterialLayer());
        }
    }
}

void CrossSectionPlaneBehaviour::DoSection(Engine::MeshRenderer& renderer) {
    // A renderer that BuildList did not take has no layer and is left alone.
    const auto layer = std::ranges::find_if(layers, [&](const auto& l) { return l.Renderer() == &renderer; });
    if (layer != layers.end() && *layer) Cut(renderer, **layer);
}

void CrossSectionPlaneBehaviour::Cut(Engine::MeshRenderer& renderer, Engine::MaterialLayer& layer) const {
    const Engine::Vec4 plane = Plane();
    for (std::size_t slot = 0; slot < renderer.SlotCount(); ++slot) {
        // Asks the material beneath this layer, so slots whose own material cannot be cut are not
        // touched.
        const Engine::Asset<Engine::Material> below = renderer.MaterialBelow(layer, slot);
        if (below && below->HasProperty(kPlaneProperty)) layer.Slot(slot).SetVector(kPlaneProperty, plane);
    }
}

void CrossSectionPlaneBehaviour::OnEnable() {
    if (targets.empty()) {
        Engine::Log::Error("No targets set");
        SetEnabled(false);
        return;
    }
    BuildList();
}

void CrossSectionPlaneBehaviour::OnDisable() {
    layers.clear();
    mRenderersList.clear();
}

void CrossSectionPlaneBehaviour::OnUpdate() {
    // Searches again on each update until something is found, which lets targets gain their
    // renderers late. After that, new renderers are not picked up.
    if (mRenderersList.empty()) BuildList();
    for (std::size_t index = 0; index < mRenderersList.size(); ++index) {
        Engine::MeshRenderer* renderer = mRenderersList[index].Get();
        // A renderer that has gone is skipped and not erased, which keeps the indices of both
        // lists matched.
        if (renderer && layers[index]) Cut(*renderer, *layers[index]);
    }
}

}  // namespace Morvane::Visual

ENGINE_REGISTER(Morvane::Visual::CrossSectionPlaneBehaviour);
