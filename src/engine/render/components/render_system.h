#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/data_asset.h"
#include "engine/core/runtime.h"
#include "engine/core/scene/layers.h"
#include "engine/io/picture.h"
#include "engine/platform/window.h"
#include "engine/render/components/held_setting.h"
#include "engine/render/frame_data.h"
#include "engine/render/renderer.h"

namespace Engine {

class Camera;
class Light;
class MeshRenderer;
class RenderTexture;
class ReflectionProbe;

/// Draws the scenes every frame, in the Render phase: each enabled camera by rising depth into its target or the
/// screen, then what draws over the screen (the UI), then the screen goes to the window. It also reads the window's
/// events at the start of each frame. `Service<RenderSystem>()` once Start has run; it owns the renderer and so
/// ends before the window.
class RenderSystem {
public:
    /// Draws into `window` from the next frame on. The window must outlive the run.
    static RenderSystem& Start(Window& window);
    /// Null before Start.
    static RenderSystem* Find();

    explicit RenderSystem(Window& window);
    ~RenderSystem();

    /// The scene's ambient light, fog, sky, shadow distance, lightmaps and reflection.
    Environment environment;
    /// The settings of the environment that scene components take over while enabled; SceneLighting gives their
    /// defaults.
    HeldSetting<float> shadowDistance{&environment.shadowDistance};
    HeldSetting<bool> fogEnabled{&environment.fog.enabled};

    Renderer& GetRenderer() { return *renderer; }
    /// 0 (very low) to 5 (ultra).
    void SetQualityLevel(int level) { renderer->SetQualityLevel(level); }
    int QualityLevel() const { return renderer->QualityLevelIndex(); }

    /// The screen's size in pixels.
    IVec2 ScreenSize() const;
    /// The screen as drawn so far this frame; it goes to the window at the end of the Render phase.
    RenderTexture& ScreenTarget();

    /// Draws one camera now into its target (or `into`), even a disabled one. Re-entrant.
    void RenderCamera(Camera& camera, RenderTexture* into = nullptr, int face = 0);
    /// Draws the faces of `cube` whose bits are in `faceMask` (+x, -x, +y, -y, +z, -z) as seen from `position`, each
    /// face cleared as `clear` says.
    void RenderCube(Vec3 position, float nearPlane, float farPlane, LayerMask mask, RenderTexture& cube,
                    int faceMask = 63, ClearFlags clear = ClearFlags::Sky, Color background = Colors::Black);
    /// Values that every material reads where it sets none of its own: "published to all shaders".
    void SetGlobalFloat(std::string_view name, float value);
    void SetGlobalTexture(std::string_view name, Asset<DataAsset> texture);

    /// Raised after the cameras have drawn into the screen target, which is bound: where the UI draws itself.
    Event<> onDrawOverScreen;
    /// Raised after a camera drew into a target of its own rather than the screen: where the canvases in front of
    /// that camera draw themselves too, so that its pictures hold them.
    Event<Camera&, RenderTexture&> onCameraDrewIntoTarget;
    /// When false, a frame is drawn only when it is captured: for headless runs, where nobody sees the others.
    bool drawsEveryFrame = true;
    /// The screen with everything drawn over it, at the end of this frame's Render phase.
    void CaptureScreen(std::function<void(const Picture&)> done);
    /// Draws every camera and overlay into the screen now and reads it.
    Picture CaptureNow();
    /// What the Render phase does: every enabled camera by rising depth, what draws over the screen, and with
    /// `present` the screen into the window.
    void DrawFrame(bool present);

    // The components keep these lists themselves.
    std::vector<MeshRenderer*> renderers;
    std::vector<Camera*> cameras;
    std::vector<Light*> lights;
    std::vector<ReflectionProbe*> probes;

private:
    void Collect(const Camera* camera, LayerMask mask, std::vector<DrawItem>& items);
    void CollectLights(LayerMask mask);
    std::vector<DrawItem>& ItemsOfThisLevel();
    bool drawingProbe = false;

    Window& window;
    std::unique_ptr<Renderer> renderer;
    Asset<RenderTexture> screen;
    std::vector<std::vector<DrawItem>> itemsByDepth;  ///< One list for each level of cameras drawn inside others.
    std::vector<LightInfo> lightInfos;
    std::vector<Camera*> ordered;
    std::vector<std::pair<PropertyId, Asset<DataAsset>>> globalTextures;
    std::vector<std::function<void(const Picture&)>> captures;
    Subscription step;
    Subscription events;
    int depth = 0;
};

}  // namespace Engine
