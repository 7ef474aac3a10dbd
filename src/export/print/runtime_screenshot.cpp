/*
 * Takes a screenshot in two passes and saves it as a PNG. The scene camera first renders into a
 * temporary target, then screenCam renders rImage, which shows that picture, into a second one
 * that is read back and written to the temporary folder. The routine borrows the camera, the image
 * and both targets across several frames, and its Restore object gives them back on each way out.
 * Only a written file becomes lastPath and is shared.
 */
#include "export/print/runtime_screenshot.h"

#include <cmath>
#include <fstream>

#include "engine/core/log.h"
#include "engine/core/scene/world.h"
#include "engine/io/folders.h"
#include "engine/io/picture_codecs.h"
#include "engine/platform/screen.h"
#include "export/print/print_time.h"
#include "media/documents/document_behaviour.h"

namespace Morvane {

using namespace Engine;

void RuntimeScreenshot::Describe(TypeBuilder<RuntimeScreenshot>& type) {
    type.Field("screenName", &RuntimeScreenshot::screenName)
        .Field("screenCam", &RuntimeScreenshot::screenCam)
        .Field("rImage", &RuntimeScreenshot::rImage)
        .Field("clampSize", &RuntimeScreenshot::clampSize)
        .Field("maxClampedSize", &RuntimeScreenshot::maxClampedSize)
        .Field("documentShare", &RuntimeScreenshot::documentShare)
        .Property("lastPath", &RuntimeScreenshot::LastPath)
        .Property("takingScreenshot", &RuntimeScreenshot::IsTakingScreenshot)
        .Operation("TakeScreenshot", &RuntimeScreenshot::TakeScreenshot);
}

Camera* RuntimeScreenshot::GetTargetCamera() {
    const std::vector<Camera*> cameras = Camera::AllCameras();
    return cameras.empty() ? nullptr : cameras.back();
}

// The smaller ratio fits both sides within the limit and keeps the proportions: with a limit of
// 1000, a 2000 x 1500 screen gives min(0.5, 0.67) = 0.5 and so 1000 x 750. A screen without a size
// skips the division and keeps scale 1.
IVec2 RuntimeScreenshot::CaptureSize(IVec2 screen) const {
    double scale = 1;
    if (clampSize && screen.x > 0 && screen.y > 0) {
        scale =
            std::min(static_cast<double>(maxClampedSize) / screen.x, static_cast<double>(maxClampedSize) / screen.y);
    }
    // Halves go to the even neighbour.
    return {static_cast<int>(std::nearbyint(scale * screen.x)), static_cast<int>(std::nearbyint(scale * screen.y))};
}

void RuntimeScreenshot::TakeScreenshot() {
    // A request during a running screenshot is dropped, so two routines never borrow the same
    // camera image and targets.
    if (running.IsRunning()) return;
    running = StartRoutine(ScreenshotRoutine());
}

Routine RuntimeScreenshot::ScreenshotRoutine() {
    Camera* found = GetTargetCamera();
    if (!found) {
        Log::Warning("No camera found for screenshot");
        co_return;
    }
    const Handle<Camera> camera = found;
    const IVec2 size = CaptureSize(Service<Screen>().Size());

    struct Restore {
        RuntimeScreenshot& shot;
        Handle<Camera> camera;
        Asset<RenderTexture> previous;
        Asset<RenderTexture> scene;
        Asset<RenderTexture> framed;
        bool cameraLent = false;
        ~Restore() {
            // Only while the camera is still lent, so a target that someone else sets after the
            // hand-back is not overwritten.
            if (cameraLent && camera) camera->target = previous;
            if (shot.screenCam) {
                shot.screenCam->target = {};
                shot.screenCam->Owner().SetActive(false);
            }
            if (shot.rImage) {
                shot.rImage->texture = {};
                shot.rImage->SetMaterialDirty();
            }
            RenderTexture::ReleaseTemporary(scene);
            RenderTexture::ReleaseTemporary(framed);
        }
    } restore{*this, camera, camera->target, RenderTexture::GetTemporary(size), {}};

    restore.cameraLent = true;
    camera->target = restore.scene;
    camera->Render();
    co_await NextFrame();

    // The camera may have been destroyed during the frame, hence the test of the handle.
    if (camera) camera->target = restore.previous;
    restore.cameraLent = false;
    if (!screenCam || !rImage) {
        Log::Error("[RuntimeScreenshot] {} needs screenCam and rImage.", Owner().Path());
        co_return;
    }
    rImage->texture = restore.scene->AsTexture();
    rImage->SetMaterialDirty();
    restore.framed = RenderTexture::GetTemporary(size);
    screenCam->target = restore.framed;
    screenCam->Owner().SetActive(true);
    co_await NextFrame();
    co_await NextFrame();

    if (screenCam) screenCam->Render();
    co_await NextFrame();
    co_await NextFrame();

    const Picture pixels = restore.framed->Read();
    const std::filesystem::path path =
        Service<Folders>().temporary / (screenName + "_" + Pdf::PrintTime::Stamp() + ".png");
    Log::Info("Save screenshot to path : {}", path.string());
    try {
        std::filesystem::create_directories(path.parent_path());
        // Binary mode keeps line-end translation from corrupting the PNG bytes.
        std::ofstream out(path, std::ios::binary);
        out << EncodePng(pixels);
        // Flushing brings buffered write errors to light here, and a failed open shows as well. On
        // failure lastPath keeps the previous screenshot.
        if (!out.flush()) throw std::runtime_error("the file cannot be written");
    } catch (const std::exception& error) {
        Log::Error("[RuntimeScreenshot] {} was not written: {}", path.string(), error.what());
        co_return;
    }
    lastPath = path.string();
    RenderTexture::ReleaseTemporary(restore.framed);
    // Emptied so that Restore does not release the same target twice.
    restore.framed = {};
    World::Get().ReleaseUnusedAssetsSoon();
    if (documentShare) documentShare->ShareDocument(lastPath);
}

ENGINE_REGISTER(RuntimeScreenshot);

}  // namespace Morvane
