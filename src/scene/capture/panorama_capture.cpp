/*
 * Takes still pictures of a scene from a ring of camera positions, and separately shows a camera's
 * whole surroundings as one live panorama. For the stills, the component's CaptureNow settles the
 * folder and catches errors, while its config steps through states, elevations and yaws, placing
 * the camera, rendering into a temporary target and writing a file for each shot. The live effect
 * hangs on its camera's image hook: it makes its resources on the first image, renders a cube
 * through a child camera and draws that cube in place of the camera's own picture. Disabling it
 * removes the hook and the resources.
 */
#include "scene/capture/panorama_capture.h"

#include <cmath>
#include <filesystem>

#include <fmt/format.h>

#include "engine/core/error.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/maths/rotation.h"
#include "engine/io/folders.h"
#include "engine/io/picture_codecs.h"
#include "engine/render/components/render_system.h"
#include "scene/layers/layer_model.h"

namespace PanoramaCapture {

// The smaller factor makes the longer side come out at `resamplingSize`: 1024 x 512 with 2048
// gives min(2, 4) = 2, so 2048 x 1024.
Engine::IVec2 ResampledSize(Engine::IVec2 resolution, int resamplingSize) {
    const double f = std::min(static_cast<double>(resamplingSize) / resolution.x,
                              static_cast<double>(resamplingSize) / resolution.y);
    // The default rounding mode takes halves to even.
    return {static_cast<int>(std::nearbyint(f * resolution.x)), static_cast<int>(std::nearbyint(f * resolution.y))};
}

Engine::Picture CaptureCamera(Engine::Camera& camera, Engine::IVec2 resolution, bool resample, int resamplingSize) {
    const Engine::IVec2 size = resample ? ResampledSize(resolution, resamplingSize) : resolution;
    const Engine::Asset<Engine::RenderTexture> previous = camera.target;
    const Engine::Asset<Engine::RenderTexture> rt = Engine::RenderTexture::GetTemporary(size);
    // Runs on every way out, also when rendering or reading throws. The target is put back before
    // the temporary texture is released, so the camera does not keep a texture that was given
    // back. The references need the locals above, which are declared first and so outlive this
    // object.
    struct GiveBack {
        Engine::Camera& camera;
        const Engine::Asset<Engine::RenderTexture>& previous;
        const Engine::Asset<Engine::RenderTexture>& rt;
        ~GiveBack() {
            camera.target = previous;
            Engine::RenderTexture::ReleaseTemporary(rt);
        }
    } giveBack{camera, previous, rt};
    camera.target = rt;
    camera.Render();
    Engine::Picture pixels = rt->Read();
    // When the longer side already equals `resamplingSize`, the factor is 1 and there is nothing
    // to rescale.
    if (resample && (pixels.Width() != resolution.x || pixels.Height() != resolution.y)) {
        pixels = pixels.RescaledByAveraging(resolution.x, resolution.y);
    }
    return pixels;
}

}  // namespace PanoramaCapture

void MorvaneCapture360::MorvaneCapture360Item::Describe(Engine::TypeBuilder<MorvaneCapture360Item>& type) {
    type.Field("rangeX", &MorvaneCapture360Item::rangeX)
        .Field("rangeY", &MorvaneCapture360Item::rangeY)
        .Field("distance", &MorvaneCapture360Item::distance)
        .Field("scale", &MorvaneCapture360Item::scale)
        .Field("countX", &MorvaneCapture360Item::countX)
        .Field("countY", &MorvaneCapture360Item::countY)
        .Field("basename", &MorvaneCapture360Item::basename)
        .Field("centerTarget", &MorvaneCapture360Item::centerTarget)
        .Field("offset", &MorvaneCapture360Item::offset)
        .Field("stateMode", &MorvaneCapture360Item::stateMode)
        .Field("activeTarget", &MorvaneCapture360Item::activeTarget)
        .Field("layerModel", &MorvaneCapture360Item::layerModel);
}

// The highest state number, since CaptureNow counts up to and including it. Three objects in the
// list mode give 3, so states 0 to 3 show none, one, two and all of them. A layer mode without a
// model gives 0 and is still captured once, as state 0.
int MorvaneCapture360::MorvaneCapture360Item::GetStateCount() const {
    switch (stateMode) {
        case StateMode::SceneObjectList:
            return static_cast<int>(activeTarget.size());
        case StateMode::SceneObjectCombinaison:
            return static_cast<int>(std::lround(std::pow(2.0, static_cast<double>(activeTarget.size()))));
        case StateMode::LayerModel:
            return layerModel ? layerModel->Count() : 0;
    }
    return 0;
}

void MorvaneCapture360::MorvaneCapture360Item::SetState(int k) {
    switch (stateMode) {
        case StateMode::SceneObjectList:
            for (std::size_t i = 0; i < activeTarget.size(); ++i) {
                // Shows the first k objects. An empty handle is passed over but keeps its place in
                // the count.
                if (activeTarget[i]) activeTarget[i]->SetActive(static_cast<int>(i) < k);
            }
            break;
        case StateMode::SceneObjectCombinaison:
            for (std::size_t i = 0; i < activeTarget.size(); ++i) {
                if (activeTarget[i])
                    activeTarget[i]->SetActive(i < 63 && ((static_cast<std::uint64_t>(k) >> i) & 1) != 0);
            }
            break;
        case StateMode::LayerModel:
            if (layerModel) layerModel->SetValue(k);
            break;
    }
}

// Sets the scene state as well as the camera, and neither is put back after the last shot. Both
// counts must be above zero, as they divide; the loops in CaptureNow do not get here otherwise.
void MorvaneCapture360::MorvaneCapture360Item::MoveCamera(Engine::Camera& camRT, int x, int y, int k) {
    SetState(k);
    const float elevation = rangeY.Lerp(static_cast<float>(y) / static_cast<float>(countY));
    // Dividing by the count, not by the count less one, leaves out the maximum: 24 yaws over 0 to
    // 360 go in steps of 15 and end at 345, so the first view is not taken again at 360. Three
    // elevations over 0 to 80 are 0, about 26.7 and about 53.3.
    const float yaw = rangeX.Lerp(static_cast<float>(x) / static_cast<float>(countX));
    const Engine::Vec3 direction = Engine::FromEuler({-elevation, yaw, 0}) * Engine::Axes::Forward;
    const Engine::Vec3 target = (centerTarget ? centerTarget->Position() : Engine::Vec3(0)) + offset;
    Engine::SceneObject& camera = camRT.Owner();
    // The scale works axis by axis, so unequal values squash the sphere of positions into an
    // ellipsoid. The camera has to be moved before LookAt, which aims it from where it stands.
    camera.SetPosition(target + direction * distance * scale);
    camera.LookAt(target);
}

// The order is state, elevation, yaw, the reverse of MoveCamera's parameters: k = 2, y = 1, x = 5
// gives "Capture360_2_1_5.jpg" with the default name. The numbers are not padded, so a plain text
// sort puts 10 before 2.
std::string MorvaneCapture360::MorvaneCapture360Item::FileName(const std::string& path, int k, int y, int x) const {
    return fmt::format("{}/{}_{}_{}_{}.jpg", path, basename, k, y, x);
}

void MorvaneCapture360::MorvaneCapture360Item::CaptureNow(Engine::Camera& camRT, const std::string& path,
                                                          Engine::IVec2 size, int jpegQuality, bool resample,
                                                          int resamplingSize) {
    // With a layer count of 4 and the default grid, this makes 5 * 3 * 24 = 360 files.
    for (int k = 0; k <= GetStateCount(); ++k) {
        for (int y = 0; y < countY; ++y) {
            for (int x = 0; x < countX; ++x) {
                MoveCamera(camRT, x, y, k);
                const Engine::Picture picture = PanoramaCapture::CaptureCamera(camRT, size, resample, resamplingSize);
                const std::string file = FileName(path, k, y, x);
                std::error_code error;
                // The error code is not looked at: a folder that cannot be made shows up when the
                // file is written into it.
                std::filesystem::create_directories(path, error);
                Engine::Log::Info("Save screenshot to path : {}", file);
                Engine::WriteFileAtomically(file, Engine::EncodeJpeg(picture, jpegQuality));
            }
        }
    }
}

void MorvaneCapture360::Describe(Engine::TypeBuilder<MorvaneCapture360>& type) {
    type.Field("config", &MorvaneCapture360::config)
        .Field("m_Camera", &MorvaneCapture360::m_Camera)
        .Field("resolution", &MorvaneCapture360::resolution)
        .Field("quality", &MorvaneCapture360::quality)
        .Field("useResampling", &MorvaneCapture360::useResampling)
        .Field("baseResamplingSize", &MorvaneCapture360::baseResamplingSize)
        .Operation("CaptureNow", &MorvaneCapture360::CaptureNow);
}

// Logs failures instead of passing exceptions on to the control that started it. Shots written
// before a failure stay in the folder.
void MorvaneCapture360::CaptureNow(const std::string& path) {
    if (!m_Camera) {
        Engine::Log::Error("{}: a capture needs a camera (m_Camera).", Owner().Name());
        return;
    }
    // A folder named as it stands in a scene, without a root, goes into the temporary folder with other written files.
    const std::filesystem::path folder = std::filesystem::path(path).is_absolute()
                                             ? std::filesystem::path(path)
                                             : Engine::Service<Engine::Folders>().temporary / path;
    try {
        config.CaptureNow(*m_Camera, folder.string(), resolution, std::clamp(quality, 0, 100), useResampling,
                          baseResamplingSize);
    } catch (const std::exception& error) {
        Engine::Log::Error("The 360° capture into {} ended: {}", folder.string(), error.what());
    }
}

// ----------------------------------------------------------------------------------------------------------------

void EquirectangularEffect::Describe(Engine::TypeBuilder<EquirectangularEffect>& type) {
    type.Field("cubemapSize", &EquirectangularEffect::cubemapSize)
        .Field("equirectangularSize", &EquirectangularEffect::equirectangularSize)
        .Field("cubemapToEquirectangularSharder", &EquirectangularEffect::cubemapToEquirectangularSharder)
        .Field("letterboxBelow", &EquirectangularEffect::letterboxBelow)
        .Operation("UpdateCubemap", &EquirectangularEffect::UpdateCubemap);
}

Engine::Quat EquirectangularEffect::ConversionRotation() const {
    // The quarter turn stands on the right, so it applies in the camera's own frame. With the
    // factors swapped it would go round the world's axis, and a pitched or rolled camera would get
    // a different picture.
    return Owner().Rotation() * Engine::FromEuler({0, -90, 0});
}

Engine::Rect EquirectangularEffect::DrawnViewport() const {
    const Engine::Camera* camera = Get<Engine::Camera>();
    if (!camera) return {0, 0, 1, 1};
    const Engine::Rect viewport = camera->viewport;
    const float aspect = camera->Aspect();
    // Written as a negated comparison so that zero, negative values and NaN all mean no band.
    if (!(letterboxBelow > 0) || aspect >= letterboxBelow) return viewport;
    // A picture twice as wide as high needs aspect / 2 of the viewport's height. A full viewport
    // with aspect 1 gives a height of 0.5 starting at y = 0.25. The limit of 1 matters when
    // `letterboxBelow` is above 2: at aspect 2.5 the band would otherwise be 1.25 viewports high.
    const float height = viewport.height * std::min(aspect / 2, 1.0f);
    return {viewport.x, viewport.y + (viewport.height - height) / 2, viewport.width, height};
}

// Does nothing while there is no copy, as in OnEnable before the first image; CheckResources calls
// it again once the copy exists. It does not run for each image, so a setting changed on the
// camera later does not reach an existing copy.
void EquirectangularEffect::CopySettings() {
    Engine::Camera* copy = cam.Get();
    const Engine::Camera* own = Get<Engine::Camera>();
    if (!copy || !own) return;
    copy->cullingMask = own->cullingMask;
    copy->clear = own->clear;
    copy->background = own->background;
    copy->nearPlane = own->nearPlane;
    copy->farPlane = own->farPlane;
    copy->fieldOfView = own->fieldOfView;
}

// Runs before each image but makes only what is absent, so a changed size or shader name takes
// effect after the effect has been disabled and enabled again. The material comes first: when it
// fails, no cube, copy or texture has been made.
bool EquirectangularEffect::CheckResources() {
    Engine::RenderSystem* system = Engine::RenderSystem::Find();
    if (!system) return false;
    if (!cubemapToEquirectangularMateral) {
        try {
            cubemapToEquirectangularMateral =
                Engine::Material::Make(cubemapToEquirectangularSharder, "CubemapToEquirectangular");
        } catch (const std::exception& error) {
            // The material is tried again at the next image, while the warning is given once;
            // OnDisable does not reset the flag.
            if (!unsupportedReported) {
                Engine::Log::Warning("{}: the equirectangular effect is off: {}", Owner().Name(), error.what());
                unsupportedReported = true;
            }
            return false;
        }
    }
    if (!rtex_Cubemap) {
        rtex_Cubemap = Engine::RenderTexture::Make({cubemapSize, cubemapSize}, 1, true);
        system->SetGlobalTexture("_WorldCube", rtex_Cubemap->AsTexture());
    }
    if (!cam) {
        // As a child with no offset or turn of its own, the copy follows the camera without
        // further code.
        Engine::SceneObject& copy = Owner().AddChild("CopyCam");
        copy.SetLocalPosition(Engine::Vec3(0));
        copy.SetLocalRotation(Engine::Quat(1, 0, 0, 0));
        // Disabled from the start: it renders on demand only.
        cam = copy.Add<Engine::Camera>([](Engine::Camera& camera) { camera.SetEnabled(false); });
        // Has to come after `cam` is assigned, because CopySettings reaches the copy through it.
        CopySettings();
    }
    if (!rtex_Equi) {
        rtex_Equi = Engine::RenderTexture::Make({2 * equirectangularSize, equirectangularSize});
        rtex_Equi->filter = Engine::TextureFilter::Trilinear;
        system->SetGlobalTexture("_Equirectangular", rtex_Equi->AsTexture());
        // std::log is the natural logarithm: for the default 1024, log(2048) is about 7.6, which
        // rounds up to 8 and gives 9.
        system->SetGlobalFloat("_EquirectangularBlur",
                               static_cast<float>(std::ceil(std::log(2.0 * equirectangularSize)) + 1));
    }
    return true;
}

void EquirectangularEffect::UpdateCubemap(int faceMask) {
    // As a registered operation this can be called before the first image, when there is nothing
    // to render into yet.
    if (!cam || !rtex_Cubemap) return;
    cam->RenderToCube(*rtex_Cubemap, faceMask);
}

// On success `source` is not read: the panorama takes the place of what the camera itself
// rendered.
void EquirectangularEffect::OnRenderImage(Engine::RenderTexture& source, Engine::RenderTexture* destination) {
    if (!CheckResources()) {
        Engine::Blit(source, destination);
        return;
    }
    // 63 has the six lowest bits set, one for each face.
    UpdateCubemap(63);
    const Engine::Quat rotation = ConversionRotation();
    // The components go in as x, y, z, w, whereas the Quat constructor takes w first.
    cubemapToEquirectangularMateral->SetVector("_Rotation", {rotation.x, rotation.y, rotation.z, rotation.w});
    Engine::Blit(*rtex_Cubemap, destination, cubemapToEquirectangularMateral.Get(), DrawnViewport());
}

void EquirectangularEffect::OnEnable() {
    CopySettings();
    // The hook holds a bare pointer to this component, so OnDisable must clear it before the
    // component goes away.
    Require<Engine::Camera>().imageHook = [this](Engine::RenderTexture& source, Engine::RenderTexture* destination) {
        OnRenderImage(source, destination);
    };
}

void EquirectangularEffect::OnDisable() {
    if (auto* camera = Get<Engine::Camera>()) camera->imageHook = nullptr;
    rtex_Cubemap = {};
    rtex_Equi = {};
    cubemapToEquirectangularMateral = {};
    // The copy's object is found through the handle, so it is destroyed before the handle is
    // emptied. The next CheckResources then makes a new copy.
    if (cam) Engine::Destroy(cam->Owner());
    cam = {};
}

ENGINE_REGISTER(MorvaneCapture360, EquirectangularEffect);
