#include "export/print/camera_print.h"

#include <fstream>

#include "engine/core/log.h"
#include "engine/io/device.h"
#include "engine/io/folders.h"
#include "engine/io/picture_codecs.h"
#include "engine/ui/layout.h"
#include "export/print/camera_preview.h"
#include "export/print/print_time.h"
#include "media/documents/document_behaviour.h"

namespace Morvane {

using namespace Engine;

namespace {

/// Each side of the raw image cut to whole units, then scaled.
IVec2 SlotSize(const RawImage& image, float samplingScale) {
    const Vec2 size = image.Rectangle().Size();
    return {static_cast<int>(std::trunc(size.x) * samplingScale), static_cast<int>(std::trunc(size.y) * samplingScale)};
}

void Show(RawImage& image, Asset<Texture> texture) {
    image.texture = std::move(texture);
    image.SetMaterialDirty();
}

}  // namespace

void CameraPrintRT_Item::Describe(TypeBuilder<CameraPrintRT_Item>& type) {
    type.Field("camRT", &CameraPrintRT_Item::camRT)
        .Field("imgContainer", &CameraPrintRT_Item::imgContainer)
        .Field("samplingScale", &CameraPrintRT_Item::samplingScale)
        .Field("antiAliasing", &CameraPrintRT_Item::antiAliasing)
        .Field("beforeCaptureAction", &CameraPrintRT_Item::beforeCaptureAction)
        .Field("afterCaptureAction", &CameraPrintRT_Item::afterCaptureAction);
}

void CameraPrintRT_Item::Render() {
    beforeCaptureAction.Raise();
    if (camRT && imgContainer) {
        if (rt) ClearRender();
        rt = RenderTexture::GetTemporary(SlotSize(*imgContainer, samplingScale), static_cast<int>(antiAliasing));
        camRT->target = rt;
        camRT->Render();
        Show(*imgContainer, rt->AsTexture());
    }
    afterCaptureAction.Raise();
}

void CameraPrintRT_Item::ClearRender() {
    if (camRT) camRT->target = {};
    if (imgContainer) Show(*imgContainer, {});
    RenderTexture::ReleaseTemporary(rt);
    rt = {};
}

void CamPreview_Item::Describe(TypeBuilder<CamPreview_Item>& type) {
    type.Field("targets", &CamPreview_Item::targets)
        .Field("imgContainer", &CamPreview_Item::imgContainer)
        .Field("samplingScale", &CamPreview_Item::samplingScale)
        .Field("rotation", &CamPreview_Item::rotation)
        .Field("fov", &CamPreview_Item::fov)
        .Field("beforeCaptureAction", &CamPreview_Item::beforeCaptureAction)
        .Field("afterCaptureAction", &CamPreview_Item::afterCaptureAction);
}

void CamPreview_Item::Render() {
    beforeCaptureAction.Raise();
    if (imgContainer) {
        const IVec2 size = glm::max(SlotSize(*imgContainer, samplingScale), IVec2(1));
        Show(*imgContainer, MorvaneCamPreview::Preview(targets, fov, rotation, size.x, size.y, 1, true, 31, 1));
    }
    afterCaptureAction.Raise();
}

void CamPreview_Item::ClearTexture() {
    if (imgContainer && imgContainer->texture) Show(*imgContainer, {});
}

void CameraPrintRT::Describe(TypeBuilder<CameraPrintRT>& type) {
    type.Field("sceneCameras", &CameraPrintRT::sceneCameras)
        .Field("scenePreview", &CameraPrintRT::scenePreview)
        .Field("printCanvas", &CameraPrintRT::printCanvas)
        .Field("printCam", &CameraPrintRT::printCam)
        .Field("onlyClearCamOnDisable", &CameraPrintRT::onlyClearCamOnDisable)
        .Field("renderTexPrintSize", &CameraPrintRT::renderTexPrintSize)
        .Field("printBaseName", &CameraPrintRT::printBaseName)
        .Field("autoShareAfterPrint", &CameraPrintRT::autoShareAfterPrint)
        .Field("docSharer", &CameraPrintRT::docSharer)
        .Field("pdfConvert", &CameraPrintRT::pdfConvert)
        .Field("printPreview", &CameraPrintRT::printPreview)
        .Field("closeAction", &CameraPrintRT::closeAction)
        .Property("currentPrintPath", &CameraPrintRT::CurrentPrintPath)
        .Property("printing", &CameraPrintRT::IsPrinting)
        .Operation("Print", &CameraPrintRT::Print)
        .Operation("ShareLastPrint", &CameraPrintRT::ShareLastPrint)
        .Operation("SaveLastPrint", &CameraPrintRT::SaveLastPrint);
}

void CameraPrintRT::Print() {
    RestartRoutine(printing, PrintRoutine());
}

void CameraPrintRT::ClearSlots() {
    for (auto& slot : sceneCameras) slot.ClearRender();
    for (auto& slot : scenePreview) slot.ClearTexture();
}

void CameraPrintRT::OnDisable() {
    // A print cut short closes its dialog and gives its targets back on the way out.
    printing.Stop();
    if (printPreview) Show(*printPreview, {});
    printPreviewTex = {};
    ReleaseUnusedAssets();
    currentPrintPath.clear();
    ClearSlots();
}

Routine CameraPrintRT::PrintRoutine() {
    // Whichever way the print ends, cut short or failed too, the sheet goes, the targets go back and the dialog
    // closes, so that nothing waits behind it.
    struct Ending {
        CameraPrintRT& print;
        InfoDialogWindow dialog;
        Asset<RenderTexture> target;
        bool cleaned = false;

        void CleanUp() {
            if (std::exchange(cleaned, true)) return;
            if (print.printCanvas) print.printCanvas->SetActive(false);
            if (print.printCam) print.printCam->target = {};
            RenderTexture::ReleaseTemporary(std::exchange(target, {}));
            if (print.printPreview) {
                Show(*print.printPreview, print.printPreviewTex);
            } else {
                print.printPreviewTex = {};
            }
            if (!print.onlyClearCamOnDisable) print.ClearSlots();
        }
        ~Ending() {
            CleanUp();
            if (dialog) dialog.Close();
        }
    } ending{*this, InfoDialogSingleton::ShowDialog("Information", "Please Wait", {}, {}), {}};
    ReleaseUnusedAssets();
    if (printCanvas) printCanvas->SetActive(true);
    co_await NextFrame();
    co_await NextFrame();

    if (printCam) {
        ending.target = RenderTexture::GetTemporary(renderTexPrintSize);
        printCam->target = ending.target;
        printCam->Render();
        co_await NextFrame();
    }
    for (auto& slot : sceneCameras) slot.Render();
    for (auto& slot : scenePreview) slot.Render();
    co_await NextFrame();

    if (printCam && ending.target) {
        printCam->Render();
        co_await NextFrame();
        Picture pixels = ending.target->Read();
        printPreviewTex = MakeAsset<Texture>("Print", [&](Texture& texture) {
            texture.mipmaps = false;
            texture.SetPixels(pixels);
        });
        const std::filesystem::path path =
            Service<Folders>().temporary / (printBaseName + "_" + Pdf::PrintTime::Stamp() + ".jpg");
        currentPrintPath = path.string();
        Log::Info("Save screenshot to path : {}", currentPrintPath);
        try {
            std::filesystem::create_directories(path.parent_path());
            const std::string jpg = EncodeJpeg(pixels, 75);
            std::ofstream out(path, std::ios::binary);
            out << jpg;
            if (!out.flush()) throw std::runtime_error("the file cannot be written");
        } catch (const std::exception& error) {
            Log::Error("[CameraPrintRT] The print {} was not written: {}", currentPrintPath, error.what());
            currentPrintPath.clear();
            co_return;
        }
        co_await NextFrame();
    }
    if (pdfConvert && pdfConvert->rootPdf) RebuildLayoutNow(*pdfConvert->rootPdf);
    co_await NextFrame();
    co_await NextFrame();

    bool written = false;
    if (pdfConvert) {
        co_await pdfConvert->Convert(printBaseName + "_" + Pdf::PrintTime::Stamp() + ".pdf",
                                     [&written](const std::string&) { written = true; });
    } else {
        Log::Error("[CameraPrintRT] {} has no pdfConvert: no PDF is made.", Owner().Path());
    }
    ending.CleanUp();
    co_await NextFrame();
    std::exchange(ending.dialog, {}).Close();
    ReleaseUnusedAssets();
    if (autoShareAfterPrint && written) ShareLastPrint();
}

void CameraPrintRT::ShareLastPrint() {
    const std::string path = pdfConvert ? pdfConvert->CurrentPdfFile() : std::string();
    if (!path.empty() && std::filesystem::exists(path)) {
        if (docSharer) docSharer->ShareDocument(path);
        return;
    }
    currentPrintPath.clear();
    Log::Error("No Print to share (file does not exits)");
}

void CameraPrintRT::SaveLastPrint() {
    if (currentPrintPath.empty() || !std::filesystem::exists(currentPrintPath)) {
        currentPrintPath.clear();
        Log::Error("No Print to save (file does not exits)");
        return;
    }
    const Handle<CameraPrintRT> self = this;
    saving = StartRoutine([self]() -> Routine {
        auto chosen = co_await Service<Device>().AskWhereToSave({.title = "Save", .suggestedName = ""});
        if (!self) co_return;
        if (chosen) {
            self->OnSaveDialogSuccess({*chosen});
        } else {
            self->OnSaveDialogCancel();
        }
    });
}

void CameraPrintRT::OnSaveDialogSuccess(const std::vector<std::filesystem::path>& paths) {
    if (currentPrintPath.empty()) {
        Log::Error("No Print to save");
        return;
    }
    if (!std::filesystem::exists(currentPrintPath)) {
        currentPrintPath.clear();
        Log::Error("No Print to save (file does not exits)");
        return;
    }
    if (paths.empty()) return;
    const std::filesystem::path source = currentPrintPath;
    std::filesystem::path destination = paths.front();
    if (std::filesystem::is_directory(destination)) destination /= source.filename();
    std::error_code failed;
    std::filesystem::rename(source, destination, failed);
    if (failed) {
        // Another file system: copy, then remove the original.
        failed.clear();
        std::filesystem::copy_file(source, destination, std::filesystem::copy_options::overwrite_existing, failed);
        if (!failed) std::filesystem::remove(source, failed);
    }
    if (failed) {
        Log::Error("[CameraPrintRT] The print cannot be saved as {}: {}", destination.string(), failed.message());
        return;
    }
    closeAction.Raise();
}

ENGINE_REGISTER(CameraPrintRT);

}  // namespace Morvane
