/*
 * Keeps the current note, switches between the dock and the note view, and turns a capture of the
 * screen into a new page. The note is shared with noteUI, so whatever replaces or drops it here
 * must tell noteUI as well. A capture is a routine spread over several frames: it raises
 * captureBooleanBinding, waits, takes the picture, lowers the flag, adds the page with its extra
 * pictures and opens the note view. The picture comes from the screen, or from a camera in batch
 * mode or when there is no render system.
 */
#include "export/notes/note_controller.h"

#include "engine/core/log.h"
#include "engine/core/scene/scenes.h"
#include "engine/io/device.h"
#include "engine/io/picture_codecs.h"
#include "engine/render/components/render_system.h"
#include "export/print/camera_preview.h"

namespace Morvane::Note {

using namespace Engine;

void MorvaneNoteCameraMapExtra::Describe(TypeBuilder<MorvaneNoteCameraMapExtra>& type) {
    type.Field("targetCamera", &MorvaneNoteCameraMapExtra::targetCamera)
        .Field("width", &MorvaneNoteCameraMapExtra::width)
        .Field("height", &MorvaneNoteCameraMapExtra::height)
        .Field("jpgQuality", &MorvaneNoteCameraMapExtra::jpgQuality);
}

std::vector<std::vector<std::uint8_t>> MorvaneNoteCameraMapExtra::GetExtraCaptures() {
    // Without a camera the list is empty, so the page simply gets no picture from this source.
    if (!targetCamera) return {};
    const Asset<Texture> render = MorvaneCamPreview::RenderToTexture(*targetCamera, width, height, 24, 1);
    const std::string jpg = EncodeJpeg(render->Pixels(), jpgQuality);
    return {std::vector<std::uint8_t>(jpg.begin(), jpg.end())};
}

}  // namespace Morvane::Note

namespace Morvane::Note::UI {

using namespace Engine;

void MorvaneNoteController::Describe(TypeBuilder<MorvaneNoteController>& type) {
    type.Field("miniDockNode", &MorvaneNoteController::miniDockNode)
        .Field("pageNode", &MorvaneNoteController::pageNode)
        .Field("openPageButton", &MorvaneNoteController::openPageButton)
        .Field("noteUI", &MorvaneNoteController::noteUI)
        .Field("captureBooleanBinding", &MorvaneNoteController::captureBooleanBinding)
        .Field("batchModeCameraTag", &MorvaneNoteController::batchModeCameraTag)
        .Field("autoAddItemToNewPage", &MorvaneNoteController::autoAddItemToNewPage)
        .Property("capturing", &MorvaneNoteController::IsCapturing)
        .Operation("CreateNewNote", &MorvaneNoteController::CreateNewNote)
        .Operation("DeleteNote", &MorvaneNoteController::DeleteNote)
        .Operation("ShowDock", &MorvaneNoteController::ShowDock)
        .Operation("ShowNote", &MorvaneNoteController::ShowNote)
        .Operation("TakeScreenShot", &MorvaneNoteController::TakeScreenShot);
}

void MorvaneNoteController::OnEnable() {
    // A note outlives disabling and enabling; a new one is made only on the first enabling or
    // after DeleteNote. This comes before ShowDock, which asks noteUI for the page count.
    if (!m_Note) CreateNewNote();
    ShowDock();
}

void MorvaneNoteController::CreateNewNote() {
    m_Note = std::make_shared<Note>();
    if (noteUI) noteUI->SetCurrentNote(m_Note);
}

void MorvaneNoteController::DeleteNote() {
    // From here CurrentNote() is null until CreateNewNote is called or the object is enabled
    // again.
    m_Note.reset();
    if (noteUI) noteUI->SetCurrentNote(nullptr);
}

void MorvaneNoteController::ShowDock() {
    if (openPageButton) openPageButton->SetInteractable(noteUI && noteUI->PageCount() > 0);
    if (miniDockNode) miniDockNode->SetActive(true);
    if (pageNode) pageNode->SetActive(false);
}

void MorvaneNoteController::ShowNote() {
    if (miniDockNode) miniDockNode->SetActive(false);
    if (pageNode) pageNode->SetActive(true);
}

void MorvaneNoteController::TakeScreenShot() {
    // The handle doubles as the lock: a request during a capture is dropped, not queued.
    if (capture.IsRunning()) return;
    capture = StartRoutine(TakeScreenShotRoutine());
}

Picture MorvaneNoteController::BatchPicture() {
    std::vector<Camera*> cameras = Camera::AllCameras();
    if (cameras.empty()) return {};
    // The highest depth comes first, and cameras of equal depth keep their order. The front one is
    // the fallback, and the first with the tag in this order wins. With depths 9, 5 and 2, where 5
    // and 2 carry the tag, the camera at 5 is chosen.
    std::ranges::stable_sort(cameras, [](const Camera* a, const Camera* b) { return a->depth > b->depth; });
    Camera* chosen = cameras.front();
    for (Camera* camera : cameras) {
        if (camera->Owner().Tag() == batchModeCameraTag) {
            chosen = camera;
            break;
        }
    }
    // A camera with a target of its own is read from that target as it is; any other is rendered
    // off-screen at its target size.
    if (chosen->target) return chosen->target->Read();
    const IVec2 size = chosen->TargetSize();
    return MorvaneCamPreview::RenderToTexture(*chosen, size.x, size.y, 24, 1)->Pixels();
}

Routine MorvaneNoteController::TakeScreenShotRoutine() {
    if (!captureBooleanBinding) {
        Log::Error("[MorvaneNoteController] {} has no captureBooleanBinding: nothing is captured.", Owner().Path());
        co_return;
    }
    // However the routine ends, even cut short, the interface comes back.
    struct Flag {
        Asset<DataType::BooleanVariable> flag;
        ~Flag() {
            if (flag) flag->SetValue(false);
        }
    } raised{captureBooleanBinding};
    // Raised only once the guard above exists, so that no exit can leave it up. The three waits
    // that follow let a frame begin and end with the flag true, which gives the scene time to hide
    // its interface before the picture is taken.
    captureBooleanBinding->SetValue(true);
    co_await EndOfFrame();
    co_await NextFrame();
    co_await EndOfFrame();

    Picture picture;
    RenderSystem* system = RenderSystem::Find();
    if (Service<Device>().IsBatchMode() || !system) {
        picture = BatchPicture();
    } else {
        bool captured = false;
        // The picture is delivered through this callback, and the routine goes on only when
        // captured is true. The picture is therefore stored before the flag is set.
        system->CaptureScreen([&picture, &captured, alive = Handle<MorvaneNoteController>(this)](const Picture& shot) {
            if (!alive) return;
            picture = shot;
            captured = true;
        });
        co_await Until([&captured] { return captured; });
    }
    co_await NextFrame();
    // Lowered here rather than left to the guard, so the interface is back before the page is
    // made. The guard sets false once more at the end, which changes nothing.
    captureBooleanBinding->SetValue(false);
    // An empty picture, as BatchPicture gives without a camera, ends the capture with no new page
    // and with the view left as it was.
    if (picture.IsEmpty()) co_return;

    std::shared_ptr<Page> page = noteUI ? noteUI->AddPage(picture) : nullptr;
    if (page) {
        // The page is shared, so pictures and pins added after AddPage still reach everyone who
        // holds it.
        for (auto* extra : FindAllInScenes<AMorvaneNoteExtraJpegCapture>()) {
            for (auto& jpg : extra->GetExtraCaptures()) page->extraJpgImage.push_back(std::move(jpg));
        }
        // The pin keeps its default coordinates of 0.5, 0.5, the middle of the screenshot.
        if (autoAddItemToNewPage) page->items.push_back(std::make_shared<PageItem>());
    }
    ShowNote();
}

ENGINE_REGISTER(MorvaneNoteController);

}  // namespace Morvane::Note::UI

ENGINE_REGISTER(Morvane::Note::MorvaneNoteCameraMapExtra);
