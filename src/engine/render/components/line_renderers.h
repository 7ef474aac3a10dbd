#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/render/components/renderers.h"

namespace Engine {

/// A band through points, of one width, turned towards the first camera that draws its layer: paths, measures,
/// outlines. It fills the MeshFilter and MeshRenderer of its object, which it adds.
class LineRenderer : public Behaviour {
public:
    static void Describe(TypeBuilder<LineRenderer>& type);

    std::vector<Vec3> positions;
    float width = 0.05f;  ///< Metres.
    Color color = Colors::White;
    bool loop = false;
    /// The points are in the world, not in the object's own space.
    bool useWorldSpace = true;
    /// Unlit in the line's colour when left empty.
    Asset<Material> material;

    void SetPositions(std::vector<Vec3> points);

private:
    void OnEnable() override;
    void OnAfterUpdate() override;
    void Rebuild(Vec3 eye);

    Asset<Mesh> mesh;
    Asset<Material> ownMaterial;
    Vec3 builtFor{std::numeric_limits<float>::quiet_NaN()};
    std::uint32_t builtPose = 0;
    bool stale = true;
};

/// A picture on a flat quad facing -z, its size from its pixels: `pixelsPerUnit` pixels to the metre. Alpha
/// blends. It fills the MeshFilter and MeshRenderer of its object, which it adds.
class SpriteRenderer : public Behaviour {
public:
    static void Describe(TypeBuilder<SpriteRenderer>& type);

    Asset<Texture> sprite;
    Color color = Colors::White;
    float pixelsPerUnit = 100;
    bool flipX = false;
    bool flipY = false;

    void Refresh();

private:
    void OnEnable() override;
    void OnFieldsChanged() override { Refresh(); }

    Asset<Mesh> mesh;
    Asset<Material> ownMaterial;
};

}  // namespace Engine
