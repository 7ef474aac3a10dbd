/*
 * Runs the note editor on screen, from the note as a whole down to the text and place of a single
 * pin. MorvaneNoteUI holds the note and the page number and hands one shared Page to
 * MorvaneNotePageUI, which builds a row and a pin for each PageItem. Rows and pins write straight
 * into that shared item, so an edit is in the note at once. Deletions travel the other way, by
 * index, from a row, pin or thumbnail to its owner, which then rebuilds its children because the
 * later indices have shifted. Refresh does nothing on an inactive view; OnEnable runs it again to
 * catch up.
 */
#include "export/notes/note_ui.h"

#include "engine/core/log.h"
#include "engine/io/picture_codecs.h"
#include "engine/ui/layout.h"
#include "export/print/textures.h"
#include "foundation/helpers/helpers.h"

namespace Morvane::Note::UI {

using namespace Engine;

namespace {

// Returns the component T on the root of a new copy of the template, or null. A copy without T is
// destroyed again, so no stray object stays under the parent and callers need only test the
// pointer.
template <class T>
T* MakeFrom(const Asset<Template>& model, const Handle<SceneObject>& parent) {
    if (!model) return nullptr;
    SceneObject& made = Instantiate(*model, parent.Get());
    T* component = made.Get<T>();
    if (!component) {
        Log::Error("[Note] The template {} has no {} on its root.", model->Path(), TypeOf<T>().name);
        Destroy(made);
    }
    return component;
}

}  // namespace

// Blends between two opposite corners, lower left corners[0] and upper right corners[2]. With
// these at (100, 200) and (500, 400), the fraction (0.25, 0.5) gives the screen point (200, 300).
void PlacePin(SceneObject& pin, const UiRect& over, Vec2 fraction) {
    // The point on the screen over the rectangle's world corners, then back into the rectangle.
    const auto corners = over.WorldCorners();
    const Vec2 screen(std::lerp(corners[0].x, corners[2].x, fraction.x), std::lerp(corners[0].y, corners[2].y, fraction.y));
    // When the point has no local counterpart, the pin keeps the place it had.
    if (const auto local = over.ScreenToLocal(screen)) pin.SetLocalPosition(Vec3(local->x, local->y, 0));
}

// NoteDestroyPopup

void NoteDestroyPopup::Describe(TypeBuilder<NoteDestroyPopup>& type) {
    type.Field("destroyNow", &NoteDestroyPopup::destroyNow)
        .Field("rememberMe", &NoteDestroyPopup::rememberMe)
        .Operation("Confirm", &NoteDestroyPopup::Confirm)
        .Operation("Cancel", &NoteDestroyPopup::Cancel);
}

// The callback is stored before the popup is activated, so IsWaiting already holds when OnEnable
// runs.
void NoteDestroyPopup::OpenPopup(std::function<void(bool)> actionResult) {
    result = std::move(actionResult);
    Owner().SetActive(true);
}

// Copies the variable into the toggle each time the popup appears, since the variable may have
// changed while it was hidden.
void NoteDestroyPopup::OnEnable() {
    if (rememberMe && destroyNow) rememberMe->SetIsOn(destroyNow->Value());
}

// Without a waiting callback there is nothing to answer, so a second press of Confirm or Cancel
// has no effect.
void NoteDestroyPopup::Answer(bool value) {
    if (!result) return;
    // The callback is taken out of the member before it runs, so one question is answered at most
    // once.
    auto call = std::exchange(result, {});
    call(value);
    Owner().SetActive(false);
}

// MorvaneNotePageItemUI

void MorvaneNotePageItemUI::Describe(TypeBuilder<MorvaneNotePageItemUI>& type) {
    type.Field("indexText", &MorvaneNotePageItemUI::indexText)
        .Field("inputText", &MorvaneNotePageItemUI::inputText)
        .Field("destroyNow", &MorvaneNotePageItemUI::destroyNow)
        .Field("noteDestroyPopup", &MorvaneNotePageItemUI::noteDestroyPopup)
        .Property("index", &MorvaneNotePageItemUI::Index)
        .Operation("DeleteItem", &MorvaneNotePageItemUI::DeleteItem);
}

void MorvaneNotePageItemUI::OnCreate() {
    if (inputText) editEnded = inputText->onEndEdit.Subscribe([this](const std::string& text) { EndEdit(text); });
}

// An index outside the page, or no page, leaves the item null; Refresh and EndEdit then do
// nothing. The item is shared with the page, not copied.
void MorvaneNotePageItemUI::Init(int i, MorvaneNotePageUI& page) {
    index = i;
    m_Page = &page;
    const auto& current = page.CurrentPage();
    m_CurrentPageItem = current && i >= 0 && i < static_cast<int>(current->items.size()) ? current->items[i] : nullptr;
    Refresh();
}

// OnEnable can call this before Init has set the item, hence the null test. The label counts from
// 1, so index 0 reads "1", and an item without a description shows an empty field.
void MorvaneNotePageItemUI::Refresh() {
    if (!IsActiveAndEnabled() || !m_CurrentPageItem) return;
    if (indexText) indexText->SetText(std::to_string(index + 1));
    if (inputText) inputText->SetTextSilently(m_CurrentPageItem->description.value_or(""));
}

void MorvaneNotePageItemUI::EndEdit(const std::string& text) {
    if (m_CurrentPageItem) m_CurrentPageItem->description = text;
}

// The deletion makes the page rebuild its rows, which destroys this one. The lambda therefore
// holds copies of the page handle and the index instead of this, and the method touches no member
// after remove().
void MorvaneNotePageItemUI::DeleteItem() {
    const Handle<MorvaneNotePageUI> page = m_Page;
    const int at = index;
    auto remove = [page, at] {
        if (page) page->DeleteItem(at);
    };
    // Deletes without a question when the variable says so, and also when no popup is assigned to
    // ask it.
    if ((destroyNow && destroyNow->Value()) || !noteDestroyPopup) {
        remove();
        return;
    }
    noteDestroyPopup->OpenPopup([remove](bool confirmed) {
        if (confirmed) remove();
    });
}

// MorvaneNotePageItemPinUI

void MorvaneNotePageItemPinUI::Describe(TypeBuilder<MorvaneNotePageItemPinUI>& type) {
    type.Field("indexText", &MorvaneNotePageItemPinUI::indexText)
        .Property("index", &MorvaneNotePageItemPinUI::Index)
        .Operation("DeleteItem", &MorvaneNotePageItemPinUI::DeleteItem);
}

void MorvaneNotePageItemPinUI::Init(int i, MorvaneNotePageUI& page) {
    index = i;
    m_Page = &page;
    const auto& current = page.CurrentPage();
    m_CurrentPageItem = current && i >= 0 && i < static_cast<int>(current->items.size()) ? current->items[i] : nullptr;
    Refresh();
}

// Places the pin from the stored fractions, so it follows the picture's current size whenever it
// is refreshed.
void MorvaneNotePageItemPinUI::Refresh() {
    if (!IsActiveAndEnabled() || !m_CurrentPageItem) return;
    if (indexText) indexText->SetText(std::to_string(index + 1));
    SetPosition({m_CurrentPageItem->coordX, m_CurrentPageItem->coordY});
}

// The rectangle the pin's fractions refer to; null when the pin has no parent or the parent has no
// UiRect.
UiRect* MorvaneNotePageItemPinUI::ParentRect() const {
    return Owner().Parent() ? Owner().Parent()->Get<UiRect>() : nullptr;
}

void MorvaneNotePageItemPinUI::SetPosition(Vec2 n) {
    if (UiRect* parent = ParentRect()) PlacePin(Owner(), *parent, n);
}

// The inverse of PlacePin. Between corners at x 100 and 500, a screen x of 200 gives 0.25, while
// 600 gives 1.25 and is clamped to 1. Without a parent rectangle the answer is the middle.
Vec2 MorvaneNotePageItemPinUI::GetNormalizedPosition(Vec2 screen) const {
    UiRect* parent = ParentRect();
    if (!parent) return {0.5f, 0.5f};
    const auto corners = parent->WorldCorners();
    // A rectangle with no extent on an axis gives 0 there, which avoids a division by zero.
    auto inverse = [](float a, float b, float v) { return a == b ? 0.f : std::clamp((v - a) / (b - a), 0.f, 1.f); };
    return {inverse(corners[0].x, corners[2].x, screen.x), inverse(corners[0].y, corners[2].y, screen.y)};
}

// Only stores the new place in the item; moving the pin is left to Refresh.
void MorvaneNotePageItemPinUI::OnDragEnd(const PointerEventData& data) {
    if (!m_CurrentPageItem) return;
    const Vec2 n = GetNormalizedPosition(data.position);
    m_CurrentPageItem->coordX = n.x;
    m_CurrentPageItem->coordY = n.y;
}

// The order matters: the clamped place is stored first, then Refresh puts the pin there, so a pin
// dropped outside the picture jumps back to its edge.
void MorvaneNotePageItemPinUI::OnEndDrag(PointerEventData& data) {
    OnDragEnd(data);
    Refresh();
}

void MorvaneNotePageItemPinUI::DeleteItem() {
    if (m_Page) m_Page->DeleteItem(index);
}

// MorvaneNotePageUI

void MorvaneNotePageUI::Describe(TypeBuilder<MorvaneNotePageUI>& type) {
    type.Field("rawImage", &MorvaneNotePageUI::rawImage)
        .Field("extraImageParent", &MorvaneNotePageUI::extraImageParent)
        .Field("itemsParent", &MorvaneNotePageUI::itemsParent)
        .Field("pinsParent", &MorvaneNotePageUI::pinsParent)
        .Field("modelItem", &MorvaneNotePageUI::modelItem)
        .Field("modelPin", &MorvaneNotePageUI::modelPin)
        .Property("rows", [](const MorvaneNotePageUI& view) { return static_cast<int>(view.itemUIs.size()); })
        .Property("extras", [](const MorvaneNotePageUI& view) { return static_cast<int>(view.extra.size()); })
        .Operation("AddNewItem", &MorvaneNotePageUI::AddNewItem)
        .Operation("Refresh", &MorvaneNotePageUI::Refresh);
}

// Compares pointers, not contents: a page changed in place needs a direct call to Refresh.
void MorvaneNotePageUI::SetCurrentPage(std::shared_ptr<Page> page) {
    if (page == m_CurrentPage) return;
    m_CurrentPage = std::move(page);
    Refresh();
}

// An empty texture clears the picture. pageTexture keeps a reference to the one on show.
void MorvaneNotePageUI::SetPageImage(Asset<Texture> texture) {
    if (!rawImage || texture.Get() == rawImage->texture.Get()) return;
    pageTexture = texture;  // The previous picture goes with its last reference.
    rawImage->ShowTexture(texture);
}

// Destroys the picture objects and drops the texture references held beside them. An object may
// already be gone, so each handle is tested.
void MorvaneNotePageUI::ClearExtra() {
    for (const auto& image : extra) {
        if (image) Destroy(image->Owner());
    }
    extra.clear();
    extraTextures.clear();
}

void MorvaneNotePageUI::OnDestroy() {
    ClearExtra();
}

// Rebuilds everything from the page instead of updating it. The old children are removed first,
// also when there is no page, so a null page leaves an empty view.
void MorvaneNotePageUI::Refresh() {
    if (!IsActiveAndEnabled()) return;
    SetPageImage({});
    for (const auto& row : itemUIs) {
        if (row) DestroyNow(row->Owner());
    }
    for (const auto& pin : itemPinUIs) {
        if (pin) DestroyNow(pin->Owner());
    }
    itemUIs.clear();
    itemPinUIs.clear();
    ClearExtra();
    if (!m_CurrentPage) return;
    SetPageImage(DecodeJpegTexture(m_CurrentPage->jpgImage, "NotePage"));
    // Items are added in page order, so a row's index matches its item's position in the page.
    for (int i = 0; i < static_cast<int>(m_CurrentPage->items.size()); ++i) AddItem(i);
    for (const auto& picture : m_CurrentPage->extraJpgImage) AddExtra(picture);
    // The layout pass runs later, when this view may have been destroyed, so the lambda holds a
    // handle and tests it.
    Handle<MorvaneNotePageUI> self = this;
    layoutPass = StartRoutine(VornTools::Helpers::InvokeWaitEndFrame(
        [self] {
            if (self) RebuildLayoutNow(self->Owner().Require<UiRect>());
        },
        1));
}

// Row and pin are made independently: if one template is missing or unsuitable, the other is still
// made.
void MorvaneNotePageUI::AddItem(int index) {
    if (auto* row = MakeFrom<MorvaneNotePageItemUI>(modelItem, itemsParent)) {
        row->Init(index, *this);
        itemUIs.emplace_back(row);
    }
    if (auto* pin = MakeFrom<MorvaneNotePageItemPinUI>(modelPin, pinsParent)) {
        pin->Init(index, *this);
        itemPinUIs.emplace_back(pin);
    }
}

void MorvaneNotePageUI::AddExtra(const std::vector<std::uint8_t>& bytes) {
    Asset<Texture> texture = DecodeJpegTexture(bytes, "Extra Image");
    // Bytes that yield no texture are skipped, so a bad picture does not stop the ones after it.
    if (!texture || !extraImageParent) return;
    extra.emplace_back(&MakePicture(*extraImageParent, "Extra Image", texture));
    extraTextures.push_back(std::move(texture));
}

// Appending shifts no existing index, so one row and one pin are added without a full Refresh.
// With two items before, the new one gets index 2 and is labelled "3".
void MorvaneNotePageUI::AddNewItem() {
    if (!m_CurrentPage) return;
    m_CurrentPage->items.push_back(std::make_shared<PageItem>());
    AddItem(static_cast<int>(m_CurrentPage->items.size()) - 1);
}

void MorvaneNotePageUI::DeleteItem(int i) {
    if (!m_CurrentPage || i < 0 || i >= static_cast<int>(m_CurrentPage->items.size())) return;
    m_CurrentPage->items.erase(m_CurrentPage->items.begin() + i);
    // Later items have moved down by one, so all rows and pins are rebuilt with new indices; this
    // destroys the one that asked.
    Refresh();
}

// MorvaneNotePreviewPageItemUI

void MorvaneNotePreviewPageItemUI::Describe(TypeBuilder<MorvaneNotePreviewPageItemUI>& type) {
    type.Field("indexText", &MorvaneNotePreviewPageItemUI::indexText)
        .Field("togglePreview", &MorvaneNotePreviewPageItemUI::togglePreview)
        .Field("previewImage", &MorvaneNotePreviewPageItemUI::previewImage)
        .Property("index", &MorvaneNotePreviewPageItemUI::Index)
        .Operation("DeletePage", &MorvaneNotePreviewPageItemUI::DeletePage);
}

// The toggle is set before the subscription is made, so marking the current page does not come
// back as a request to select it.
void MorvaneNotePreviewPageItemUI::Init(int i, std::shared_ptr<Page> shown, int currentPageIndex,
                                        MorvaneNoteUI& noteUI) {
    index = i;
    page = std::move(shown);
    morvaneNoteUI = &noteUI;
    if (togglePreview && i == currentPageIndex) togglePreview->SetIsOnSilently(true);
    Refresh();
    if (togglePreview) {
        toggled = togglePreview->onValueChanged.Subscribe([this](bool on) {
            // Only switching on selects a page; switching off leaves the shown page as it is.
            if (on && morvaneNoteUI) morvaneNoteUI->SetCurrentPage(index);
        });
    }
}

// The thumbnail is decoded from the page's own JPEG; without a page the image is cleared.
void MorvaneNotePreviewPageItemUI::Refresh() {
    if (!IsActiveAndEnabled()) return;
    if (indexText) indexText->SetText(std::to_string(index + 1));
    if (!previewImage) return;
    texture = page ? DecodeJpegTexture(page->jpgImage, "NoteThumbnail") : Asset<Texture>();
    previewImage->ShowTexture(texture);
}

void MorvaneNotePreviewPageItemUI::DeletePage() {
    if (morvaneNoteUI) morvaneNoteUI->DeletePage(index);
}

// Drops the subscription, whose callback uses this object.
void MorvaneNotePreviewPageItemUI::OnDestroy() {
    toggled = {};
}

// MorvaneNoteUI

void MorvaneNoteUI::Describe(TypeBuilder<MorvaneNoteUI>& type) {
    type.Field("pageUi", &MorvaneNoteUI::pageUi)
        .Field("destroyNow", &MorvaneNoteUI::destroyNow)
        .Field("noteDestroyPopup", &MorvaneNoteUI::noteDestroyPopup)
        .Field("pageCountText", &MorvaneNoteUI::pageCountText)
        .Field("btnPrevious", &MorvaneNoteUI::btnPrevious)
        .Field("btnNext", &MorvaneNoteUI::btnNext)
        .Field("modelPreviewUi", &MorvaneNoteUI::modelPreviewUi)
        .Field("previewParent", &MorvaneNoteUI::previewParent)
        .Field("jpgQuality", &MorvaneNoteUI::jpgQuality)
        .Property("currentPage", &MorvaneNoteUI::CurrentPage, &MorvaneNoteUI::SetCurrentPage)
        .Property("pageCount", &MorvaneNoteUI::PageCount)
        .Operation("ChangePage", &MorvaneNoteUI::ChangePage)
        .Operation("NextPage", &MorvaneNoteUI::NextPage)
        .Operation("PreviousPage", &MorvaneNoteUI::PreviousPage)
        .Operation("DeletePage", &MorvaneNoteUI::DeletePage)
        .Operation("DeleteCurrentPage", &MorvaneNoteUI::DeleteCurrentPage)
        .Operation("Refresh", &MorvaneNoteUI::Refresh)
        .Operation("RefreshPreview", &MorvaneNoteUI::RefreshPreview);
}

void MorvaneNoteUI::OnEnable() {
    Refresh();
    RefreshPreview();
}

// Uses ApplyPage because SetCurrentPage would return early when the old note also stood on page 0,
// leaving the old page on show.
void MorvaneNoteUI::SetCurrentNote(std::shared_ptr<Note> note) {
    if (note == m_CurrentNote) return;
    m_CurrentNote = std::move(note);
    ApplyPage(PageCount() > 0 ? 0 : -1);
    Refresh();
    // Thumbnails of the old note would delete pages of the new one.
    if (IsActiveAndEnabled()) RefreshPreview();
}

// The index must be -1 or a valid page of the current note; it is not checked here. -1 empties the
// page view.
void MorvaneNoteUI::ApplyPage(int index) {
    m_CurrentPage = index;
    if (pageUi) pageUi->SetCurrentPage(index >= 0 ? m_CurrentNote->pages[index] : nullptr);
}

// Out-of-range values are clamped, so NextPage on the last of three pages asks for 3 and stays at
// 2. Without pages the result is -1.
void MorvaneNoteUI::SetCurrentPage(int value) {
    if (value == m_CurrentPage) return;
    const int count = PageCount();
    ApplyPage(count > 0 ? std::clamp(value, 0, count - 1) : -1);
    Refresh();
}

std::shared_ptr<Page> MorvaneNoteUI::AddPage(const Picture& picture) {
    const std::string jpg = EncodeJpeg(picture, jpgQuality);
    return AddPage(std::vector<std::uint8_t>(jpg.begin(), jpg.end()));
}

// The page goes at the end and becomes the current one; the first page of an empty note moves the
// number from -1 to 0.
std::shared_ptr<Page> MorvaneNoteUI::AddPage(std::vector<std::uint8_t> jpg) {
    if (!m_CurrentNote) return nullptr;
    auto page = std::make_shared<Page>();
    page->jpgImage = std::move(jpg);
    m_CurrentNote->pages.push_back(page);
    SetCurrentPage(PageCount() - 1);
    return page;
}

void MorvaneNoteUI::DeletePage(int index) {
    if (!m_CurrentNote || index < 0 || index >= PageCount()) return;
    indexToDelete = index;
    if ((destroyNow && destroyNow->Value()) || !noteDestroyPopup) {
        DeleteNow(index);
        return;
    }
    // A weak reference, so that an open question does not keep a replaced note alive.
    const std::weak_ptr<Note> asked = m_CurrentNote;
    const Handle<MorvaneNoteUI> self = this;
    noteDestroyPopup->OpenPopup([self, asked, index](bool confirmed) {
        // The note may have changed, or lost pages, while the question was open.
        if (confirmed && self && asked.lock() == self->m_CurrentNote) self->DeleteNow(index);
    });
}

// Checks the index again, because the answer may arrive after the page count has changed.
void MorvaneNoteUI::DeleteNow(int index) {
    if (!m_CurrentNote || index < 0 || index >= PageCount()) return;
    auto& pages = m_CurrentNote->pages;
    pages.erase(pages.begin() + index);
    if (index == m_CurrentPage) {
        // From the first page, -1 differs from 0 and clamps back to 0: the new first page is shown.
        SetCurrentPage(index - 1);
    } else if (index < m_CurrentPage) {
        // The shown page stays the same and only its number drops: with page 3 on show, deleting
        // page 1 makes it page 2. The page view needs no change.
        --m_CurrentPage;
        Refresh();
    } else {
        Refresh();
    }
    // The remaining thumbnails carry old indices, so they are rebuilt once m_CurrentPage is final.
    RefreshPreview();
}

// Without pages the index -1 reads as page 0 of 0 and both buttons are disabled. On the last of
// three pages, 2 + 1 < 3 fails, so btnNext is disabled.
void MorvaneNoteUI::Refresh() {
    if (!IsActiveAndEnabled()) return;
    const int count = PageCount();
    if (pageCountText) {
        pageCountText->SetText(
            fmt::format("<size=150%><font=\"Roboto-Bold SDF\">Page {}</font></size>/{}", m_CurrentPage + 1, count));
    }
    if (btnNext) btnNext->SetInteractable(m_CurrentPage + 1 < count);
    if (btnPrevious) btnPrevious->SetInteractable(m_CurrentPage > 0);
}

// Makes one thumbnail per page, in page order, after removing the old ones; without a note the
// strip stays empty.
void MorvaneNoteUI::RefreshPreview() {
    for (const auto& preview : previews) {
        if (preview) DestroyNow(preview->Owner());
    }
    previews.clear();
    if (!m_CurrentNote) return;
    for (int i = 0; i < PageCount(); ++i) {
        if (auto* preview = MakeFrom<MorvaneNotePreviewPageItemUI>(modelPreviewUi, previewParent)) {
            preview->Init(i, m_CurrentNote->pages[i], m_CurrentPage, *this);
            previews.emplace_back(preview);
        }
    }
}

ENGINE_REGISTER(NoteDestroyPopup, MorvaneNotePageItemUI, MorvaneNotePageItemPinUI, MorvaneNotePageUI,
                MorvaneNotePreviewPageItemUI, MorvaneNoteUI);

}  // namespace Morvane::Note::UI
