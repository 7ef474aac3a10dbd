#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/render/components/camera.h"
#include "engine/ui/graphic.h"
#include "export/print/ui_pdf_converter.h"
#include "ui/notices/info_dialog.h"

class VornDocumentBehaviour;

namespace Morvane {

/// Samples per pixel of an off-screen render.
enum class AAValue { AA_1x = 1, AA_2x = 2, AA_4x = 4, AA_8x = 8 };

/// A live view of a scene camera in a raw image of the print sheet. The camera renders into the slot's target every
/// frame until the slot is cleared.
struct CameraPrintRT_Item {
    static void Describe(Engine::TypeBuilder<CameraPrintRT_Item>& type);

    Engine::Handle<Engine::Camera> camRT;
    Engine::Handle<Engine::RawImage> imgContainer;
    float samplingScale = 4;  ///< Pixels of the render for one unit of the raw image.
    AAValue antiAliasing = AAValue::AA_1x;
    Engine::DesignerEvent<> beforeCaptureAction;
    Engine::DesignerEvent<> afterCaptureAction;
    Engine::Asset<Engine::RenderTexture> rt;  ///< While it renders.

    void Render();
    void ClearRender();
};

/// A framed preview of chosen objects in a raw image of the print sheet.
struct CamPreview_Item {
    static void Describe(Engine::TypeBuilder<CamPreview_Item>& type);

    std::vector<Engine::Handle<Engine::SceneObject>> targets;
    Engine::Handle<Engine::RawImage> imgContainer;
    float samplingScale = 4;
    Engine::Vec3 rotation{0};  ///< Euler angles, degrees.
    float fov = 60;            ///< Vertical, degrees.
    Engine::DesignerEvent<> beforeCaptureAction;
    Engine::DesignerEvent<> afterCaptureAction;

    void Render();
    void ClearTexture();
};

/// Composes a printable sheet from live views of the scene: renders the camera slots and previews into the raw
/// images of the print canvas, optionally a print camera into a JPEG, converts the canvas to a PDF, and can share
/// the PDF or save the JPEG elsewhere. Each enabling, and each Print, starts a print; a wait dialog stands while it
/// runs and goes however the print ends, and only a print whose PDF was written shares it.
class CameraPrintRT : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<CameraPrintRT>& type);

    std::vector<CameraPrintRT_Item> sceneCameras;
    std::vector<CamPreview_Item> scenePreview;
    Engine::Handle<Engine::SceneObject> printCanvas;  ///< Optional: active only while printing.
    Engine::Handle<Engine::Camera> printCam;          ///< Optional: rendered into the JPEG.
    bool onlyClearCamOnDisable = false;               ///< The slots keep their views after a print.
    Engine::IVec2 renderTexPrintSize{2048, 1448};
    std::string printBaseName;
    bool autoShareAfterPrint = false;
    Engine::Handle<VornDocumentBehaviour> docSharer;
    Engine::Handle<Pdf::EngineUiPdfConverter> pdfConvert;
    Engine::Handle<Engine::RawImage> printPreview;  ///< Optional: shows the last JPEG.
    Engine::DesignerEvent<> closeAction;            ///< After a successful save.

    void Print();
    void ShareLastPrint();
    void SaveLastPrint();
    /// Moves the JPEG: into a chosen folder under its own name, or to a chosen file.
    void OnSaveDialogSuccess(const std::vector<std::filesystem::path>& paths);
    void OnSaveDialogCancel() {}

    const std::string& CurrentPrintPath() const { return currentPrintPath; }
    bool IsPrinting() const { return printing.IsRunning(); }

private:
    void OnEnable() override { Print(); }
    void OnDisable() override;
    Engine::Routine PrintRoutine();
    void ClearSlots();

    std::string currentPrintPath;
    Engine::Asset<Engine::Texture> printPreviewTex;
    Engine::RoutineHandle printing;
    Engine::RoutineHandle saving;
};

}  // namespace Morvane
