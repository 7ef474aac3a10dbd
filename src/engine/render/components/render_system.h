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

/// How the 3D view keeps a moving picture answering the hand where drawing is slow, as in software.
struct ViewScaling {
    /// Off, the view is drawn at the screen's size in every frame.
    bool adaptive = true;
    /// Seconds a frame may take while the view moves before it is drawn with fewer pixels.
    float frameBudget = 1.0f / 30;
    /// The smallest share of the screen's width and height that a moving view is drawn at.
    float minimumScale = 0.35f;
};

/// Draws the scenes every frame, in the Render phase: each enabled camera by rising depth into its target or the
/// 3D view, the 3D view stretched over the screen, then what draws over the screen (the UI) at the screen's own
/// size, then the screen goes to the window. It also reads the window's events at the start of each frame, and holds
/// the frame there while the window is in the background without leave to run there (Window::RunsInBackground).
/// `Service<RenderSystem>()` once Start has run; it owns the renderer and so ends before the window.
///
/// The 3D view costs only what changed: when no camera, object, light, material, mesh or texture that the cameras
/// see changed since the last frame, the cameras do not draw again and the last 3D picture is reused under the UI.
/// While the view moves and frames take longer than `scaling.frameBudget`, the cameras that draw the screen draw
/// fewer pixels, without multisampling, at a scale that follows the measured frame time; once the view rests it is
/// drawn once more at the full quality of the level. Headless runs that draw only captured frames never scale.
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
    /// What the cameras without a target of their own draw into: the 3D view, at the render scale of this frame,
    /// stretched over the screen before the UI draws.
    RenderTexture& ViewTarget();

    ViewScaling scaling;
    /// The share of the screen's width and height that the 3D view is drawn at, 1 at rest: (0, 1].
    float RenderScale() const { return renderScale; }
    /// The frames whose cameras drew, counted from the start; a frame that reused the last picture adds none.
    std::int64_t ViewsDrawn() const { return viewsDrawn; }
    /// When false, every frame draws its cameras whether or not anything changed, as benchmarks of drawing want.
    bool reuseUnchangedViews = true;

    /// Whether the main thread is held for longer than `busyAfter`: after a frame that took that long, and before
    /// drawing the 3D view again at full quality when that took that long the last time. The window shows its busy
    /// pointer meanwhile, and whoever listens to `onBusyChanged` its own sign. Before such a full picture the sign
    /// goes up first: the view waits for the frame after the one that raised `onBusyChanged`, which shows what
    /// the listeners put up, so that it stays on the screen while the picture holds the thread. Runs that draw only
    /// captured frames are never busy.
    bool IsBusy() const { return busy; }
    Event<bool> onBusyChanged;
    float busyAfter = 0.5f;  ///< Seconds.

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
    /// Raised after a camera drew into a target of its own or into the 3D view: where the canvases in front of that
    /// camera draw themselves too, so that its pictures hold them, and those in the world stand behind what hides
    /// them.
    Event<Camera&, RenderTexture&> onCameraDrewIntoTarget;
    /// Set by the UI for each frame in which canvases stand in the world: the 3D view holds them, and is drawn again
    /// in every such frame.
    bool viewHoldsUi = false;
    /// Set by the UI for each frame in which an opaque panel covers the whole screen, such as the curtain of a
    /// loading scene: nothing of the 3D view would show, so only the cameras that draw into targets of their own
    /// draw, and the view keeps its last picture for when the panel goes.
    bool viewCovered = false;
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
    /// What one camera of the frame draws, gathered before any draws, so that an unchanged frame draws none.
    struct CameraWork {
        Camera* camera = nullptr;
        std::vector<DrawItem> items;
        std::vector<LightInfo> lights;
    };
    void Collect(const Camera* camera, LayerMask mask, std::vector<DrawItem>& items);
    void Draw(Camera& camera, std::vector<DrawItem>& items, std::span<const LightInfo> seenLights, RenderTexture* into);
    /// A digest of everything that reaches the pictures of the frame's first `cameraCount` cameras.
    std::uint64_t FrameSignature(IVec2 viewSize, int viewSamples, std::size_t cameraCount) const;
    /// The scale and samples of this frame's 3D view, from the last frames' times and whether the view moves.
    void ChooseScale(bool moving);
    void CollectLights(LayerMask mask);
    std::vector<DrawItem>& ItemsOfThisLevel();
    bool drawingProbe = false;

    Window& window;
    std::unique_ptr<Renderer> renderer;
    Asset<RenderTexture> screen;
    Asset<RenderTexture> viewPicture;
    std::vector<CameraWork> work;
    std::uint64_t lastSignature = 0;
    bool lastDrawnAtFullQuality = false;
    float renderScale = 1;
    /// The scale that the last movement came to: the next one starts from it.
    float movingScale = 1;
    int viewSamples = 1;
    double lastFrameStart = -1;
    std::int64_t lastFrameDrawn = -2;
    double lastFrameTime = 0;  ///< Seconds from the start of the frame before to the start of this one.
    bool lastFrameMoved = false;
    std::int64_t viewsDrawn = 0;
    bool busy = false;
    std::int64_t busySince = 0;  ///< The frame that raised the busy sign.
    bool lastFrameDrewFull = false;
    double lastFullDrawTime = 0;  ///< Seconds that the last frame which drew the 3D view at full quality took.
    void SetBusy(bool now);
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
