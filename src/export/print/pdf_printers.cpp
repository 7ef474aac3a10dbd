/*
 * Fills a UI template with values looked up by key and turns the page into a PDF. A generation
 * runs as one routine: it can show a wait dialog, instantiates the template, lets the providers
 * write into the bindings whose keys they have, rebuilds the layout and hands the page to the
 * converter on the template's root. AfterWritten then either shares and closes, or leaves the page
 * up as a preview. These steps share the generating flag, the template handle and the dialog, and
 * EndGeneration resets all three, whether the print succeeds, fails, is replaced or is disabled.
 */
#include "export/print/pdf_printers.h"

#include "bindings/widgets/text_bindings.h"
#include "engine/core/log.h"
#include "engine/text/strings.h"
#include "engine/ui/layout.h"
#include "export/print/camera_preview.h"
#include "export/print/print_time.h"
#include "export/print/textures.h"
#include "media/documents/document_behaviour.h"

namespace Morvane::Pdf {

using namespace Engine;

namespace {

// Only for the error messages, after the caller has found a text or a texture: an empty value
// would also be called a texture.
const char* KindOf(const PdfKeyValue& value) {
    return std::holds_alternative<std::string>(value) ? "a text" : "a texture";
}

}  // namespace

// Key providers

void TextKey::Describe(TypeBuilder<TextKey>& type) {
    type.Field("key", &TextKey::key).Field("value", &TextKey::value);
}

void CameraKey::Describe(TypeBuilder<CameraKey>& type) {
    type.Field("key", &CameraKey::key)
        .Field("value", &CameraKey::value)
        .Field("width", &CameraKey::width)
        .Field("height", &CameraKey::height)
        .Field("antiAliasing", &CameraKey::antiAliasing);
}

void TargetsPreviewKey::Describe(TypeBuilder<TargetsPreviewKey>& type) {
    type.Field("key", &TargetsPreviewKey::key)
        .Field("targets", &TargetsPreviewKey::targets)
        .Field("rotation", &TargetsPreviewKey::rotation)
        .Field("width", &TargetsPreviewKey::width)
        .Field("height", &TargetsPreviewKey::height)
        .Field("clearFlags", &TargetsPreviewKey::clearFlags)
        .Field("color", &TargetsPreviewKey::color)
        .Field("fov", &TargetsPreviewKey::fov)
        .Field("isolateObjects", &TargetsPreviewKey::isolateObjects)
        .Field("isolateCameraLayer", &TargetsPreviewKey::isolateCameraLayer)
        .Field("antiAliasing", &TargetsPreviewKey::antiAliasing)
        .Field("viewportCoverage", &TargetsPreviewKey::viewportCoverage);
}

Asset<Texture> TargetsPreviewKey::Render() const {
    // The objects are isolated on the last layer; the selection names what the camera sees besides them.
    return MorvaneCamPreview::Preview(targets, fov, rotation, width, height, color, clearFlags, antiAliasing,
                                      isolateObjects, 31, viewportCoverage, isolateCameraLayer);
}

void MultiPdfProviderBehaviour::Describe(TypeBuilder<MultiPdfProviderBehaviour>& type) {
    type.Field("textKeys", &MultiPdfProviderBehaviour::textKeys)
        .Field("cameraKeys", &MultiPdfProviderBehaviour::cameraKeys)
        .Field("targetPreviewKeys", &MultiPdfProviderBehaviour::targetPreviewKeys);
}

// Searches the same three lists as GetKey. A camera key counts even when its camera is unset, so
// its binding is still called and receives an empty value.
bool MultiPdfProviderBehaviour::HasKey(const std::string& key) {
    return std::ranges::any_of(textKeys, [&](const TextKey& k) { return k.key == key; }) ||
           std::ranges::any_of(cameraKeys, [&](const CameraKey& k) { return k.key == key; }) ||
           std::ranges::any_of(targetPreviewKeys, [&](const TargetsPreviewKey& k) { return k.key == key; });
}

// Within one list the first entry with the key wins, so a later duplicate is not reached.
PdfKeyValue MultiPdfProviderBehaviour::GetKey(const std::string& key) {
    for (const TextKey& k : textKeys) {
        if (k.key == key) return k.value.Value();
    }
    for (const CameraKey& k : cameraKeys) {
        if (k.key != key) continue;
        // A key without a camera ends the search here; a preview key of the same name is not
        // tried.
        if (!k.value) return {};
        return MorvaneCamPreview::RenderToTexture(*k.value, k.width, k.height, 24, k.antiAliasing);
    }
    for (const TargetsPreviewKey& k : targetPreviewKeys) {
        if (k.key == key) return k.Render();
    }
    return {};
}

// Bindings

void AbstractBasePdfKeyBinding::Describe(TypeBuilder<AbstractBasePdfKeyBinding>& type) {
    type.Field("m_key", &AbstractBasePdfKeyBinding::m_key);
}

void PdfRawImageBinding::Describe(TypeBuilder<PdfRawImageBinding>& type) {
    type.Base<AbstractBasePdfKeyBinding>().Field("adjusteAspectRatio", &PdfRawImageBinding::adjusteAspectRatio);
}

void PdfRawImageBinding::Bind(IPdfKeyProvider& provider) {
    PdfKeyValue value = provider.GetKey(m_key);
    if (std::holds_alternative<std::string>(value)) {
        Log::Error("[PdfRawImageBinding] {}: the key {} gives {}, not a texture.", Owner().Path(), m_key,
                   KindOf(value));
        return;
    }
    auto* target = Owner().Get<RawImage>();
    if (!target) {
        Log::Error("[PdfRawImageBinding] {} has no raw image to show {}.", Owner().Path(), m_key);
        return;
    }
    Asset<Texture> texture;
    // An empty value leaves the texture empty, and ShowTexture is still called with it; only a
    // text is refused above.
    if (auto* given = std::get_if<Asset<Texture>>(&value)) texture = *given;
    target->ShowTexture(texture, adjusteAspectRatio);
}

void PdfTextBinding::Describe(TypeBuilder<PdfTextBinding>& type) {
    type.Base<AbstractBasePdfKeyBinding>();
}

void PdfRichTextBinding::Describe(TypeBuilder<PdfRichTextBinding>& type) {
    type.Base<PdfTextBinding>();
}

void PdfUiTextBinding::Describe(TypeBuilder<PdfUiTextBinding>& type) {
    type.Base<PdfTextBinding>();
}

void PdfTextBinding::Bind(IPdfKeyProvider& provider) {
    PdfKeyValue value = provider.GetKey(m_key);
    if (std::holds_alternative<Asset<Texture>>(value)) {
        Log::Error("[PdfTextBinding] {}: the key {} gives {}, not a text.", Owner().Path(), m_key, KindOf(value));
        return;
    }
    Label* target = Target();
    if (!target) {
        Log::Error("[{}] {} has no {} to show {}.", Type().name, Owner().Path(), LabelKind(), m_key);
        return;
    }
    const auto* text = std::get_if<std::string>(&value);
    // An empty value blanks the label, so the template's sample text does not stay in the print.
    target->SetText(text ? *text : std::string());
}

Label* PdfRichTextBinding::Target() const {
    return Owner().Get<RichLabel>();
}

Label* PdfUiTextBinding::Target() const {
    return Bindings::PlainLabelOf(Owner());
}

// Printers

void MorvanePdfPrinter::Describe(TypeBuilder<MorvanePdfPrinter>& type) {
    type.Field("pdfTemplate", &MorvanePdfPrinter::pdfTemplate)
        .Field("pdfName", &MorvanePdfPrinter::pdfName)
        .Field("abstractKeyProviders", &MorvanePdfPrinter::abstractKeyProviders)
        .Field("bindInactiveKey", &MorvanePdfPrinter::bindInactiveKey)
        .Field("autoShare", &MorvanePdfPrinter::autoShare)
        .Field("documentBehaviour", &MorvanePdfPrinter::documentBehaviour)
        .Field("showWaitingPopup", &MorvanePdfPrinter::showWaitingPopup)
        .Field("popupTitle", &MorvanePdfPrinter::popupTitle)
        .Field("popupMessage", &MorvanePdfPrinter::popupMessage)
        .Field("onPdfGenerationStart", &MorvanePdfPrinter::onPdfGenerationStart)
        .Field("onPdfGenerationDone", &MorvanePdfPrinter::onPdfGenerationDone)
        .Property("generating", &MorvanePdfPrinter::IsGenerating)
        .Operation("Generate", &MorvanePdfPrinter::Generate);
}

// The quotes in the time format keep h and m as plain letters. With minutes as the finest unit,
// "Plan_<Time>" gives Plan_14h05m for any second of 14:05, so two prints within that minute get
// the same name.
std::string MorvanePdfPrinter::FileName(const std::string& pattern, const DateTime& time) {
    const Culture invariant = Culture::Invariant();
    return ReplaceAll(ReplaceAll(pattern, "<Date>", time.Format("yyyyMMdd", invariant)), "<Time>",
                      time.Format("HH'h'mm'm'", invariant));
}

// Keeps a bare pointer and does not own the provider, which has to be removed before it is
// destroyed. Adding the same one twice has no effect.
void MorvanePdfPrinter::AddProvider(IPdfKeyProvider& provider) {
    if (std::ranges::find(keyProviders, &provider) == keyProviders.end()) keyProviders.push_back(&provider);
}

// A running generation works on its own copy of the list, so a removal counts from the next
// Generate on.
void MorvanePdfPrinter::RemoveProvider(IPdfKeyProvider& provider) {
    std::erase(keyProviders, &provider);
}

// Run-time providers go in first and the designer's after them, because ProcessProviders lets the
// later one overwrite. Unset entries of the designer's list are skipped.
void MorvanePdfPrinter::Generate() {
    std::vector<IPdfKeyProvider*> providers = keyProviders;
    for (const auto& provider : abstractKeyProviders) {
        if (provider) providers.push_back(provider.Get());
    }
    GenerateWithProviders(std::move(providers));
}

void MorvanePdfPrinter::GenerateWithProviders(std::vector<IPdfKeyProvider*> providers) {
    EndGeneration();
    // Set before the routine starts: EndGeneration does nothing while the flag is false, so an
    // early failure would otherwise leave the dialog open and the done event unraised.
    generating = true;
    onPdfGenerationStart.Raise();
    currentGenerator = StartRoutine(Generation(std::move(providers)));
}

// The outer loop runs over the providers, so their order decides. If the first and the third both
// have "title", the label takes the first one's text and then the third one's. Both values are
// really fetched, camera renders included. A binding whose key nobody has keeps what the template
// shows.
void MorvanePdfPrinter::ProcessProviders(const std::vector<AbstractBasePdfKeyBinding*>& bindings,
                                         const std::vector<IPdfKeyProvider*>& providers) {
    for (IPdfKeyProvider* provider : providers) {
        for (AbstractBasePdfKeyBinding* binding : bindings) {
            if (provider->HasKey(binding->Key())) binding->Bind(*provider);
        }
    }
}

// Looked up afresh on each call, since the template can be gone after any wait.
EngineUiPdfConverter* MorvanePdfPrinter::Converter() const {
    return pdf ? pdf->Get<EngineUiPdfConverter>() : nullptr;
}

void MorvanePdfPrinter::EndGeneration() {
    // Clearing the flag first makes the rest run once per generation: a nested call, for example
    // from a listener of the done event, returns here.
    if (!std::exchange(generating, false)) return;
    currentGenerator.Stop();
    if (pdf) Destroy(*pdf);
    pdf = {};
    std::exchange(waitPopup, {}).Close();
    // Raised last, when the template, dialog and flag are already reset, so a listener finds the
    // printer idle and can start the next print.
    onPdfGenerationDone.Raise();
}

// Also ends a standing preview, which still counts as generating.
void MorvanePdfPrinter::OnDisable() {
    EndGeneration();
}

// The list is taken by value because the routine outlives the call that starts it; the providers
// themselves must stay alive until the bindings are filled.
Routine MorvanePdfPrinter::Generation(std::vector<IPdfKeyProvider*> providers) {
    if (showWaitingPopup) {
        waitPopup = InfoDialogSingleton::ShowDialog(popupTitle.ToString(), popupMessage.ToString(), {}, {});
        const InfoDialogSingleton* dialogs = InfoDialogSingleton::Instance();
        // Waits for both fades together, so fades of 0.2 and 0.3 seconds hold the template back
        // for half a second. The constant serves when there is no dialog singleton.
        co_await Seconds(dialogs ? dialogs->dialogFadeTime + dialogs->backgroundFadeTime : 0.45);
    }
    if (!pdfTemplate) {
        Log::Error("[MorvanePdfPrinter] {} has no pdfTemplate.", Owner().Path());
        EndGeneration();
        co_return;
    }
    pdf = &Instantiate(*pdfTemplate, &Owner());
    co_await NextFrame();
    // The handle is tested again because the template may have been destroyed during the frame.
    // The rectangle is checked here since the layout rebuild below requires it.
    if (!pdf || !Converter() || !pdf->Get<UiRect>()) {
        Log::Error("[MorvanePdfPrinter] The template {} needs an EngineUiPdfConverter and a rectangle on its root.",
                   pdfTemplate->Path());
        EndGeneration();
        co_return;
    }
    const auto bindings =
        pdf->FindAllInChildren<AbstractBasePdfKeyBinding>(bindInactiveKey ? Inactive::Include : Inactive::Skip);
    ProcessProviders(bindings, providers);
    // Comes after the binding, because new texts and image proportions can change sizes and the
    // converter should meet the settled layout.
    RebuildLayoutNow(pdf->Require<UiRect>());
    co_await NextFrame();

    const std::string name = FileName(pdfName, PrintTime::now());
    // Stays empty unless the converter reports a path. The callback writes to it by reference,
    // which holds because the routine waits here for the conversion.
    std::optional<std::string> written;
    if (EngineUiPdfConverter* converter = Converter()) {
        co_await converter->Convert(name, [&written](const std::string& path) { written = path; });
    }
    // No path means no file: the generation ends without sharing, but the done event is still
    // raised.
    if (!written) {
        EndGeneration();
        co_return;
    }
    Log::Info("PDF DONE : {}", *written);
    AfterWritten(*written);
}

// The path lives in the routine's own state, so it is used before EndGeneration stops that
// routine.
void MorvanePdfPrinter::AfterWritten(const std::string& path) {
    if (autoShare && documentBehaviour) documentBehaviour->ShareDocument(path);
    EndGeneration();
}

void MorvanePdfPrinterWithPreview::Describe(TypeBuilder<MorvanePdfPrinterWithPreview>& type) {
    type.Base<MorvanePdfPrinter>()
        .Field("actionPostGeneration", &MorvanePdfPrinterWithPreview::actionPostGeneration)
        .Operation("Share", &MorvanePdfPrinterWithPreview::Share)
        .Operation("CancelPreview", &MorvanePdfPrinterWithPreview::CancelPreview);
}

// Closes only the dialog. The template and the generating flag stay, so Share can still ask the
// converter for its file; Preview and None both wait here for Share or CancelPreview.
void MorvanePdfPrinterWithPreview::AfterWritten(const std::string&) {
    std::exchange(waitPopup, {}).Close();
    if (actionPostGeneration == ActionPostGeneration::AutoShare) Share();
}

void MorvanePdfPrinterWithPreview::Share() {
    const EngineUiPdfConverter* converter = Converter();
    // Read before CancelPreview, which destroys the template and the converter with it. The
    // preview ends even when there is nothing to share.
    const std::string path = converter ? converter->CurrentPdfFile() : std::string();
    if (documentBehaviour && !path.empty() && std::filesystem::exists(path)) documentBehaviour->ShareDocument(path);
    CancelPreview();
}

// The base bindings are left out because they are abstract and cannot be created.
ENGINE_REGISTER(MultiPdfProviderBehaviour, PdfRawImageBinding, PdfRichTextBinding, PdfUiTextBinding, MorvanePdfPrinter,
                MorvanePdfPrinterWithPreview);

}  // namespace Morvane::Pdf
