#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/scene/template.h"
#include "engine/render/components/camera.h"
#include "engine/text/date_time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "export/print/camera_print.h"
#include "foundation/data/references.h"
#include "foundation/localisation/localized_string.h"
#include "ui/notices/info_dialog.h"

class VornDocumentBehaviour;

/// PDF templates: UI pages whose labels and raw images carry keys, filled at print time from key providers, named
/// from a pattern with the date and time, converted by the template's own converter and shared.
namespace Morvane::Pdf {

/// What a key stands for: nothing, a text or a new texture that the caller owns.
using PdfKeyValue = std::variant<std::monostate, std::string, Engine::Asset<Engine::Texture>>;

/// Supplies values by key. Keys are compared exactly.
class IPdfKeyProvider {
public:
    virtual ~IPdfKeyProvider() = default;
    virtual bool HasKey(const std::string& key) = 0;
    virtual PdfKeyValue GetKey(const std::string& key) = 0;
};

/// A key provider placed in a scene.
class AbstractPdfKeyProvider : public Engine::Behaviour, public IPdfKeyProvider {};

struct TextKey {
    static void Describe(Engine::TypeBuilder<TextKey>& type);
    std::string key;
    DataType::StringReference value;
};

struct CameraKey {
    static void Describe(Engine::TypeBuilder<CameraKey>& type);
    std::string key;
    Engine::Handle<Engine::Camera> value;
    int width = 1024;
    int height = 1024;
    int antiAliasing = 2;  ///< 1, 2, 4 or 8.
};

struct TargetsPreviewKey {
    static void Describe(Engine::TypeBuilder<TargetsPreviewKey>& type);
    std::string key;
    std::vector<Engine::Handle<Engine::SceneObject>> targets;
    Engine::Vec3 rotation{0};  ///< Euler angles, degrees.
    int width = 1024;
    int height = 1024;
    Engine::CameraClear clearFlags = Engine::CameraClear::SolidColor;
    Engine::Color color = Engine::Colors::White;
    float fov = 60;
    bool isolateObjects = true;
    Engine::LayerMask isolateCameraLayer;  ///< Layers the preview sees besides its targets.
    int antiAliasing = 2;
    float viewportCoverage = 1;

    Engine::Asset<Engine::Texture> Render() const;
};

/// Texts from references, camera renders and framed previews of objects, by key. A text key wins over a camera key
/// of the same name, which wins over a preview key. Each texture is new at each call.
class MultiPdfProviderBehaviour : public AbstractPdfKeyProvider {
public:
    static void Describe(Engine::TypeBuilder<MultiPdfProviderBehaviour>& type);

    std::vector<TextKey> textKeys;
    std::vector<CameraKey> cameraKeys;
    std::vector<TargetsPreviewKey> targetPreviewKeys;

    bool HasKey(const std::string& key) override;
    PdfKeyValue GetKey(const std::string& key) override;
};

/// A place of a template that takes a key's value.
class AbstractBasePdfKeyBinding : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<AbstractBasePdfKeyBinding>& type);

    const std::string& Key() const { return m_key; }
    void SetKey(std::string key) { m_key = std::move(key); }
    /// The name of the value type that it takes.
    virtual std::string GetKeyType() const = 0;
    /// Asks the provider for its key's value. A value of another type is logged as an error and skipped.
    virtual void Bind(IPdfKeyProvider& provider) = 0;

protected:
    std::string m_key;
};

/// Shows a texture; with `adjusteAspectRatio` an aspect fitter on the object takes its proportions.
class PdfRawImageBinding : public AbstractBasePdfKeyBinding {
public:
    static void Describe(Engine::TypeBuilder<PdfRawImageBinding>& type);
    bool adjusteAspectRatio = true;
    std::string GetKeyType() const override { return "texture"; }
    void Bind(IPdfKeyProvider& provider) override;
};

/// Shows a text in a label on its object: the rich or the plain one, as the kind of binding says.
class PdfTextBinding : public AbstractBasePdfKeyBinding {
public:
    static void Describe(Engine::TypeBuilder<PdfTextBinding>& type);
    std::string GetKeyType() const override { return "text"; }
    void Bind(IPdfKeyProvider& provider) override;

protected:
    /// The label that shows the text; none when the object lacks one of the right kind.
    virtual Engine::Label* Target() const = 0;
    virtual const char* LabelKind() const = 0;
};

/// Into the rich text label on its object; a plain one does not do.
class PdfRichTextBinding : public PdfTextBinding {
public:
    static void Describe(Engine::TypeBuilder<PdfRichTextBinding>& type);

protected:
    Engine::Label* Target() const override;
    const char* LabelKind() const override { return "rich text label"; }
};

/// Into the plain text label on its object; a rich one does not do.
class PdfUiTextBinding : public PdfTextBinding {
public:
    static void Describe(Engine::TypeBuilder<PdfUiTextBinding>& type);

protected:
    Engine::Label* Target() const override;
    const char* LabelKind() const override { return "plain text label"; }
};

enum class ActionPostGeneration { Preview = 0, AutoShare = 1, None = 2 };

/// Makes a PDF from a template: instantiates it under itself, fills its bindings from the providers (the last
/// provider with a key wins, so the designer's list wins over providers added at run time), names the file from
/// `pdfName` ("<Date>" and "<Time>" replaced), converts it and shares it. A new Generate replaces a running one; the
/// replaced one's template and dialog go, and onPdfGenerationDone is raised once for each generation.
class MorvanePdfPrinter : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<MorvanePdfPrinter>& type);

    Engine::Asset<Engine::Template> pdfTemplate;  ///< Its root carries the converter and a UI rectangle.
    std::string pdfName;
    std::vector<Engine::Handle<AbstractPdfKeyProvider>> abstractKeyProviders;
    bool bindInactiveKey = true;
    bool autoShare = true;
    Engine::Handle<VornDocumentBehaviour> documentBehaviour;
    bool showWaitingPopup = true;
    Loc::LocalizedString popupTitle;
    Loc::LocalizedString popupMessage;
    Engine::DesignerEvent<> onPdfGenerationStart;
    Engine::DesignerEvent<> onPdfGenerationDone;

    void Generate();
    void GenerateWithProviders(std::vector<IPdfKeyProvider*> providers);
    void AddProvider(IPdfKeyProvider& provider);
    void RemoveProvider(IPdfKeyProvider& provider);
    static void ProcessProviders(const std::vector<AbstractBasePdfKeyBinding*>& bindings,
                                 const std::vector<IPdfKeyProvider*>& providers);
    /// The pattern with its date and time: "<Date>" as yyyyMMdd, "<Time>" as 14h05m.
    static std::string FileName(const std::string& pattern, const Engine::DateTime& time);

    bool IsGenerating() const { return generating; }
    /// The template being filled or previewed.
    Engine::SceneObject* Instance() const { return pdf.Get(); }

protected:
    /// Whether the template stays on screen after the file is written.
    virtual bool Previews() const { return false; }
    /// Stops a running generation and its conversion, removes its template and dialog, and raises
    /// onPdfGenerationDone; nothing when idle. Safe from inside the generation itself.
    void EndGeneration();
    virtual void AfterWritten(const std::string& path);
    EngineUiPdfConverter* Converter() const;

    Engine::Handle<Engine::SceneObject> pdf;
    InfoDialogWindow waitPopup;
    bool generating = false;

private:
    void OnDisable() override;
    Engine::Routine Generation(std::vector<IPdfKeyProvider*> providers);

    std::vector<IPdfKeyProvider*> keyProviders;
    Engine::RoutineHandle currentGenerator;
};

/// The same, leaving the filled template on screen as a preview until Share or CancelPreview; with AutoShare it
/// shares at once.
class MorvanePdfPrinterWithPreview : public MorvanePdfPrinter {
public:
    static void Describe(Engine::TypeBuilder<MorvanePdfPrinterWithPreview>& type);

    ActionPostGeneration actionPostGeneration = ActionPostGeneration::AutoShare;

    /// Shares the file written last, if there is one, and ends the preview.
    void Share();
    void CancelPreview() { EndGeneration(); }

protected:
    bool Previews() const override { return true; }
    void AfterWritten(const std::string& path) override;
};

}  // namespace Morvane::Pdf
