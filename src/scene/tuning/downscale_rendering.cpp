/*
 * Renders a camera into a texture of another resolution and shows the result through a second
 * camera on a child object. The effect builds that child once, then hands one texture to both: its
 * own camera draws into it, and the child's image hook blits it to the destination. After each
 * frame's updates it compares the screen, viewport and wanted scale with the stored ones and
 * replaces the texture when they differ. Switching off deactivates the child and clears the
 * camera's target, so the camera no longer draws into the texture.
 */
#include "scene/tuning/downscale_rendering.h"

#include "engine/core/log.h"
#include "engine/core/maths/scalars.h"
#include "engine/render/components/image_effects.h"
#include "engine/render/components/render_system.h"

namespace Morvane {

namespace {

constexpr std::string_view kUntagged = "Untagged";

// Exact comparison suits this use, because one side is a stored copy of the other and differs only
// once the viewport has been changed.
bool SameRect(const Engine::Rect& a, const Engine::Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

void DownscaleRenderer::Describe(Engine::TypeBuilder<DownscaleRenderer>& type) {
    type.Requires<Engine::Camera>().Field("rt", &DownscaleRenderer::rt);
}

// The camera is looked up once, but the hooks are installed at each enabling because OnDisable
// removes them.
void DownscaleRenderer::OnEnable() {
    if (!isInit) {
        mCamera = &Require<Engine::Camera>();
        isInit = true;
    }
    mCamera->cullingMask = Engine::LayerMask{};
    mCamera->clear = Engine::CameraClear::Nothing;
    mCamera->imageHook = [this](Engine::RenderTexture&, Engine::RenderTexture* destination) {
        // With no texture assigned the hook copies nothing, which covers the time after
        // SetStateOff has cleared rt.
        if (rt) Engine::Blit(*rt, destination);
    };
    // The copy shows the reduced target, which changes only when the camera that draws it draws again.
    mCamera->imageHookDigest = [this] { return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(rt.Get())); };
}

void DownscaleRenderer::OnDisable() {
    if (mCamera) {
        // Both hooks capture this component, so they must not stay on the camera once it is
        // disabled and may be destroyed.
        mCamera->imageHook = nullptr;
        mCamera->imageHookDigest = nullptr;
    }
}

void DownscaleRenderingImageEffect::Describe(Engine::TypeBuilder<DownscaleRenderingImageEffect>& type) {
    type.Requires<Engine::Camera>()
        .Field("mode", &DownscaleRenderingImageEffect::mode)
        .Field("filtermode", &DownscaleRenderingImageEffect::filtermode)
        .Field("scale", &DownscaleRenderingImageEffect::scale)
        .Field("checkMinResolution", &DownscaleRenderingImageEffect::checkMinResolution)
        .Field("minScaleReferenceResolution", &DownscaleRenderingImageEffect::minScaleReferenceResolution)
        .Field("checkMaxResolution", &DownscaleRenderingImageEffect::checkMaxResolution)
        .Field("maxScaleReferenceResolution", &DownscaleRenderingImageEffect::maxScaleReferenceResolution)
        .Field("referenceResolution", &DownscaleRenderingImageEffect::referenceResolution)
        .Field("onlyDoScaleDown", &DownscaleRenderingImageEffect::onlyDoScaleDown)
        .Property("State", &DownscaleRenderingImageEffect::State, &DownscaleRenderingImageEffect::SetState)
        .Property("currentScale", &DownscaleRenderingImageEffect::CurrentScale)
        .Operation("SetStateOn", &DownscaleRenderingImageEffect::SetStateOn)
        .Operation("SetStateOff", &DownscaleRenderingImageEffect::SetStateOff);
}

float DownscaleRenderingImageEffect::GetScaleForMatch(Engine::Vec2 currentResolution, Engine::Vec2 targetResolution) {
    return Engine::GetScaleForMatch(currentResolution, targetResolution);
}

Engine::IVec2 DownscaleRenderingImageEffect::ScreenSize() const {
    const Engine::RenderSystem* system = Engine::RenderSystem::Find();
    return system ? system->ScreenSize() : Engine::IVec2(0);
}

// The viewport is a fraction of the screen: 1920 by 1080 with a viewport width of 0.5 and height
// of 1 gives 960 by 1080. Before Init there is no camera, and the full screen is assumed.
Engine::Vec2 DownscaleRenderingImageEffect::CurrentResolution() const {
    const Engine::Vec2 screen(ScreenSize());
    const Engine::Rect viewport = mCamera ? mCamera->viewport : Engine::Rect{0, 0, 1, 1};
    return {screen.x * viewport.width, screen.y * viewport.height};
}

// An unchecked bound is passed as nullopt, so its reference resolution has no influence however it
// is set.
float DownscaleRenderingImageEffect::CalculateConstanteScale() const {
    const auto least = checkMinResolution ? std::optional(Engine::Vec2(minScaleReferenceResolution)) : std::nullopt;
    const auto largest = checkMaxResolution ? std::optional(Engine::Vec2(maxScaleReferenceResolution)) : std::nullopt;
    return Engine::ConstantDownscale(CurrentResolution(), scale, least, largest);
}

float DownscaleRenderingImageEffect::CalculateReferenceResolution() const {
    return GetScaleForMatch(CurrentResolution(), Engine::Vec2(referenceResolution));
}

// Can be called again freely, as OnEnable and SetStateOn both do; only the first call builds the
// child.
void DownscaleRenderingImageEffect::Init() {
    if (isInit) return;
    isInit = true;
    mCamera = &Require<Engine::Camera>();
    Engine::SceneObject& copy = Owner().AddChild("DownscaleRenderer");
    // The child stays inactive while it is assembled. SetStateOn activates it once the texture has
    // been assigned.
    copy.SetActive(false);
    copy.SetLayer(Owner().Layer());
    auto& camera = copy.Add<Engine::Camera>();
    camera.depth = std::nextafter(mCamera->depth, Engine::Infinity);  // Right after the camera it copies.
    camera.viewport = mCamera->viewport;
    camera.SetProjectionMatrix(mCamera->ProjectionMatrix());
    rd = &copy.Add<DownscaleRenderer>();
}

void DownscaleRenderingImageEffect::OnEnable() {
    Init();
    // The scale kept from earlier decides here. The state then stays off until ProcessScaleFactor
    // meets a new scale that is allowed.
    if (onlyDoScaleDown && currentScale > 1) return;  // It would render above screen size.
    if (!_state) {
        _state = true;
        SetStateOn();
    }
}

void DownscaleRenderingImageEffect::OnDisable() {
    if (_state) {
        _state = false;
        SetStateOff();
    }
}

void DownscaleRenderingImageEffect::OnDestroy() {
    if (rt) rt = {};
}

// Stores the state before acting on it, as the other callers here do, since SetStateOn and
// SetStateOff do not change _state themselves.
void DownscaleRenderingImageEffect::SetState(bool value) {
    if (value == _state) return;
    _state = value;
    if (value) SetStateOn();
    else SetStateOff();
}

void DownscaleRenderingImageEffect::OnAfterUpdate() {
    if (!mCamera) return;
    const Engine::IVec2 screen = ScreenSize();
    // An empty screen or viewport has no usable resolution, so the last scale and texture are kept
    // until a real size returns.
    if (screen.x <= 0 || screen.y <= 0 || mCamera->viewport.width <= 0 || mCamera->viewport.height <= 0) return;
    // The texture's size depends on the screen and viewport as well as the scale, so a resize
    // needs a new texture even when the mode gives the same scale as before.
    if (screen.x != currentScreenWidth || screen.y != currentScreenHeight ||
        !SameRect(mCamera->viewport, currentCameraViewportRect)) {
        currentScale += 0.5f;  // Forces the next step to apply the scale again.
        currentScreenWidth = screen.x;
        currentScreenHeight = screen.y;
        currentCameraViewportRect = mCamera->viewport;
    }
    ProcessScaleFactor();
    // A zoom or a turned screen changes the projection: the screen copy stands in for the camera, so it follows.
    if (_state && ScreenCopy()) {
        ScreenCopy()->SetProjectionMatrix(mCamera->ProjectionMatrix());
        ScreenCopy()->viewport = mCamera->viewport;
        // No representable depth lies between the two values, so no third camera can be ordered
        // between them by depth.
        ScreenCopy()->depth = std::nextafter(mCamera->depth, Engine::Infinity);
    }
}

// Turns a changed scale into one of three actions: switch off when onlyDoScaleDown rules it out,
// replace the texture when already on, or switch on.
void DownscaleRenderingImageEffect::ProcessScaleFactor() {
    float s = 1;
    switch (mode) {
        case DownscaleMode::ReferenceResolution: s = CalculateReferenceResolution(); break;
        case DownscaleMode::ConstantScale: s = CalculateConstanteScale(); break;
    }
    // In a steady frame the scale repeats exactly and the work ends here, which avoids making a
    // new texture each frame.
    if (s == currentScale) return;
    currentScale = s;
    // A scale of exactly 1 also switches the effect off, since it would cost an extra copy without
    // reducing anything.
    if (s >= 1 && onlyDoScaleDown) {
        Engine::Log::Info("onlyDoScaleDown detected, current scale was : {:.5g}", s);
        if (_state) {
            _state = false;
            SetStateOff();
        }
        return;
    }
    if (_state) {
        InitRenderTexture();
    } else {
        _state = true;
        SetStateOn();
    }
}

// The texture is made before the child is activated, so the child's hook has something to show
// from the start. The owner's tag moves to the child for as long as the effect is on.
void DownscaleRenderingImageEffect::SetStateOn() {
    Engine::Log::Info("Renderscale ON");
    Init();
    InitRenderTexture();
    currentTag = Owner().Tag();
    rd->Owner().SetTag(currentTag);
    Owner().SetTag(std::string(kUntagged));
    // OnAfterUpdate refreshes the copy only while the state is on, so the projection may have
    // changed since Init or the last use.
    ScreenCopy()->SetProjectionMatrix(mCamera->ProjectionMatrix());
    rd->Owner().SetActive(true);
}

// Also works before Init has run, hence the null checks. The child goes first, which stops the
// copying before the texture references are dropped.
void DownscaleRenderingImageEffect::SetStateOff() {
    Engine::Log::Info("Renderscale OFF");
    if (rd) rd->Owner().SetActive(false);
    if (mCamera) mCamera->target = {};
    // The tag is given back only if the owner still has the placeholder, so a tag that other code
    // set in the meantime survives.
    if (Owner().Tag() == kUntagged) Owner().SetTag(currentTag);
    if (rd) rd->rt = {};
    rt = {};
}

// Replaces the shared texture and records the screen and viewport it was made for, which
// OnAfterUpdate compares against.
void DownscaleRenderingImageEffect::InitRenderTexture() {
    const Engine::IVec2 screen = ScreenSize();
    const Engine::Rect viewport = mCamera->viewport;
    // Scale 0.5 with a viewport width of 0.5 on 1920 pixels gives 480. The minimum of 1 keeps the
    // texture size valid when the screen size is still 0 or the product rounds to 0.
    const int width = std::max(1, Engine::RoundToInt(currentScale * viewport.width * static_cast<float>(screen.x)));
    const int height = std::max(1, Engine::RoundToInt(currentScale * viewport.height * static_cast<float>(screen.y)));
    currentScreenWidth = screen.x;
    currentScreenHeight = screen.y;
    currentCameraViewportRect = viewport;
    rt = Engine::RenderTexture::Make({width, height});
    rt->filter = filtermode;
    rt->SetName("DownscaleTarget");
    // The camera and the child must receive the same new texture together; otherwise the child
    // would go on showing the old one.
    mCamera->target = rt;
    if (rd) rd->rt = rt;
    Engine::Log::Info("Camera res is {}*{} - {}*{}", viewport.x, viewport.y, viewport.width, viewport.height);
    Engine::Log::Info("Scale is {:.5g} - currentScale is : {:.5g}", scale, currentScale);
    Engine::Log::Info("Screen res is {}*{}", screen.x, screen.y);
    Engine::Log::Info("RTEX res is {}*{}", width, height);
}

}  // namespace Morvane

ENGINE_REGISTER(Morvane::DownscaleRenderer, Morvane::DownscaleRenderingImageEffect);
