#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/render/components/renderers.h"

namespace Morvane::Visual {

/// Cuts its targets with a plane, this object's own pose: each frame it hands the plane to every material of theirs
/// that can be cut (the "_CrossSection" vector). The section shaders do the cutting. Sliders move and turn the
/// plane through the Move and Rotate operations. The plane goes into a layer of its own on each renderer, over
/// whatever it draws (a chosen finish, a palette colour), and goes with it when the component is disabled.
class CrossSectionPlaneBehaviour : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<CrossSectionPlaneBehaviour>& type);

    std::vector<Engine::Handle<Engine::SceneObject>> targets;

    /// (n.x, n.y, n.z, d): n the forward direction, and a point p lies on the plane when n . p = d.
    Engine::Vec4 Plane() const;
    void RotateX(float degrees) { Rotate(0, degrees); }
    void RotateY(float degrees) { Rotate(1, degrees); }
    void RotateZ(float degrees) { Rotate(2, degrees); }
    void MoveX(float v) { Move(0, v); }
    void MoveY(float v) { Move(1, v); }
    void MoveZ(float v) { Move(2, v); }
    void BuildList();
    void DoSection(Engine::MeshRenderer& renderer);

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;
    void Rotate(int axis, float degrees);
    void Move(int axis, float v);
    void Cut(Engine::MeshRenderer& renderer, Engine::MaterialLayer& layer) const;

    std::vector<Engine::Handle<Engine::MeshRenderer>> mRenderersList;
    std::vector<Engine::MaterialLayerHandle> layers;  ///< One on each renderer of the list.
};

}  // namespace Morvane::Visual
