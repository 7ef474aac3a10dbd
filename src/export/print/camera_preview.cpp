#include "export/print/camera_preview.h"

#include <cmath>
#include <map>

#include "engine/core/log.h"
#include "engine/core/maths/rotation.h"
#include "engine/render/components/renderers.h"

namespace Morvane {

using namespace Engine;

Asset<Texture> MorvaneCamPreview::RenderToTexture(Camera& camera, int width, int height, int /*depth*/,
                                                  int antiAliasing) {
    const Asset<RenderTexture> previous = camera.target;
    const Asset<RenderTexture> target = RenderTexture::GetTemporary({width, height}, std::max(antiAliasing, 1));
    camera.target = target;
    camera.Render();
    Picture pixels = target->Read();
    camera.target = previous;
    RenderTexture::ReleaseTemporary(target);
    return MakeAsset<Texture>("Render", [&](Texture& texture) {
        texture.mipmaps = false;
        texture.wrap = TextureWrap::Clamp;
        texture.SetPixels(std::move(pixels));
    });
}

Bounds MorvaneCamPreview::GetObjectsBounds(const std::vector<Handle<SceneObject>>& goCollections, const Mat4& m) {
    std::optional<Bounds> all;
    for (const auto& object : goCollections) {
        if (!object) continue;
        object->ForEachInTree(Inactive::Skip, [&](SceneObject& holder) {
            const auto* filter = holder.Get<MeshFilter>();
            if (!filter || !filter->mesh) return;
            const Bounds box = filter->mesh->LocalBounds().Transformed(m * holder.WorldMatrix());
            if (all) {
                all->Include(box);
            } else {
                all = box;
            }
        });
    }
    return all.value_or(Bounds{Vec3(0), Vec3(0)});
}

Camera& MorvaneCamPreview::CreatePreviewCamera(const std::vector<Handle<SceneObject>>& goCollections, float fov,
                                               Vec3 rotation, int width, int height, Color backgroundColor,
                                               CameraClear clearFlag, float viewportCoverage) {
    const Quat turn = FromEuler(rotation);
    const Mat4 inverse = glm::mat4_cast(glm::inverse(turn));
    const Bounds bounds = GetObjectsBounds(goCollections, inverse);

    SceneObject& object = SceneObject::Create("PreviewCam");
    Camera& camera = object.Add<Camera>([&](Camera& made) {
        made.fieldOfView = fov;
        made.background = backgroundColor;
        made.clear = clearFlag;
    });
    camera.SetEnabled(false);  // It draws only when asked.
    const float halfV = fov * 0.5f * std::numbers::pi_v<float> / 180;
    const float halfH = std::atan(static_cast<float>(width) / static_cast<float>(height) * std::tan(halfV));
    const Vec3 e = bounds.HalfSize();
    const float dy = e.y / std::tan(halfV * viewportCoverage);
    const float dx = e.x / std::tan(halfH * viewportCoverage);
    const float back = std::max(dx, dy) + e.z;
    object.SetRotation(turn);
    object.SetPosition(turn * bounds.center - object.Forward() * back);
    // Far enough to hold the whole box behind the near plane.
    camera.farPlane = std::max(camera.farPlane, back + 2 * e.z + 1);
    return camera;
}

Asset<Texture> MorvaneCamPreview::Preview(const std::vector<Handle<SceneObject>>& goCollections, float fov,
                                          Vec3 rotation, int width, int height, Color backgroundColor,
                                          CameraClear clearFlag, int antiAliasing, bool isolateObjects,
                                          int layerBitToUse, float viewportCoverage, LayerMask isolateCamLayer) {
    Camera& camera =
        CreatePreviewCamera(goCollections, fov, rotation, width, height, backgroundColor, clearFlag, viewportCoverage);
    std::map<Handle<SceneObject>, int> recorded;
    if (isolateObjects) {
        camera.cullingMask = isolateCamLayer | LayerMask::Of(layerBitToUse);
        for (const auto& object : goCollections) {
            if (!object) continue;
            object->ForEachInTree(Inactive::Skip, [&](SceneObject& holder) {
                if (!holder.Get<MeshRenderer>()) return;
                // Once per object, so one that two targets share keeps its own layer to go back to.
                recorded.try_emplace(Handle<SceneObject>(&holder), holder.Layer());
                holder.SetLayer(layerBitToUse);
            });
        }
    }
    Asset<Texture> texture = RenderToTexture(camera, width, height, 24, antiAliasing);
    for (const auto& [object, layer] : recorded) {
        if (object) object->SetLayer(layer);
    }
    DestroyNow(camera.Owner());
    return texture;
}

Asset<Texture> MorvaneCamPreview::Preview(const std::vector<Handle<SceneObject>>& goCollections, float fov,
                                          Vec3 rotation, int width, int height, int antiAliasing, bool isolateObjects,
                                          int layerBitToUse, float viewportCoverage) {
    return Preview(goCollections, fov, rotation, width, height, Color(1, 1, 1, 0), CameraClear::SolidColor,
                   antiAliasing, isolateObjects, layerBitToUse, viewportCoverage, LayerMask{});
}

Asset<Texture> MorvaneCamPreview::Preview(const std::vector<Handle<SceneObject>>& goCollections,
                                          const std::vector<Vec4>& rotationAndFov, int camPerRow, int width, int height,
                                          Color backgroundColor, CameraClear clearFlag, int antiAliasing,
                                          bool isolateObjects, int layerBitToUse, float viewportCoverage) {
    const int count = static_cast<int>(rotationAndFov.size());
    Picture grid(std::max(width, 1), std::max(height, 1), Channels::Rgba, {0, 0, 0, 0});
    if (count > 0 && camPerRow > 0) {
        const int columns = std::min(camPerRow, count);
        const int rows = (count + columns - 1) / columns;
        const int cellWidth = std::max(width / columns, 1);
        const int cellHeight = std::max(height / rows, 1);
        for (int i = 0; i < count; ++i) {
            const Vec4 view = rotationAndFov[static_cast<std::size_t>(i)];
            const Asset<Texture> cell =
                Preview(goCollections, view.w, Vec3(view), cellWidth, cellHeight, backgroundColor, clearFlag,
                        antiAliasing, isolateObjects, layerBitToUse, viewportCoverage, LayerMask{});
            // Rows of pictures start at the bottom: the first row of cells goes at the top.
            grid.SetBlock((i % columns) * cellWidth, height - (i / columns + 1) * cellHeight, cell->Pixels());
        }
    }
    return MakeAsset<Texture>("PreviewGrid", [&](Texture& texture) {
        texture.mipmaps = false;
        texture.wrap = TextureWrap::Clamp;
        texture.SetPixels(std::move(grid));
    });
}

Asset<Texture> MorvaneCamPreview::Preview(const Asset<Material>& material, int previewType, int width, int height) {
    if (previewType != 0) {
        Log::Error("preview type not supported");
        return {};
    }
    SceneObject& quad = SceneObject::Create("MaterialPreview");
    quad.SetLocalEuler(Vec3(90, 0, 0));
    quad.Add<MeshFilter>([](MeshFilter& filter) { filter.mesh = LoadAsset<Mesh>("shapes/Quad"); });
    quad.Add<MeshRenderer>([&](MeshRenderer& renderer) { renderer.SetSharedMaterial(material); });
    Asset<Texture> texture = Preview({Handle<SceneObject>(&quad)}, 45, Vec3(0), width, height, 1, true, 31, 1);
    DestroyNow(quad);
    return texture;
}

}  // namespace Morvane
