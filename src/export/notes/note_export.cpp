/*
 * Lays a note out as printable page views and passes their rectangles to the PDF converter. Export
 * clears the earlier run and starts a routine that fills a page row by row, waits for layout after
 * each row, and moves a row that made the page too tall to a continuation page. Only after the
 * last row does the converter get its targets, and only then does pagesReady become true. SharePDF
 * depends on that flag: it shares at once, leaves a request for the routine to honour, or refuses.
 * Browsing fades pages in and out through their canvas groups and leaves the objects active.
 */
#include "export/notes/note_export.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/io/picture_codecs.h"
#include "engine/text/date_time.h"
#include "engine/text/localisation.h"
#include "engine/ui/canvas.h"
#include "export/notes/note_ui.h"
#include "export/print/textures.h"

namespace Morvane::Note::UI {

using namespace Engine;

// ExtraLineLayout

void ExtraLineLayout::Describe(TypeBuilder<ExtraLineLayout>&) {}

float ExtraLineLayout::PreferredSize(int axis) const {
    const auto* label = Owner().Get<Label>();
    // Only the height (axis 1) is answered; for the width, without a label or while disabled, -1
    // means this component has no size to offer. A label 40 high with a line pitch of 20 gives 60.
    if (axis != 1 || !label || !IsActiveAndEnabled()) return -1;
    return label->PreferredSize(1) + LinePitch(static_cast<float>(label->fontSize));
}

void ExtraLineLayout::OnEnable() {
    // PreferredSize depends on whether this component is enabled, so turning it on or off changes
    // the height and the layout has to be computed again.
    if (auto* rect = Owner().Get<UiRect>()) MarkLayoutForRebuild(*rect);
}

void ExtraLineLayout::OnDisable() {
    if (auto* rect = Owner().Get<UiRect>()) MarkLayoutForRebuild(*rect);
}

// MorvaneNoteExportItemUI

void MorvaneNoteExportItemUI::Describe(TypeBuilder<MorvaneNoteExportItemUI>& type) {
    type.Field("itemNumberLabel", &MorvaneNoteExportItemUI::itemNumberLabel)
        .Field("itemLabel", &MorvaneNoteExportItemUI::itemLabel);
}

void MorvaneNoteExportItemUI::SetNumber(const std::string& number) {
    if (itemNumberLabel) itemNumberLabel->SetText(number);
}

void MorvaneNoteExportItemUI::SetDescription(const std::string& description) {
    if (itemLabel) itemLabel->SetText(description.empty() ? "Vide" : description);
}

// MorvaneNoteExportPageUI

void MorvaneNoteExportPageUI::Describe(TypeBuilder<MorvaneNoteExportPageUI>& type) {
    type.Field("itemParent", &MorvaneNoteExportPageUI::itemParent)
        .Field("itemTemplate", &MorvaneNoteExportPageUI::itemTemplate)
        .Field("rawImage", &MorvaneNoteExportPageUI::rawImage)
        .Field("extraImageParent", &MorvaneNoteExportPageUI::extraImageParent)
        .Field("noNoteParent", &MorvaneNoteExportPageUI::noNoteParent)
        .Field("itemPinTemplate", &MorvaneNoteExportPageUI::itemPinTemplate)
        .Property("rows", [](const MorvaneNoteExportPageUI& page) { return static_cast<int>(page.itemsList.size()); });
}

void MorvaneNoteExportPageUI::SetImage(const std::vector<std::uint8_t>& jpg) {
    // Shown for every new page, even if the JPEG cannot be decoded. The first call of Set hides
    // it, so it stays visible only on a page that gets no row.
    if (noNoteParent) noNoteParent->SetActive(true);
    Asset<Texture> texture = DecodeJpegTexture(jpg, "NoteExportPage");
    if (!texture || !rawImage) return;
    textures.push_back(texture);
    rawImage->ShowTexture(texture);
}

void MorvaneNoteExportPageUI::SetExtraImage(const std::vector<std::vector<std::uint8_t>>& list) {
    for (const auto& bytes : list) AddExtra(bytes);
}

void MorvaneNoteExportPageUI::AddExtra(const std::vector<std::uint8_t>& bytes) {
    Asset<Texture> texture = DecodeJpegTexture(bytes, "Extra Image");
    // A picture that cannot be decoded is skipped, and the others are still added.
    if (!texture || !extraImageParent) return;
    extra.emplace_back(&MakePicture(*extraImageParent, "Extra Image", texture));
    textures.push_back(std::move(texture));
}

// The texts come by value because a coroutine keeps a reference parameter as a mere reference,
// which could outlive the caller's string.
Routine MorvaneNoteExportPageUI::Set(std::string number, std::string description, Vec2 pos) {
    if (noNoteParent) noNoteParent->SetActive(false);
    NoteItemExportData record;
    if (itemTemplate) {
        SceneObject& made = Instantiate(*itemTemplate, itemParent.Get());
        record.item = made.Get<MorvaneNoteExportItemUI>();
        if (record.item) {
            record.item->SetNumber(number);
            record.item->SetDescription(description);
        }
    }
    if (itemPinTemplate && rawImage) {
        SceneObject& pin = Instantiate(*itemPinTemplate, &rawImage->Owner());
        record.pinGo = &pin;
        if (auto* label = pin.FindInChildren<RichLabel>()) label->SetText(number);
        SetItemPin(pin, pos);
    }
    // Recorded even when a template is missing and the row or pin is empty, so each call adds
    // exactly one entry and RemoveLastItem undoes exactly one call.
    itemsList.push_back(record);
    // The new row has no reliable height until layout has run, so a caller must await this routine
    // before asking IsFull.
    co_await EndOfFrame();
}

void MorvaneNoteExportPageUI::SetItemPin(SceneObject& pinGo, Vec2 pos) {
    if (rawImage) PlacePin(pinGo, rawImage->Rectangle(), pos);
}

bool MorvaneNoteExportPageUI::IsFull() const {
    if (!itemParent) return false;
    const auto* column = itemParent->Get<UiRect>();
    // A column exactly as tall as the page still fits: on a page 800 high, 800 is not full and 801
    // is. Without an itemParent the page never counts as full and takes all the rows.
    return column && column->Size().y > Owner().Require<UiRect>().Size().y;
}

void MorvaneNoteExportPageUI::RemoveLastItem() {
    if (itemsList.empty()) return;
    // Copied, because pop_back destroys the entry whose handles are needed below.
    const NoteItemExportData last = itemsList.back();
    itemsList.pop_back();
    if (last.pinGo) DestroyNow(*last.pinGo);
    if (last.item) DestroyNow(last.item->Owner());
}

void MorvaneNoteExportPageUI::ClearExtra() {
    for (const auto& image : extra) {
        if (image) Destroy(image->Owner());
    }
    extra.clear();
}

// MorvaneNoteExport

void MorvaneNoteExport::Describe(TypeBuilder<MorvaneNoteExport>& type) {
    // Writing the "index" property goes through SetIndex, so a value from outside passes the same
    // range check as the buttons; the page count and the export state can only be read.
    type.Field("morvaneNoteController", &MorvaneNoteExport::morvaneNoteController)
        .Field("pdfNoteExportCanvasGo", &MorvaneNoteExport::pdfNoteExportCanvasGo)
        .Field("pageParent", &MorvaneNoteExport::pageParent)
        .Field("pageTemplate", &MorvaneNoteExport::pageTemplate)
        .Field("pdfScriptGo", &MorvaneNoteExport::pdfScriptGo)
        .Field("engineUiPdfConverter", &MorvaneNoteExport::engineUiPdfConverter)
        .Field("emptyNoteGo", &MorvaneNoteExport::emptyNoteGo)
        .Field("pageCountLabel", &MorvaneNoteExport::pageCountLabel)
        .Field("pagePlusBtn", &MorvaneNoteExport::pagePlusBtn)
        .Field("pageMinusBtn", &MorvaneNoteExport::pageMinusBtn)
        .Property("index", &MorvaneNoteExport::Index, &MorvaneNoteExport::SetIndex)
        .Property("pageCount", [](const MorvaneNoteExport& e) { return static_cast<int>(e.pagesList.size()); })
        .Property("exporting", &MorvaneNoteExport::IsExporting)
        .Operation("Export", &MorvaneNoteExport::Export)
        .Operation("SharePDF", &MorvaneNoteExport::SharePDF)
        .Operation("OnButtonPlus", &MorvaneNoteExport::OnButtonPlus)
        .Operation("OnButtonMinus", &MorvaneNoteExport::OnButtonMinus);
}

void MorvaneNoteExport::OnCreate() {
    if (pdfNoteExportCanvasGo) pdfNoteExportCanvasGo->SetActive(false);
}

MorvaneNoteController* MorvaneNoteExport::Controller() {
    // The controller found on this object is stored in the field, so the search is made once and
    // later calls reuse it.
    if (!morvaneNoteController) morvaneNoteController = Owner().Get<MorvaneNoteController>();
    return morvaneNoteController.Get();
}

void MorvaneNoteExport::ClearPages() {
    // The routine is stopped first, as it would otherwise go on adding pages to the list being
    // emptied.
    exporting.Stop();
    for (const auto& page : pagesList) {
        if (page) DestroyNow(page->Owner());
    }
    pagesList.clear();
    currentPageUI = {};
    // The targets point at rectangles of the pages just destroyed.
    if (engineUiPdfConverter) engineUiPdfConverter->targets.clear();
    // With -1 no page counts as shown, so the SetIndex(0) of the next export is not dismissed as
    // no change.
    index = -1;
    pagesReady = false;
    shareWhenReady = false;
}

void MorvaneNoteExport::Export() {
    MorvaneNoteController* controller = Controller();
    std::shared_ptr<Note> note = controller && controller->noteUI ? controller->noteUI->CurrentNote() : nullptr;
    // Also done when there turns out to be nothing to export, so the pages of an earlier note
    // cannot be shared in place of an empty one.
    ClearPages();
    if (!note || note->pages.empty()) {
        if (emptyNoteGo) emptyNoteGo->SetActive(true);
        return;
    }
    if (emptyNoteGo) emptyNoteGo->SetActive(false);
    // The pages' heading names the presentation and the day; a run opened on a scene of its own has no presentation.
    auto& texts = Service<Localisation>();
    texts.SetParameter("NOTE_DATE", DateTime::Now().Format("d MMMM yyyy", ReadersCulture()));
    // A name that is already set is kept; the fallback fills the gap only.
    if (!texts.Parameter(kPresentationParameter))
        texts.SetParameter(kPresentationParameter, texts.TranslateOr("Notes/NOTE_NO_PRESENTATION", "Morvane"));
    if (pdfNoteExportCanvasGo) pdfNoteExportCanvasGo->SetActive(true);
    // The routine shares ownership of the note, so deleting or replacing it in the controller does
    // not free it during the export.
    exporting = StartRoutine(ExportRoutine(std::move(note)));
}

void MorvaneNoteExport::SharePDF() {
    // Tested before IsExporting because the routine keeps running for a while after the pages are
    // ready, and a share in that time need not wait.
    if (pagesReady) {
        if (pdfScriptGo) pdfScriptGo->SetActive(true);
    } else if (IsExporting()) {
        shareWhenReady = true;
        Log::Info("[MorvaneNoteExport] The pages are still being laid out; the note is shared once they are ready.");
    } else {
        Log::Warning("[MorvaneNoteExport] Nothing to share: no note has been laid out for printing.");
    }
}

MorvaneNoteExportPageUI* MorvaneNoteExport::CreateNewPageUI(const Page& page) {
    if (!pageTemplate) {
        Log::Error("[MorvaneNoteExport] {} has no pageTemplate.", Owner().Path());
        return nullptr;
    }
    SceneObject& made = Instantiate(*pageTemplate, pageParent.Get());
    auto* view = made.Get<MorvaneNoteExportPageUI>();
    if (!view) {
        Log::Error("[MorvaneNoteExport] The template {} has no MorvaneNoteExportPageUI.", pageTemplate->Path());
        // The instance is already in the scene, so it is removed here rather than left among the
        // pages.
        Destroy(made);
        return nullptr;
    }
    currentPageUI = view;
    view->SetImage(page.jpgImage);
    view->SetExtraImage(page.extraJpgImage);
    pagesList.emplace_back(view);
    return view;
}

Routine MorvaneNoteExport::ExportRoutine(std::shared_ptr<Note> note) {
    // The note stays open to its editor while this runs: pages and items are read by index as it goes, each held
    // while it is laid out, so one added or taken away on the way is seen or skipped and never read after it went.
    for (std::size_t p = 0; p < note->pages.size(); ++p) {
        const std::shared_ptr<Page> page = note->pages[p];
        // Without a usable page view the export ends with pagesReady still false, so nothing is
        // handed to the converter.
        if (!CreateNewPageUI(*page)) co_return;
        for (std::size_t i = 0; i < page->items.size(); ++i) {
            const PageItem& item = *page->items[i];
            const std::string number = std::to_string(i + 1);
            // Number, text and position are copied before the first wait. The item itself is not
            // touched after it, as an editor may have removed it by then.
            const std::string text = item.description.value_or("");
            const Vec2 pos(item.coordX, item.coordY);
            co_await currentPageUI->Set(number, text, pos);
            co_await EndOfFrame();
            // If three rows fit, the fourth is laid out, found too tall, removed together with its
            // pin and set again on a new page. It keeps the number 4, and the new page shows the
            // same screenshot with only the pins of its own rows.
            if (currentPageUI && currentPageUI->IsFull()) {
                currentPageUI->RemoveLastItem();
                if (!CreateNewPageUI(*page)) co_return;
                // The moved row is not measured again. One taller than a whole page therefore
                // stays here instead of opening page after page.
                co_await currentPageUI->Set(number, text, pos);
            }
        }
    }
    co_await NextFrame();
    co_await Seconds(1);
    if (engineUiPdfConverter) {
        std::vector<Handle<UiRect>> pages;
        for (const auto& view : pagesList) {
            if (view) pages.emplace_back(&view->Owner().Require<UiRect>());
        }
        engineUiPdfConverter->targets = std::move(pages);
    }
    // Set after the targets, since SharePDF acts on this flag alone and the converter must have
    // its pages by then.
    pagesReady = true;
    // The exchange clears the request as it reads it, so one early call of SharePDF leads to one
    // share.
    if (std::exchange(shareWhenReady, false) && pdfScriptGo) pdfScriptGo->SetActive(true);
    co_await NextFrame();
    SetIndex(0);
    // IsExporting stays true for these two seconds, although the pages can already be shared and
    // browsed.
    co_await Seconds(2);
}

void MorvaneNoteExport::SetIndex(int value) {
    const int count = static_cast<int>(pagesList.size());
    // Page views are counted here, not pages of the note, so continuation pages have an index of
    // their own. The plus button on the last page and the minus button on the first end here
    // without effect.
    if (value == index || value < 0 || value >= count) return;
    auto alpha = [this](int at, float value) {
        if (at < 0 || at >= static_cast<int>(pagesList.size()) || !pagesList[at]) return;
        if (auto* group = pagesList[at]->Owner().Get<CanvasGroup>()) group->SetAlpha(value);
    };
    // Only the page being left and the page being entered change; the others keep the alpha they
    // have. The index is -1 before the first page, when there is none to hide.
    if (index >= 0) alpha(index, 0);
    index = value;
    alpha(index, 1);
    // The index counts from 0 and the label from 1: with three pages, index 0 shows "Page 1/3"
    // with only plus usable, and index 2 shows "Page 3/3" with only minus usable.
    if (pageCountLabel) pageCountLabel->SetText(fmt::format("Page {}/{}", index + 1, count));
    if (pageMinusBtn) pageMinusBtn->SetInteractable(index > 0);
    if (pagePlusBtn) pagePlusBtn->SetInteractable(count > 1 && index < count - 1);
}

ENGINE_REGISTER(ExtraLineLayout, MorvaneNoteExportItemUI, MorvaneNoteExportPageUI, MorvaneNoteExport);

}  // namespace Morvane::Note::UI
