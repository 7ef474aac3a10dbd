#pragma once

#include <vector>

#include "engine/core/scene/scene_object.h"
#include "engine/render/components/camera.h"

namespace Morvane {

/// Off-screen renders into readable textures: a camera as it is, or a set of objects framed by a camera made for
/// the purpose. Every texture returned is new and belongs to the caller.
class MorvaneCamPreview {
public:
    /// The depth buffer is always 24-bit; `depth` is accepted for the callers that pass one.
    static Engine::Asset<Engine::Texture> RenderToTexture(Engine::Camera& camera, int width, int height, int depth,
                                                          int antiAliasing);

    /// The objects seen under `rotation`, framed so that their box fills `viewportCoverage` of the narrower view
    /// angle. With `isolateObjects` only they are seen: for the render they move to layer `layerBitToUse` (0 to
    /// 31), which the camera sees besides `isolateCamLayer`, and every object goes back to its own layer after.
    static Engine::Asset<Engine::Texture> Preview(const std::vector<Engine::Handle<Engine::SceneObject>>& goCollections,
                                                  float fov, Engine::Vec3 rotation, int width, int height,
                                                  Engine::Color backgroundColor, Engine::CameraClear clearFlag,
                                                  int antiAliasing, bool isolateObjects, int layerBitToUse,
                                                  float viewportCoverage, Engine::LayerMask isolateCamLayer);
    /// A transparent white background cleared to its colour, and no further layers.
    static Engine::Asset<Engine::Texture> Preview(const std::vector<Engine::Handle<Engine::SceneObject>>& goCollections,
                                                  float fov, Engine::Vec3 rotation, int width, int height,
                                                  int antiAliasing, bool isolateObjects, int layerBitToUse,
                                                  float viewportCoverage);

    /// One preview of the objects for each entry of `rotationAndFov` (Euler angles in x, y, z and a field of view in
    /// w), in cells of `camPerRow` columns, left to right and the first row at the top, in one texture.
    static Engine::Asset<Engine::Texture> Preview(const std::vector<Engine::Handle<Engine::SceneObject>>& goCollections,
                                                  const std::vector<Engine::Vec4>& rotationAndFov, int camPerRow,
                                                  int width, int height, Engine::Color backgroundColor,
                                                  Engine::CameraClear clearFlag, int antiAliasing, bool isolateObjects,
                                                  int layerBitToUse, float viewportCoverage);
    /// A material on a square seen from the front (type 0); any other type is refused with an error and gives none.
    static Engine::Asset<Engine::Texture> Preview(const Engine::Asset<Engine::Material>& material, int previewType,
                                                  int width, int height);

    /// A camera object named "PreviewCam" placed to frame the objects; the caller destroys it.
    static Engine::Camera& CreatePreviewCamera(const std::vector<Engine::Handle<Engine::SceneObject>>& goCollections,
                                               float fov, Engine::Vec3 rotation, int width, int height,
                                               Engine::Color backgroundColor, Engine::CameraClear clearFlag,
                                               float viewportCoverage);
    /// The box around the meshes below the objects, in the space that `m` maps world space into; an empty box at
    /// the origin without meshes.
    static Engine::Bounds GetObjectsBounds(const std::vector<Engine::Handle<Engine::SceneObject>>& goCollections,
                                           const Engine::Mat4& m);
};

}  // namespace Morvane
