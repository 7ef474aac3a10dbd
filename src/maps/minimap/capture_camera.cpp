/*
 * Renders a camera into picture files and lines minimaps up with the result. CaptureNow goes
 * through the listed resolutions; for each, the item borrows a temporary target, renders, reads
 * the pixels back, scales them to the asked size, encodes them and writes the file.
 * UiRadarMapHelper then works from the same camera and the first resolution: it hands the sprite
 * to the minimaps found, works out where two picture corners lie on the ground, and moves the
 * calibration points there. The anchors must be worked out before the points are moved.
 */
#include "maps/minimap/capture_camera.h"

#include <cmath>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/io/picture_codecs.h"
#include "maps/minimap/radar_map.h"

using namespace Engine;

void CaptureCameraBehaviour::CaptureCameraItem::Describe(TypeBuilder<CaptureCameraItem>& type) {
    type.Field("suffixName", &CaptureCameraItem::suffixName).Field("size", &CaptureCameraItem::size);
}

void CaptureCameraBehaviour::Describe(TypeBuilder<CaptureCameraBehaviour>& type) {
    type.Field("useResampling", &CaptureCameraBehaviour::useResampling)
        .Field("baseResamplingSize", &CaptureCameraBehaviour::baseResamplingSize)
        .Field("format", &CaptureCameraBehaviour::format)
        .Field("filename", &CaptureCameraBehaviour::filename)
        .Field("resolutions", &CaptureCameraBehaviour::resolutions)
        .Operation("CaptureNow", &CaptureCameraBehaviour::CaptureNow);
}

// With resampling, one factor scales both sides so that the longer becomes resamplingSize and the
// proportions stay. A size of 1920x1080 with 2048 gives k = min(1.067, 1.896) = 1.067, so
// 2048x1152 is rendered and then averaged to 1920x1080.
Picture CaptureCameraBehaviour::CaptureCameraItem::Render(Camera& camera, bool resample, int resamplingSize) {
    IVec2 rendered = size;
    if (resample && size.x > 0 && size.y > 0) {
        const float k = std::min(static_cast<float>(resamplingSize) / static_cast<float>(size.x),
                                 static_cast<float>(resamplingSize) / static_cast<float>(size.y));
        rendered = {static_cast<int>(std::lround(k * static_cast<float>(size.x))),
                    static_cast<int>(std::lround(k * static_cast<float>(size.y)))};
    }
    // Rounding can take a thin side to 0: 4096x1 with 1024 gives k = 0.25 and a height of
    // lround(0.25) = 0. A target needs at least one pixel each way.
    rendered = glm::max(rendered, IVec2(1));
    // The camera is only borrowed: its own target goes back before the temporary one is released,
    // so it is never left pointing at a released texture. The pixels must be read before that
    // release too.
    const Asset<RenderTexture> previous = camera.target;
    rt = RenderTexture::GetTemporary(rendered);
    camera.target = rt;
    camera.Render();
    Picture pixels = GetRTPixels(*rt);
    camera.target = previous;
    ClearRender();
    if (resample && rendered != size) pixels = pixels.RescaledByAveraging(size.x, size.y);
    return pixels;
}

// Emptying rt after the release makes a second call do nothing, so one target is not released
// twice.
void CaptureCameraBehaviour::CaptureCameraItem::ClearRender() {
    if (rt) RenderTexture::ReleaseTemporary(rt);
    rt = {};
}

bool CaptureCameraBehaviour::CaptureCameraItem::CaptureNow(Camera& camera, const std::filesystem::path& path,
                                                           const std::string& fileName, CaptureFormat fileFormat,
                                                           bool resample, int resamplingSize) {
    // Checked before rendering, since Render would clamp such a size to one pixel instead of
    // refusing it.
    if (size.x <= 0 || size.y <= 0) {
        Log::Error("[CaptureCameraBehaviour] The capture \"{}\" has no size: give it a width and a height above 0",
                   suffixName);
        return false;
    }
    const Picture picture = Render(camera, resample, resamplingSize);
    const bool png = fileFormat == CaptureFormat::png;
    const std::filesystem::path file = path / (fileName + suffixName + (png ? ".png" : ".jpg"));
    // Makes missing parent folders as well and accepts a folder that exists; it has to come before
    // the write.
    std::filesystem::create_directories(path);
    WriteFileAtomically(file, png ? EncodePng(picture) : EncodeJpeg(picture, 75));
    Log::Info("Save screenshot to path : {}", file.filename().string());
    return true;
}

void CaptureCameraBehaviour::CaptureNow(const std::string& path) {
    Camera* camera = Get<Camera>();
    if (!camera) {
        Log::Error("[CaptureCameraBehaviour] {} has no camera to capture with", Owner().Path());
        return;
    }
    // The result of each item is not looked at, so one without a size is logged and the rest are
    // still written. File names differ only by suffixName, so two items need different suffixes to
    // get two files.
    for (CaptureCameraItem& item : resolutions) {
        item.CaptureNow(*camera, path, filename, format, useResampling, baseResamplingSize);
    }
}

// ------------------------------------------------------------------------------------------------------------------

void UiRadarMapHelper::Describe(TypeBuilder<UiRadarMapHelper>& type) {
    type.Field("TR_anchor_TopLeft", &UiRadarMapHelper::TR_anchor_TopLeft)
        .Field("TR_anchor_BottomRight", &UiRadarMapHelper::TR_anchor_BottomRight)
        .Field("radarMapBehaviours", &UiRadarMapHelper::radarMapBehaviours)
        .Field("mapSprite", &UiRadarMapHelper::mapSprite)
        .Field("worldPoint_TopLeft", &UiRadarMapHelper::worldPoint_TopLeft)
        .Field("worldPoint_BottomRight", &UiRadarMapHelper::worldPoint_BottomRight)
        .Operation("UpdateMinimap", &UiRadarMapHelper::UpdateMinimap)
        .Operation("UpdateMinimapTexture", &UiRadarMapHelper::UpdateMinimapTexture)
        .Operation("UpdateAnchors", &UiRadarMapHelper::UpdateAnchors)
        .Operation("UpdateWorldPoint", &UiRadarMapHelper::UpdateWorldPoint);
}

// The camera and capture handles are looked up only when unset, while the list of minimaps is
// rebuilt on each call, which drops entries added by hand.
bool UiRadarMapHelper::FindParts() {
    if (!screenshotCamera) screenshotCamera = Get<Camera>();
    if (!captureCameraBehaviour) captureCameraBehaviour = Get<CaptureCameraBehaviour>();
    radarMapBehaviours.clear();
    for (UiRadarMapBehaviour* radar : FindAllInScenes<UiRadarMapBehaviour>()) radarMapBehaviours.emplace_back(*radar);
    if (!screenshotCamera || !captureCameraBehaviour || captureCameraBehaviour->resolutions.empty()) {
        Log::Error("[UiRadarMapHelper] {} needs a camera and a CaptureCameraBehaviour with a resolution",
                   Owner().Path());
        return false;
    }
    return true;
}

// FindParts comes first because the texture step walks the list it fills, and UpdateWorldPoint
// last because it copies the anchors that UpdateAnchors has just stored.
void UiRadarMapHelper::UpdateMinimap() {
    if (!FindParts()) return;
    UpdateMinimapTexture();
    UpdateAnchors();
    UpdateWorldPoint();
}

void UiRadarMapHelper::UpdateMinimapTexture() {
    for (const auto& radar : radarMapBehaviours) {
        if (!radar || !radar->map) continue;
        if (Image* image = radar->map->Owner().Get<Image>()) image->SetSprite(mapSprite);
    }
}

// Half the view's height is orthographicSize, and the first resolution gives the width: 50 with
// 2000x1000 makes wide = 50 * 2000 / 1000 = 100, so the corners are (-100, 50) and (100, -50) in
// camera space. A height of 0 falls back to a square view.
void UiRadarMapHelper::UpdateAnchors() {
    if (!screenshotCamera || !captureCameraBehaviour || captureCameraBehaviour->resolutions.empty()) return;
    const IVec2 size = captureCameraBehaviour->resolutions.front().size;
    const float s = screenshotCamera->orthographicSize;
    const float wide = size.y > 0 ? s * static_cast<float>(size.x) / static_cast<float>(size.y) : s;
    const Mat4& m = screenshotCamera->Owner().WorldMatrix();
    // Moves a camera-space point into the world, then drops it straight down to height 0. That is
    // the spot seen in the picture's corner when the camera looks vertically down.
    auto ground = [&m](Vec3 local) {
        Vec3 world(m * Vec4(local, 1));
        world.y = 0;
        return world;
    };
    TR_anchor_TopLeft = ground({-wide, s, 0});
    TR_anchor_BottomRight = ground({wide, -s, 0});
}

// Either point may be unset and is then skipped. Run alone, this uses the anchors as last stored.
void UiRadarMapHelper::UpdateWorldPoint() {
    if (worldPoint_TopLeft) worldPoint_TopLeft->SetPosition(TR_anchor_TopLeft);
    if (worldPoint_BottomRight) worldPoint_BottomRight->SetPosition(TR_anchor_BottomRight);
}

ENGINE_REGISTER(CaptureCameraBehaviour, UiRadarMapHelper);
