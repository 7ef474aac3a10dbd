#pragma once

#include <functional>
#include <optional>

#include "engine/core/behaviour.h"
#include "engine/render/components/material.h"
#include "engine/render/components/mesh.h"
#include "engine/render/frame_data.h"
#include "engine/render/render_target.h"

namespace Engine {

/// Pixels to draw into that materials can show: a camera's target, a mirror, a cube for reflections. A counted
/// DataAsset; Temporary ones are shared out of a pool.
class RenderTexture : public DataAsset {
public:
    static void Describe(TypeBuilder<RenderTexture>& type);
    ~RenderTexture() override;

    /// A target with depth, up to 4096 a side, its samples kept within what the device offers.
    static Asset<RenderTexture> Make(IVec2 size, int samples = 1, bool cube = false);
    /// One of the pool, of that size; give it back with ReleaseTemporary.
    static Asset<RenderTexture> GetTemporary(IVec2 size, int samples = 1);
    static void ReleaseTemporary(const Asset<RenderTexture>& texture);

    IVec2 size{256, 256};
    int samples = 1;
    bool cube = false;
    TextureFilter filter = TextureFilter::Bilinear;  ///< How materials that show it sample it.

    /// Made on first use. Needs the OpenGL context.
    RenderTarget& Target();
    /// The colour as a texture that materials take; its readBack reads this target.
    Asset<Texture> AsTexture();
    Picture Read() { return Target().Read(); }

private:
    std::unique_ptr<RenderTarget> target;
    Asset<Texture> texture;
};

/// What a camera draws before and after it.
enum class CameraClear { Skybox, SolidColor, Depth, Nothing };

/// A view of the scene: onto the screen, or into its target. Cameras draw by rising depth; each draws the layers
/// of its culling mask into its viewport. The projection is OpenGL's; the turn from the left-handed world lives in
/// the view matrix. Screen points are in pixels with the origin at the bottom left; viewport points from 0 to 1;
/// z is the distance along the camera's forward axis, negative behind it.
class Camera : public Behaviour {
public:
    static void Describe(TypeBuilder<Camera>& type);

    float depth = 0;
    LayerMask cullingMask = LayerMask::All();
    Rect viewport{0, 0, 1, 1};  ///< A fraction of the target.
    CameraClear clear = CameraClear::Skybox;
    Color background{0.19f, 0.3f, 0.47f, 0};  ///< RGBA; a clear alpha of 0 survives into captures.
    float fieldOfView = 60;                   ///< Vertical, degrees.
    /// Width to height. On a view narrower than this, the vertical angle opens up so that the view is as wide as
    /// it would be at this shape: an upright phone then sees what a landscape screen sees, with more above and
    /// below. 0 keeps the vertical angle on every shape.
    float fitAspect = 0;
    bool orthographic = false;
    float orthographicSize = 5;  ///< Half the height seen, metres.
    float nearPlane = 0.3f;
    float farPlane = 1000;
    Asset<RenderTexture> target;  ///< The screen when empty.

    /// Runs just before the camera draws.
    Event<Camera&> onAboutToRender;
    /// Replaces the copy of the drawn picture to its destination (null for the screen): draw it through a
    /// material with Blit, or anything else.
    std::function<void(RenderTexture& source, RenderTexture* destination)> imageHook;
    /// A digest of what the hook's picture follows besides what the camera sees, such as an effect's settings. A
    /// camera with a hook and none is drawn again in every frame.
    std::function<std::uint64_t()> imageHookDigest;

    /// The size in pixels of what it draws into.
    IVec2 TargetSize() const;
    Rect PixelRect() const;
    float Aspect() const;
    /// The vertical angle drawn, in degrees: `fieldOfView`, opened up on views narrower than `fitAspect`.
    float VerticalFieldOfView() const;

    Mat4 ProjectionMatrix() const;
    /// Stays until ResetProjectionMatrix.
    void SetProjectionMatrix(const Mat4& projection) { customProjection = projection; }
    void ResetProjectionMatrix() { customProjection.reset(); }
    Mat4 WorldToViewMatrix() const;

    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 ViewportToWorldPoint(Vec3 viewportPoint) const;
    Ray ScreenPointToRay(Vec2 screen) const;
    Ray ViewportPointToRay(Vec2 viewportPoint) const;

    /// Draws now into its target, even while disabled; inside another camera's drawing too.
    void Render();
    /// Draws the six faces of a cube target whose bits are in `faceMask` (+x, -x, +y, -y, +z, -z), from the camera's
    /// position and along the world's axes.
    void RenderToCube(RenderTexture& cube, int faceMask = 63);
    /// Draws a mesh in the next frame of this camera alone, then forgets it.
    void DrawMeshOnce(const Asset<Mesh>& mesh, const Asset<Material>& material, const Mat4& objectToWorld,
                      int layer = 0);

    /// The enabled cameras by rising depth.
    static std::vector<Camera*> AllCameras();
    /// The first enabled camera tagged "MainCamera", or null.
    static Camera* Main();
    /// The main camera, else the camera whose picture the screen shows: the deepest enabled one without a target.
    /// Null when no camera draws the screen.
    static Camera* OnScreen();

    ViewInfo View(IVec2 targetSize) const;

private:
    friend class RenderSystem;
    void OnEnable() override;
    void OnDisable() override;

    std::optional<Mat4> customProjection;
    struct OnceDraw {
        Asset<Mesh> mesh;
        Asset<Material> material;
        Mat4 objectToWorld;
        int layer;
    };
    std::vector<OnceDraw> drawOnce;
};

/// Draws `source` into `destination` (the 3D view of the screen when null) through a material that reads it as "_MainTex"; a
/// plain copy without one. It covers `viewport`, a fraction of the destination as a camera's is, such as the
/// camera's own, and leaves the rest as it was.
void Blit(RenderTexture& source, RenderTexture* destination, Material* material = nullptr,
          Rect viewport = {0, 0, 1, 1});

}  // namespace Engine
