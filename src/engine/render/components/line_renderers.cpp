/*
 * Keeps the meshes and materials of two components that draw flat shapes through the MeshFilter
 * and MeshRenderer of their object. The line checks its eye point and pose after each update and
 * rebuilds its band when either has changed or SetPositions has marked it stale; its colour and
 * material are passed on without a rebuild. The sprite has no step per frame: Refresh remakes its
 * quad on enabling, on changed fields or when called. Both create their mesh and own material once
 * and refill them from then on.
 */
#include "engine/render/components/line_renderers.h"

#include "engine/render/components/camera.h"

namespace Engine {

void LineRenderer::Describe(TypeBuilder<LineRenderer>& type) {
    type.Field("positions", &LineRenderer::positions)
        .Field("width", &LineRenderer::width)
        .Field("color", &LineRenderer::color)
        .Field("loop", &LineRenderer::loop)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace)
        .Field("material", &LineRenderer::material);
}

void LineRenderer::SetPositions(std::vector<Vec3> points) {
    positions = std::move(points);
    // OnAfterUpdate compares only the eye and the pose, so new points need this mark to be
    // noticed.
    stale = true;
}

void LineRenderer::OnEnable() {
    if (!mesh) mesh = MakeAsset<Mesh>(Name() + " line");
    if (!ownMaterial) ownMaterial = Material::Make("Unlit", Name() + " line");
    Owner().GetOrAdd<MeshFilter>().mesh = mesh;
    stale = true;
    OnAfterUpdate();
}

void LineRenderer::OnAfterUpdate() {
    // The eye that is used when no camera draws this layer.
    Vec3 eye{0, 0, -10};
    for (Camera* camera : Camera::AllCameras()) {
        if (camera->cullingMask.Contains(Owner().Layer())) {
            eye = camera->Owner().Position();
            break;
        }
    }
    // The pose counts because world-space points are stored relative to the object: once it moves,
    // the same points need other corners.
    if (stale || eye != builtFor || Owner().PoseStamp() != builtPose) Rebuild(eye);
    auto& renderer = Owner().GetOrAdd<MeshRenderer>();
    ownMaterial->SetMainColor(color);
    const Asset<Material> wanted = material ? material : ownMaterial;
    if (renderer.SharedMaterial() != wanted) renderer.SetSharedMaterial(wanted);
}

void LineRenderer::Rebuild(Vec3 eye) {
    builtFor = eye;
    builtPose = Owner().PoseStamp();
    stale = false;
    MeshData data;
    const Mat4 toLocal = useWorldSpace ? glm::inverse(Owner().WorldMatrix()) : Mat4(1);
    const Mat4 toWorld = useWorldSpace ? Mat4(1) : Owner().WorldMatrix();
    const std::size_t count = positions.size();
    if (count >= 2) {
        // Four points make three segments, or four with loop, where the modulo below joins point 3
        // to point 0.
        const std::size_t segments = loop ? count : count - 1;
        for (std::size_t s = 0; s < segments; ++s) {
            const Vec3 a = Vec3(toWorld * Vec4(positions[s], 1));
            const Vec3 b = Vec3(toWorld * Vec4(positions[(s + 1) % count], 1));
            // Across the segment and across the line of sight, so that the band faces the eye.
            Vec3 side = Normalized(Cross(b - a, eye - (a + b) * 0.5f));
            // The cross product has no direction when both points coincide or the segment runs
            // straight at the eye; a zero side takes a fixed axis.
            if (side == Vec3(0)) side = Axes::Right;
            side *= width * 0.5f;
            // Segments share no corners, so the third one starts at 8. This must be read before
            // its corners are added.
            const auto base = static_cast<std::uint32_t>(data.positions.size());
            for (const Vec3& corner : {a - side, a + side, b + side, b - side})
                data.positions.push_back(Vec3(toLocal * Vec4(corner, 1)));
            // In the order of the corners: u runs from 0 to 1 along each segment, v across the
            // width.
            for (const Vec2& uv : {Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0)}) data.uv0.push_back(uv);
            // Both windings, so that the band shows from either side.
            for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u, 0u, 2u, 1u, 0u, 3u, 2u}) data.indices.push_back(base + k);
        }
    }
    data.RecalculateNormals();
    data.RecalculateBounds();
    // With fewer than two points the data is empty, which removes a band built earlier.
    mesh->SetData(std::move(data));
}

void SpriteRenderer::Describe(TypeBuilder<SpriteRenderer>& type) {
    type.Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("pixelsPerUnit", &SpriteRenderer::pixelsPerUnit)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY)
        .Operation("Refresh", &SpriteRenderer::Refresh);
}

void SpriteRenderer::OnEnable() {
    Refresh();
}

void SpriteRenderer::Refresh() {
    if (!mesh) mesh = MakeAsset<Mesh>(Name() + " sprite");
    if (!ownMaterial) {
        ownMaterial = Material::Make("Unlit", Name() + " sprite");
        ownMaterial->SetFloat(Properties::SrcBlend(), 5);
        ownMaterial->SetFloat(Properties::DstBlend(), 10);
        ownMaterial->SetFloat(Properties::ZWrite(), 0);
        ownMaterial->SetFloat(Properties::Cull(), 0);
        ownMaterial->EnableKeyword("_ALPHABLEND_ON");
        ownMaterial->SetRenderQueue(Queues::Transparent);
    }
    // Without a sprite the pixels cancel out below, which leaves a scale of 1 at the default
    // pixelsPerUnit.
    const Vec2 pixels = sprite ? Vec2(sprite->Width(), sprite->Height()) : Vec2(pixelsPerUnit);
    MeshData quad = Shapes::Quad();
    // 200 by 100 pixels at 100 per unit scale the quad by 2 and 1. The lower bound keeps a zero
    // from dividing.
    const Vec2 size = pixels / std::max(pixelsPerUnit, 0.0001f);
    for (Vec3& p : quad.positions) p = Vec3(p.x * size.x, p.y * size.y, 0);
    // Mirrors the picture, not the corners, so the winding stays: with flipX, u 0.25 becomes 0.75.
    for (Vec2& uv : quad.uv0) uv = Vec2(flipX ? 1 - uv.x : uv.x, flipY ? 1 - uv.y : uv.y);
    quad.RecalculateBounds();
    mesh->SetData(std::move(quad));
    ownMaterial->SetMainColor(color);
    ownMaterial->SetTexture("_MainTex", sprite);
    Owner().GetOrAdd<MeshFilter>().mesh = mesh;
    auto& renderer = Owner().GetOrAdd<MeshRenderer>();
    if (renderer.SharedMaterial() != ownMaterial) renderer.SetSharedMaterial(ownMaterial);
}

ENGINE_REGISTER(LineRenderer, SpriteRenderer);

}  // namespace Engine
