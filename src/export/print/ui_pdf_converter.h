#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"

namespace Vellumix {
class pdfDocument;
class pdfPage;
class pdfAbstractFont;
}  // namespace Vellumix

namespace Morvane {
class UIRoundImage;
}

namespace Morvane::Pdf {

/// A rectangle in points on a PDF page, measured from the page's lower left corner.
struct PdfBox {
    float xMin = 0;
    float yMin = 0;
    float width = 0;
    float height = 0;
    float xMax() const { return xMin + width; }
    float yMax() const { return yMin + height; }
};

/// The corner radii of a rounded rectangle as the PDF draws them, in the graphic's own units.
struct RoundCorners {
    float upperLeft = 0;
    float upperRight = 0;
    float lowerRight = 0;
    float lowerLeft = 0;
};

/// Turns laid-out UI panels into a PDF file in the temporary folder. Each page is one UI rectangle; every graphic
/// on an active object below it becomes a drawing: labels paragraphs, images and raw images pictures (or a filled
/// rectangle for an image without a sprite), circles discs or rings, rounded images rounded rectangles. Nothing is
/// clipped, and canvas-group alpha is ignored, so a page hidden by its alpha still prints.
///
/// Positions are measured in the frame of `rootPdf` (of each page itself with `useTargetPageAsRoot`): origin at its
/// pivot, y up, in UI units times `engineToDot`. Put the pivot of a page at its lower left corner for its elements
/// to land on the PDF page. One conversion runs at a time; `onPdfDone` is the only sign of success.
class EngineUiPdfConverter : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<EngineUiPdfConverter>& type);

    Engine::Handle<Engine::UiRect> rootPdf;
    bool printActiveRootChild = false;                    ///< Every active child of the root is a page.
    std::vector<Engine::Handle<Engine::UiRect>> targets;  ///< Further pages, after the root's children.
    bool useTargetPageAsRoot = false;
    float engineToDot = 0;     ///< Points per UI unit; a scene must set it.
    std::string documentName;  ///< A term, "Notes/NOTE_TITLE", shown in the current language; or the title itself.
    std::string documentAuthor;
    /// TrueType files below the packaged folder, registered under their file names without extension. The list
    /// must hold "Roboto-Medium".
    std::vector<std::string> fontList;

    /// The full path of the last PDF written; empty before the first.
    const std::string& CurrentPdfFile() const { return currentPdfPath; }
    /// Writes the pages to `pdfName` in the temporary folder, then calls `onPdfDone` with its full path. On a
    /// failure it logs the error, puts the root and the pages back as they were and calls nothing.
    Engine::Routine Convert(std::string pdfName, std::function<void(const std::string&)> onPdfDone = {});
    /// Starts Convert as a routine of this component, for scenes.
    void StartConvert(const std::string& pdfName);
    bool IsConverting() const { return converting; }

    /// The box of a graphic on the page being built, in points.
    PdfBox GetLocalRect(const Engine::UiRect& rect) const;

    /// The radii that a rounded image prints with.
    static RoundCorners GetUIRoundImageSetting(const UIRoundImage& graphic);
    /// Copies what a render target shows into a texture that code can read.
    static Engine::Asset<Engine::Texture> GetRTPixels(Engine::Texture& shown);

private:
    void AddPageToPdf(Engine::UiRect& page);
    void AddGraphicToPdfPage(Vellumix::pdfPage& page, Engine::Graphic& graphic);
    void AddTextToPdfPage(Vellumix::pdfPage& page, Engine::Graphic& label, bool rich);
    void AddImageToPdfPage(Vellumix::pdfPage& page, Engine::Graphic& graphic);
    void AddCircleToPdfPage(Vellumix::pdfPage& page, Engine::Graphic& graphic);
    void AddRoundRectangleToPdfPage(Vellumix::pdfPage& page, UIRoundImage& graphic);
    /// Registers the fonts of `fontList`, from copies in the temporary folder; fetched when the packaged folder is
    /// an address.
    Engine::Routine RegisterFonts();

    std::shared_ptr<Vellumix::pdfDocument> document;
    std::shared_ptr<Vellumix::pdfAbstractFont> currentFont;
    std::string currentPdfPath;
    bool converting = false;
    Engine::RoutineHandle started;
};

}  // namespace Morvane::Pdf
