#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/render/components/camera.h"
#include "engine/ui/controls.h"
#include "export/notes/note_ui.h"
#include "foundation/data/variables.h"

namespace Morvane::Note {

/// A source of further pictures for every new note page, such as a view of the map.
class AMorvaneNoteExtraJpegCapture : public Engine::Behaviour {
public:
    /// JPEG files, in the order they go on the page.
    virtual std::vector<std::vector<std::uint8_t>> GetExtraCaptures() = 0;
};

/// A camera's view, rendered off-screen, as the one extra picture.
class MorvaneNoteCameraMapExtra : public AMorvaneNoteExtraJpegCapture {
public:
    static void Describe(Engine::TypeBuilder<MorvaneNoteCameraMapExtra>& type);

    Engine::Handle<Engine::Camera> targetCamera;
    int width = 512;  ///< Pixels.
    int height = 512;
    int jpgQuality = 70;  ///< 0 to 100.

    std::vector<std::vector<std::uint8_t>> GetExtraCaptures() override;
};

}  // namespace Morvane::Note

namespace Morvane::Note::UI {

/// The notes of a product scene: owns the current note, switches between the small dock over the scene and the
/// note view, and captures the screen as new pages. While it captures, `captureBooleanBinding` is true, so that the
/// scene can hide its interface from the picture.
class MorvaneNoteController : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<MorvaneNoteController>& type);

    Engine::Handle<Engine::SceneObject> miniDockNode;
    Engine::Handle<Engine::SceneObject> pageNode;
    Engine::Handle<Engine::Button> openPageButton;  ///< Usable only when the note has pages.
    Engine::Handle<MorvaneNoteUI> noteUI;
    Engine::Asset<DataType::BooleanVariable> captureBooleanBinding;  ///< Required.
    std::string batchModeCameraTag = "StreamCamera";                 ///< The camera captured with no display.
    bool autoAddItemToNewPage = false;                               ///< Every new page starts with one pin.

    const std::shared_ptr<Note>& CurrentNote() const { return m_Note; }
    void CreateNewNote();
    void DeleteNote();
    void ShowDock();
    void ShowNote();
    void TakeScreenShot();
    bool IsCapturing() const { return capture.IsRunning(); }

private:
    void OnEnable() override;
    Engine::Routine TakeScreenShotRoutine();
    /// A camera's picture when nobody sees the screen; none without a camera.
    Engine::Picture BatchPicture();

    std::shared_ptr<Note> m_Note;
    Engine::RoutineHandle capture;
};

}  // namespace Morvane::Note::UI
