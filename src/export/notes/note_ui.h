#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/scene/template.h"
#include "engine/ui/controls.h"
#include "engine/ui/label.h"
#include "export/notes/note.h"
#include "foundation/data/variables.h"

/// The note editor: one page at a time with its screenshot, numbered pins dragged onto it, a row of text per pin,
/// its extra pictures, a header with the page number, and a strip of thumbnails that select or delete pages. It
/// stands on an overlay canvas, so world coordinates of its rectangles are screen pixels.
namespace Morvane::Note::UI {

class MorvaneNotePageUI;
class MorvaneNoteUI;

/// Asks whether to delete, unless the visitor chose not to be asked again. Idle (inactive, no callback) or open.
class NoteDestroyPopup : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<NoteDestroyPopup>& type);

    Engine::Asset<DataType::BooleanVariable> destroyNow;
    Engine::Handle<Engine::Toggle> rememberMe;  ///< Shows `destroyNow`; the scene binds it back.

    /// Shows the popup; a second call replaces the waiting answer.
    void OpenPopup(std::function<void(bool)> actionResult);
    void Confirm() { Answer(true); }
    void Cancel() { Answer(false); }
    bool IsWaiting() const { return static_cast<bool>(result); }

private:
    void OnEnable() override;
    void Answer(bool value);
    std::function<void(bool)> result;
};

/// A numbered row whose field holds the remark of one pin.
class MorvaneNotePageItemUI : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<MorvaneNotePageItemUI>& type);

    Engine::Handle<Engine::RichLabel> indexText;
    Engine::Handle<Engine::InputField> inputText;
    Engine::Asset<DataType::BooleanVariable> destroyNow;
    Engine::Handle<NoteDestroyPopup> noteDestroyPopup;

    void Init(int i, MorvaneNotePageUI& page);
    void Refresh();
    /// Asks first unless `destroyNow` holds.
    void DeleteItem();
    int Index() const { return index; }
    const std::shared_ptr<PageItem>& Item() const { return m_CurrentPageItem; }

private:
    void OnCreate() override;
    void OnEnable() override { Refresh(); }
    void EndEdit(const std::string& text);

    int index = 0;
    std::shared_ptr<PageItem> m_CurrentPageItem;
    Engine::Handle<MorvaneNotePageUI> m_Page;
    Engine::Subscription editEnded;
};

/// A numbered pin over the screenshot. A drag follower on the same object moves it; the end of the drag stores its
/// place, clamped to the picture, and puts it there.
/// Puts a pin at a point of a rectangle given in fractions of it from its bottom left, (0.5, 0.5) in its middle: how
/// the note editor and the printed pages both place the pins of a page.
void PlacePin(Engine::SceneObject& pin, const Engine::UiRect& over, Engine::Vec2 fraction);

class MorvaneNotePageItemPinUI : public Engine::Behaviour, public Engine::EndDragHandler {
public:
    static void Describe(Engine::TypeBuilder<MorvaneNotePageItemPinUI>& type);

    Engine::Handle<Engine::RichLabel> indexText;

    void Init(int i, MorvaneNotePageUI& page);
    void Refresh();
    /// Places the pin at a normalised point of the picture: (0, 0) its lower left, (1, 1) its upper right.
    void SetPosition(Engine::Vec2 n);
    /// Where a screen point falls on the picture, each axis clamped to 0..1.
    Engine::Vec2 GetNormalizedPosition(Engine::Vec2 screen) const;
    void OnDragEnd(const Engine::PointerEventData& data);
    void OnEndDrag(Engine::PointerEventData& data) override;
    /// At once, without asking.
    void DeleteItem();
    int Index() const { return index; }

private:
    void OnEnable() override { Refresh(); }
    Engine::UiRect* ParentRect() const;

    int index = 0;
    std::shared_ptr<PageItem> m_CurrentPageItem;
    Engine::Handle<MorvaneNotePageUI> m_Page;
};

/// The page shown: its screenshot, rows, pins and extra pictures, made again from the page on every Refresh.
class MorvaneNotePageUI : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<MorvaneNotePageUI>& type);

    Engine::Handle<Engine::RawImage> rawImage;
    Engine::Handle<Engine::SceneObject> extraImageParent;
    Engine::Handle<Engine::SceneObject> itemsParent;
    Engine::Handle<Engine::SceneObject> pinsParent;
    Engine::Asset<Engine::Template> modelItem;  ///< A row: MorvaneNotePageItemUI on its root.
    Engine::Asset<Engine::Template> modelPin;   ///< A pin: MorvaneNotePageItemPinUI on its root.

    const std::shared_ptr<Page>& CurrentPage() const { return m_CurrentPage; }
    void SetCurrentPage(std::shared_ptr<Page> page);
    Engine::Texture* PageImage() const { return rawImage ? rawImage->texture.Get() : nullptr; }
    void SetPageImage(Engine::Asset<Engine::Texture> texture);

    void Refresh();
    void AddItem(int index);
    void AddExtra(const std::vector<std::uint8_t>& bytes);
    /// A new pin at the middle of the picture.
    void AddNewItem();
    /// An index outside the pins is ignored.
    void DeleteItem(int i);

    const std::vector<Engine::Handle<MorvaneNotePageItemUI>>& Rows() const { return itemUIs; }
    const std::vector<Engine::Handle<MorvaneNotePageItemPinUI>>& Pins() const { return itemPinUIs; }
    const std::vector<Engine::Handle<Engine::RawImage>>& Extras() const { return extra; }

private:
    void OnEnable() override { Refresh(); }
    void OnDestroy() override;
    void ClearExtra();

    std::shared_ptr<Page> m_CurrentPage;
    std::vector<Engine::Handle<Engine::RawImage>> extra;
    std::vector<Engine::Asset<Engine::Texture>> extraTextures;
    std::vector<Engine::Handle<MorvaneNotePageItemUI>> itemUIs;
    std::vector<Engine::Handle<MorvaneNotePageItemPinUI>> itemPinUIs;
    Engine::Asset<Engine::Texture> pageTexture;
    Engine::RoutineHandle layoutPass;
};

/// A thumbnail of one page: its toggle selects the page, its delete button deletes it.
class MorvaneNotePreviewPageItemUI : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<MorvaneNotePreviewPageItemUI>& type);

    Engine::Handle<Engine::RichLabel> indexText;
    Engine::Handle<Engine::Toggle> togglePreview;
    Engine::Handle<Engine::RawImage> previewImage;

    void Init(int i, std::shared_ptr<Page> page, int currentPageIndex, MorvaneNoteUI& noteUI);
    void Refresh();
    void DeletePage();
    int Index() const { return index; }

private:
    void OnEnable() override { Refresh(); }
    void OnDestroy() override;

    int index = 0;
    std::shared_ptr<Page> page;
    Engine::Handle<MorvaneNoteUI> morvaneNoteUI;
    Engine::Asset<Engine::Texture> texture;
    Engine::Subscription toggled;
};

/// The note view: the current note, one page at a time.
class MorvaneNoteUI : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<MorvaneNoteUI>& type);

    Engine::Handle<MorvaneNotePageUI> pageUi;
    Engine::Asset<DataType::BooleanVariable> destroyNow;  ///< Delete without asking.
    Engine::Handle<NoteDestroyPopup> noteDestroyPopup;
    Engine::Handle<Engine::RichLabel> pageCountText;  ///< Optional.
    Engine::Handle<Engine::Button> btnPrevious;       ///< Optional.
    Engine::Handle<Engine::Button> btnNext;           ///< Optional.
    Engine::Asset<Engine::Template> modelPreviewUi;   ///< A thumbnail: MorvaneNotePreviewPageItemUI on its root.
    Engine::Handle<Engine::SceneObject> previewParent;
    int jpgQuality = 70;  ///< 0 to 100, for pages made from a picture.

    const std::shared_ptr<Note>& CurrentNote() const { return m_CurrentNote; }
    /// Shows the new note's first page, and its thumbnails when the view is on.
    void SetCurrentNote(std::shared_ptr<Note> note);
    int CurrentPage() const { return m_CurrentPage; }
    void SetCurrentPage(int value);
    int PageCount() const { return m_CurrentNote ? static_cast<int>(m_CurrentNote->pages.size()) : 0; }

    void ChangePage(int value) { SetCurrentPage(value); }
    void NextPage() { SetCurrentPage(m_CurrentPage + 1); }
    void PreviousPage() { SetCurrentPage(m_CurrentPage - 1); }
    /// The picture as a JPEG page; none without a note.
    std::shared_ptr<Page> AddPage(const Engine::Picture& picture);
    std::shared_ptr<Page> AddPage(std::vector<std::uint8_t> jpg);
    /// Asks first unless `destroyNow` holds. An index outside the pages is ignored, also when the answer comes.
    void DeletePage(int index);
    void DeleteCurrentPage() { DeletePage(m_CurrentPage); }
    void Refresh();
    void RefreshPreview();

    const std::vector<Engine::Handle<MorvaneNotePreviewPageItemUI>>& Previews() const { return previews; }

private:
    void OnEnable() override;
    void ApplyPage(int index);
    void DeleteNow(int index);

    std::shared_ptr<Note> m_CurrentNote;
    int m_CurrentPage = -1;
    std::vector<Engine::Handle<MorvaneNotePreviewPageItemUI>> previews;
    int indexToDelete = 0;
};

}  // namespace Morvane::Note::UI
