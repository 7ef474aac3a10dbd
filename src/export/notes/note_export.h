#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/scene/template.h"
#include "engine/ui/controls.h"
#include "engine/ui/label.h"
#include "export/notes/note_controller.h"
#include "export/print/ui_pdf_converter.h"

namespace Morvane::Note::UI {

/// Makes the label on its object one line taller than its text, for printed pages: a PDF box holds only whole lines,
/// and a box of exactly the text's height can lose its last line to rounding.
class ExtraLineLayout : public Engine::Behaviour, public Engine::LayoutSource {
public:
    static void Describe(Engine::TypeBuilder<ExtraLineLayout>& type);

    void CalculateLayoutInput(int) override {}
    float MinSize(int) const override { return -1; }
    float PreferredSize(int axis) const override;
    float FlexibleSize(int) const override { return -1; }
    int LayoutPriority() const override { return 1; }

private:
    void OnEnable() override;
    void OnDisable() override;
};

/// A printable row: the pin's number and its remark.
class MorvaneNoteExportItemUI : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<MorvaneNoteExportItemUI>& type);

    Engine::Handle<Engine::RichLabel> itemNumberLabel;
    Engine::Handle<Engine::RichLabel> itemLabel;

    void SetNumber(const std::string& number);
    /// "Vide" for an empty remark.
    void SetDescription(const std::string& description);
};

/// A printable page: the screenshot with its pins, the extra pictures and a column of rows. Its object carries a
/// canvas group that shows or hides it.
class MorvaneNoteExportPageUI : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<MorvaneNoteExportPageUI>& type);

    struct NoteItemExportData {
        Engine::Handle<MorvaneNoteExportItemUI> item;
        Engine::Handle<Engine::SceneObject> pinGo;
    };

    Engine::Handle<Engine::SceneObject> itemParent;  ///< Grows with its rows through layout.
    Engine::Asset<Engine::Template> itemTemplate;    ///< MorvaneNoteExportItemUI on its root.
    Engine::Handle<Engine::RawImage> rawImage;       ///< The screenshot; pins are its children.
    Engine::Handle<Engine::SceneObject> extraImageParent;
    Engine::Handle<Engine::SceneObject> noNoteParent;  ///< Shown while the page has no row.
    Engine::Asset<Engine::Template> itemPinTemplate;   ///< Holds a rich label for the number.

    void SetImage(const std::vector<std::uint8_t>& jpg);
    void SetExtraImage(const std::vector<std::vector<std::uint8_t>>& list);
    void AddExtra(const std::vector<std::uint8_t>& bytes);
    Engine::Routine Set(std::string number, std::string description, Engine::Vec2 pos);
    void SetItemPin(Engine::SceneObject& pinGo, Engine::Vec2 pos);
    /// Whether the rows have grown taller than the page.
    bool IsFull() const;
    void RemoveLastItem();
    void ClearExtra();

    const std::vector<NoteItemExportData>& Items() const { return itemsList; }
    const std::vector<Engine::Handle<Engine::RawImage>>& Extras() const { return extra; }

private:
    void OnDestroy() override { ClearExtra(); }

    std::vector<Engine::Handle<Engine::RawImage>> extra;
    std::vector<Engine::Asset<Engine::Texture>> textures;
    std::vector<NoteItemExportData> itemsList;
};

/// Lays the current note out as printable pages on a print canvas, one or more per note page (rows that do not fit
/// go on a continuation page with the same screenshot), lets the visitor browse them, and hands them to the
/// converter; the print object that SharePDF switches on makes and shares the PDF. A share asked for before the
/// pages are handed to the converter waits for them, so it never makes a PDF of no page; pages added to the note or
/// taken from it during an export are read as they come.
class MorvaneNoteExport : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<MorvaneNoteExport>& type);

    Engine::Handle<MorvaneNoteController> morvaneNoteController;  ///< The one on this object when unset.
    Engine::Handle<Engine::SceneObject> pdfNoteExportCanvasGo;
    Engine::Handle<Engine::SceneObject> pageParent;
    Engine::Asset<Engine::Template> pageTemplate;  ///< MorvaneNoteExportPageUI on its root.
    Engine::Handle<Engine::SceneObject> pdfScriptGo;
    Engine::Handle<Pdf::EngineUiPdfConverter> engineUiPdfConverter;
    Engine::Handle<Engine::SceneObject> emptyNoteGo;
    Engine::Handle<Engine::RichLabel> pageCountLabel;
    Engine::Handle<Engine::Button> pagePlusBtn;
    Engine::Handle<Engine::Button> pageMinusBtn;

    /// Starts again from nothing: a running export stops and earlier page views go.
    void Export();
    /// Shares now when the pages are with the converter, once they are when an export is under way, and never
    /// before an export.
    void SharePDF();
    /// The pages of the last export are with the converter.
    bool PagesReady() const { return pagesReady; }
    int Index() const { return index; }
    /// A value outside the page views is ignored.
    void SetIndex(int value);
    void OnButtonPlus() { SetIndex(index + 1); }
    void OnButtonMinus() { SetIndex(index - 1); }
    MorvaneNoteExportPageUI* CreateNewPageUI(const Page& page);

    const std::vector<Engine::Handle<MorvaneNoteExportPageUI>>& Pages() const { return pagesList; }
    bool IsExporting() const { return exporting.IsRunning(); }

private:
    void OnCreate() override;
    Engine::Routine ExportRoutine(std::shared_ptr<Note> note);
    MorvaneNoteController* Controller();
    void ClearPages();

    std::vector<Engine::Handle<MorvaneNoteExportPageUI>> pagesList;
    Engine::Handle<MorvaneNoteExportPageUI> currentPageUI;
    int index = -1;
    Engine::RoutineHandle exporting;
    bool pagesReady = false;
    bool shareWhenReady = false;
};

}  // namespace Morvane::Note::UI
