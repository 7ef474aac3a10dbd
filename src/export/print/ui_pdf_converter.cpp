/*
 * Draws UI graphics onto the pages of a Vellumix document over several frames, then writes the
 * document in one go. Convert opens the document, waits for RegisterFonts, and has AddPageToPdf
 * collect the graphics of a page and send them through AddGraphicToPdfPage to the drawing method
 * for their type. The drawing methods rely on the document and, through GetLocalRect, on rootPdf;
 * Convert sets both, and two local scope objects clear or restore them. Fonts must be registered
 * before a label is drawn. An exception that leaves a drawing method ends the conversion in
 * Convert's handler.
 */
#include "export/print/ui_pdf_converter.h"

#include <cmath>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/io/folders.h"
#include "engine/io/http_client.h"
#include "engine/text/localisation.h"
#include "engine/ui/label.h"
#include "export/pdf/document.h"
#include "export/pdf/exceptions.h"
#include "ui/notices/info_dialog.h"
#include "ui/widgets/round_image.h"

namespace Morvane::Pdf {

using namespace Engine;
using Vellumix::pdfColor;

namespace {

/// The innermost cause of a writer's failure, and whether it was the writing itself that failed.
std::pair<std::string, bool> InnermostCause(const std::exception_ptr& failure) {
    // An exception_ptr can only be examined by throwing it again. The handlers run from derived to
    // general: a system_error, which includes filesystem_error, would otherwise land in the
    // std::exception handler and lose its writing flag.
    try {
        std::rethrow_exception(failure);
    } catch (const Vellumix::Exceptions::pdfException& wrapped) {
        const bool writing = dynamic_cast<const Vellumix::Exceptions::pdfWritingErrorException*>(&wrapped) ||
                             dynamic_cast<const Vellumix::Exceptions::pdfBufferErrorException*>(&wrapped);
        // A null inner pointer ends the recursion; it must not reach rethrow_exception, which
        // requires a non-null one.
        if (!wrapped.InnerException()) return {wrapped.what(), writing};
        auto [cause, inner] = InnermostCause(wrapped.InnerException());
        // The deepest message wins, while the flag stays set if any level was a writing failure. A
        // pdfWritingErrorException around a runtime_error "x" gives "x" and true; a plain
        // pdfException around the same error gives "x" and false.
        return {cause, writing || inner};
    } catch (const std::system_error& refused) {
        return {refused.what(), true};
    } catch (const std::exception& other) {
        return {other.what(), false};
    } catch (...) {
        return {"An unknown error stopped the writing.", false};
    }
}

/// What a person is told: the writer's own messages are fixed texts that name no cause, and a stream's error says
/// little, so a failed write says what the folder shows, a full disk or one that cannot be written.
std::string WhyNotWritten(const std::exception_ptr& failure, const std::filesystem::path& file) {
    const auto [cause, writing] = InnermostCause(failure);
    if (writing) {
        // The folder is examined only after a writing failure. When that finds nothing more
        // specific than Other, the innermost message is used after all.
        if (const WriteTrouble trouble = WriteTroubleAt(file.parent_path()); trouble != WriteTrouble::Other)
            return WriteFailureText(trouble, file);
    }
    return cause;
}

Vellumix::RgbaColor ToRgba(Color colour) {
    return {colour.r, colour.g, colour.b, colour.a};
}

/// The view that the writer reads: rows from the bottom, four bytes a pixel whose fourth counts only with alpha.
Vellumix::PixelView ViewOf(const Picture& picture) {
    // The view points into the picture's own pixels, so the picture must outlive every use of the
    // view.
    const auto pixels = picture.Pixels();
    return {.width = picture.Width(),
            .height = picture.Height(),
            .format = picture.HasAlpha() ? Vellumix::PixelFormat::Rgba8 : Vellumix::PixelFormat::Rgbx8,
            .bytes = {reinterpret_cast<const std::uint8_t*>(pixels.data()), pixels.size_bytes()}};
}

/// The registry key of a picture in one colour: the same texture in the same colour is stored once.
std::string ImageName(const std::string& name, Color colour, std::uint64_t serial) {
    // Clamping keeps each channel at two hex digits, even for colours brighter than 1. Name
    // "Logo", colour (1, 0.5, 0, 1) and serial 7 give "LogoFF8000FF7", as 0.5 * 255 = 127.5 rounds
    // to 128, which is 80 in hex.
    auto byte = [](float channel) { return static_cast<int>(std::lround(std::clamp(channel, 0.f, 1.f) * 255)); };
    return fmt::format("{}{:02X}{:02X}{:02X}{:02X}{}", name, byte(colour.r), byte(colour.g), byte(colour.b),
                       byte(colour.a), serial);
}

std::pair<Vellumix::predefinedAlignment, Vellumix::predefinedAlignmentVertical> AlignmentOf(Alignment alignment) {
    using H = Vellumix::predefinedAlignment;
    using V = Vellumix::predefinedAlignmentVertical;
    // Relies on the enum listing its values row by row from the top, left to right, three to a
    // row. Index 5 gives column 2 and row 1, so right and middle; reordering the enum would
    // misplace text without an error.
    const int index = static_cast<int>(alignment);
    const int column = index % 3;
    const int row = index / 3;
    return {column == 1   ? H::csCenter
            : column == 2 ? H::csRight
                          : H::csLeft,
            row == 1   ? V::csMiddle
            : row == 2 ? V::csBottom
                       : V::csUp};
}

std::string FontNameOf(const Label& label) {
    return label.font ? label.font->Name() : Font::Default()->Name();
}

/// The name that a rich label's font asset stands for in the PDF: its file's name, without the " SDF" that
/// signed-distance font assets carry.
std::string RichFontName(std::string name) {
    // The longer part goes first so that its space goes too: "Roboto-Medium SDF" becomes
    // "Roboto-Medium", where removing "SDF" first would leave a trailing space and a name that
    // matches no registered font.
    for (std::string_view part : {" SDF", "SDF"}) {
        for (auto at = name.find(part); at != std::string::npos; at = name.find(part)) name.erase(at, part.size());
    }
    return name;
}

/// Restores what a conversion changed, however it ends: the root, and the active state of a page that was switched
/// on for its turn.
struct ConversionScope {
    EngineUiPdfConverter& converter;
    Handle<UiRect> savedRoot;
    // Holds at most the page being printed, since Convert removes an entry once it has restored
    // that page. The handle lets the destructor skip an object destroyed in the meantime.
    std::vector<std::pair<Handle<SceneObject>, bool>> activated;

    // Also runs when the routine is destroyed while it waits for a frame, because destroying a
    // suspended coroutine destroys its locals.
    ~ConversionScope() {
        converter.rootPdf = savedRoot;
        for (auto& [object, wasActive] : activated) {
            if (object) object->SetActive(wasActive);
        }
    }
};

}  // namespace

// The operation named "Convert" is bound to StartConvert, not to the coroutine of that name.
void EngineUiPdfConverter::Describe(TypeBuilder<EngineUiPdfConverter>& type) {
    type.Field("rootPdf", &EngineUiPdfConverter::rootPdf)
        .Field("printActiveRootChild", &EngineUiPdfConverter::printActiveRootChild)
        .Field("targets", &EngineUiPdfConverter::targets)
        .Field("useTargetPageAsRoot", &EngineUiPdfConverter::useTargetPageAsRoot)
        .Field("engineToDot", &EngineUiPdfConverter::engineToDot)
        .Field("documentName", &EngineUiPdfConverter::documentName)
        .Field("documentAuthor", &EngineUiPdfConverter::documentAuthor)
        .Field("fontList", &EngineUiPdfConverter::fontList)
        .Operation("Convert", &EngineUiPdfConverter::StartConvert);
}

// No callback is passed on, so a caller of this method learns the result from IsConverting and
// CurrentPdfFile.
void EngineUiPdfConverter::StartConvert(const std::string& pdfName) {
    started = StartRoutine(Convert(pdfName));
}

Routine EngineUiPdfConverter::RegisterFonts() {
    const Folders& folders = Service<Folders>();
    for (const std::string& entry : fontList) {
        const std::filesystem::path source = folders.packaged / entry;
        const std::filesystem::path copy = folders.temporary / entry;
        // "Fonts/Roboto-Medium.ttf" is registered as "Roboto-Medium". Labels look their font up by
        // this name, so the file name has to match the font asset's name.
        const std::string fontName = std::filesystem::path(entry).stem().string();
        std::error_code failed;
        // An error here is not acted on: if the folder is missing, the copy below fails and takes
        // the fallback.
        std::filesystem::create_directories(copy.parent_path(), failed);
        if (source.string().find("://") != std::string::npos) {
            // Where the packaged data are reached by address, the font is fetched and kept in the copy.
            WebRequest fetch(HttpGet(source.string()));
            // The request is polled once a frame, so the routine yields to the engine instead of
            // blocking it during the download.
            fetch.Send();
            while (!fetch.IsDone()) co_await NextFrame();
            if (fetch.Succeeded()) {
                WriteFileAtomically(copy, fetch.Bytes());
            } else {
                const HttpResponse& answer = fetch.Response();
                Log::Error("Font Fetch Error : {}", answer.error.empty() ? answer.statusMessage : answer.error);
            }
            document->addTrueTypeFont(copy, fontName);
            Log::Info("Loading Font : {} --- {}", copy.string(), fontName);
            continue;
        }
        Log::Info("Try Copy \n{}\n{}", source.string(), copy.string());
        // Overwriting lets a changed packaged font replace the copy of an earlier run.
        std::filesystem::copy_file(source, copy, std::filesystem::copy_options::overwrite_existing, failed);
        if (failed) {
            // A full or read-only temporary folder: the font is read where it ships. A source that is missing
            // fails there too, with the writer's font error.
            Log::Warning("[EngineUiPdfConverter] {} could not be copied ({}); it is read where it ships.", entry,
                         failed.message());
            // Clears away a partial copy. This has to follow the log message, because remove
            // overwrites the error code that the message reads.
            std::filesystem::remove(copy, failed);
            document->addTrueTypeFont(source, fontName);
            continue;
        }
        document->addTrueTypeFont(copy, fontName);
        Log::Info("Loading Font : {} --- {}", copy.string(), fontName);
    }
}

// The parameters are taken by value because the coroutine keeps them across frames; a reference to
// the caller's string could dangle after the first wait.
Routine EngineUiPdfConverter::Convert(std::string pdfName, std::function<void(const std::string&)> onPdfDone) {
    // This test comes before the scope objects exist, so a refused call leaves without touching
    // the document, root or flag of the conversion under way.
    if (converting) {
        Log::Error("[EngineUiPdfConverter] A conversion is running already; {} is not written.", pdfName);
        co_return;
    }
    converting = true;
    ConversionScope scope{*this, rootPdf, {}};
    struct Ending {
        EngineUiPdfConverter& converter;
        // Covers the exits by exception, by early return and by destruction of the routine.
        // Without it, a failed conversion would leave the flag set and block later ones.
        ~Ending() {
            converter.currentFont.reset();
            converter.document.reset();
            converter.converting = false;
        }
    } ending{*this};

    std::string path;
    try {
        // A documentName that is no known term serves as the title itself.
        const std::string title = Service<Localisation>().Find(documentName).value_or(documentName);
        document = std::make_shared<Vellumix::pdfDocument>(title, documentAuthor, false);
        co_await RegisterFonts();
        currentFont = document->getFontReference("Roboto-Medium");

        // The saved root is walked rather than rootPdf, which the loop may point at one child
        // after another.
        if (printActiveRootChild && scope.savedRoot) {
            const Handle<SceneObject> root = scope.savedRoot->Owner();
            // The root handle and the child count are read afresh on each pass, since objects can
            // come and go during the frame waited for below.
            for (int i = 0; root && i < root->ChildCount(); ++i) {
                Handle<UiRect> child = root->Child(i).Get<UiRect>();
                if (!child || !child->Owner().IsActiveInHierarchy()) continue;
                if (useTargetPageAsRoot) rootPdf = child;
                co_await NextFrame();
                // The child may have been destroyed during that frame, so its handle is tested
                // again.
                if (child) AddPageToPdf(*child);
            }
        }
        // Iterates over a copy, because a change to targets while the routine waits would
        // invalidate the iterators.
        const std::vector<Handle<UiRect>> pages = targets;
        for (const Handle<UiRect>& target : pages) {
            if (!target) continue;
            SceneObject& object = target->Owner();
            // The state is recorded before the page is switched on; the other order would record
            // true for every page and leave hidden ones showing.
            scope.activated.emplace_back(&object, object.IsActive());
            object.SetActive(true);
            if (useTargetPageAsRoot) rootPdf = target;
            // Gives the page that was just switched on a frame before its rectangles are measured.
            co_await NextFrame();
            if (target) AddPageToPdf(*target);
            // Each page is put back before the next one is switched on, so pages from this list
            // that started inactive are not shown together.
            if (auto& [page, wasActive] = scope.activated.back(); page) page->SetActive(wasActive);
            scope.activated.pop_back();
        }
        rootPdf = scope.savedRoot;
        path = (Service<Folders>().temporary / pdfName).string();
        // The throwing overload is chosen here, unlike in RegisterFonts: a folder that cannot be
        // created raises a filesystem_error, which the handler below treats as a failed write.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        document->createPDF(path);
        for (const std::string& warning : document->warnings())
            Log::Warning("[EngineUiPdfConverter] {}: {}", pdfName, warning);
    } catch (...) {
        // Page and root are still in their changed state here; the scope objects restore them at
        // the co_return below.
        const std::string reason = WhyNotWritten(std::current_exception(), Service<Folders>().temporary / pdfName);
        Log::Error("[EngineUiPdfConverter] {} was not written: {}", pdfName, reason);
        const Localisation& terms = Service<Localisation>();
        if (InfoDialogSingleton::CanShow())
            InfoDialogSingleton::ShowDialog(
                terms.TranslateOr("Interface/PDF_NOT_WRITTEN_TITLE", "The PDF was not written"),
                terms.TranslateOr("Interface/PDF_NOT_WRITTEN", "The PDF could not be written.") + "\n" + reason, {},
                {terms.TranslateOr("Interface/CLOSE", "Close")});
        co_return;
    }
    // The state is cleared by hand ahead of the destructors, so that the callback finds
    // IsConverting false and CurrentPdfFile already naming the new file.
    currentFont.reset();
    document.reset();
    Log::Info("Create PDf at : {}", path);
    currentPdfPath = path;
    converting = false;
    if (onPdfDone) onPdfDone(path);
}

void EngineUiPdfConverter::AddPageToPdf(UiRect& page) {
    const Vec2 size = page.Size() * engineToDot;
    // The writer takes the height first. A page of 800 by 600 units at 0.72 points per unit
    // becomes 432 high and 576 wide; fractions of a point are dropped.
    auto pdfPage = document->addPage(static_cast<int>(std::floor(size.y)), static_cast<int>(std::floor(size.x)));
    std::vector<Handle<Graphic>> graphics;
    page.Owner().ForEachInTree(Inactive::Skip, [&](SceneObject& object) {
        // The page's own graphics are left out, so a background has to sit on a child object to be
        // printed.
        if (&object == &page.Owner()) return;
        for (Graphic* graphic : object.GetAll<Graphic>()) graphics.emplace_back(graphic);
    });
    // Drawing starts once the walk has ended and follows its order, which decides the order in
    // which graphics are added to the page.
    for (const Handle<Graphic>& graphic : graphics) {
        if (graphic) AddGraphicToPdfPage(*pdfPage, *graphic);
    }
}

void EngineUiPdfConverter::AddGraphicToPdfPage(Vellumix::pdfPage& page, Graphic& graphic) {
    // AddTextToPdfPage treats a rich label as a Label too, so the rich type must be tested first
    // or it would take the plain path. A graphic of none of these types is left out.
    if (dynamic_cast<RichLabel*>(&graphic)) {
        AddTextToPdfPage(page, graphic, true);
    } else if (dynamic_cast<Label*>(&graphic)) {
        AddTextToPdfPage(page, graphic, false);
    } else if (dynamic_cast<Image*>(&graphic) || dynamic_cast<RawImage*>(&graphic)) {
        AddImageToPdfPage(page, graphic);
    } else if (auto* circle = dynamic_cast<Circle*>(&graphic)) {
        AddCircleToPdfPage(page, *circle);
    } else if (auto* round = dynamic_cast<UIRoundImage*>(&graphic)) {
        AddRoundRectangleToPdfPage(page, *round);
    }
}

PdfBox EngineUiPdfConverter::GetLocalRect(const UiRect& rect) const {
    const auto corners = rect.WorldCorners();
    // Two opposite corners define the box, with depth dropped. For an unscaled, unrotated root at
    // world (100, 50), corners (130, 70) and (230, 110) give position (30, 20) and size (100, 40);
    // at 0.5 points per unit the box is 15, 10, 50, 20.
    const Vec3 worldPosition(corners[0].x, corners[0].y, 0);
    const Vec3 worldSize(corners[2].x - corners[0].x, corners[2].y - corners[0].y, 0);
    Vec3 position = worldPosition;
    Vec3 size = worldSize;
    if (rootPdf) {
        position = rootPdf->Owner().PointToLocal(worldPosition);
        // The size is converted as a vector, so the root's position does not shift it as it does
        // the point above. Without a root, world coordinates are used.
        size = rootPdf->Owner().VectorToLocal(worldSize);
    }
    return {position.x * engineToDot, position.y * engineToDot, size.x * engineToDot, size.y * engineToDot};
}

void EngineUiPdfConverter::AddTextToPdfPage(Vellumix::pdfPage& page, Graphic& graphic, bool rich) {
    auto& label = static_cast<Label&>(graphic);
    const PdfBox box = GetLocalRect(label.Rectangle());
    const auto [horizontal, vertical] = AlignmentOf(label.alignment);
    const pdfColor colour(ToRgba(label.GetColor()));
    if (!rich) {
        const auto font = document->getFontReference(FontNameOf(label));
        const int size = label.fontSize;
        // The paragraph is placed by the top edge of its box, hence yMax. The line height is 1.2
        // times the font size, rounded: size 14 gives 16.8 and so 17.
        page.addParagraph(label.Text(), box.xMin, box.yMax(), font, size, std::round(1.2f * size), box.width,
                          box.height, colour, horizontal, vertical);
        return;
    }
    const std::string fontName = RichFontName(FontNameOf(label));
    // A failure on a rich label is logged and costs only that label. A plain label has no such
    // guard, so its exception ends the whole conversion.
    try {
        const auto font = document->getFontReference(fontName);
        const int size = static_cast<int>(std::nearbyint(static_cast<float>(label.fontSize)));
        // Line spacing counts in hundredths of the font size on top of the basic 1.2: size 20 with
        // spacing 10 gives 20 * 1.3 = 26.
        const float lineHeight = std::nearbyint(size * (label.lineSpacing / 100 + 1.2f));
        page.addParagraph(label.Text(), box.xMin, box.yMax(), font, size, lineHeight, box.width, box.height, colour,
                          horizontal, vertical);
    } catch (const std::exception& error) {
        Log::Error("Error adding text : [{}] -> {} / {} \n Error : {}", label.Owner().Name(), fontName, label.Text(),
                   error.what());
    }
}

Asset<Texture> EngineUiPdfConverter::GetRTPixels(Texture& shown) {
    // A texture without a read-back function yields no asset, and the caller then skips the image.
    if (!shown.readBack) return {};
    Picture pixels = shown.readBack();
    return MakeAsset<Texture>(shown.Name(), [&](Texture& copy) { copy.SetPixels(std::move(pixels)); });
}

void EngineUiPdfConverter::AddImageToPdfPage(Vellumix::pdfPage& page, Graphic& graphic) {
    const PdfBox box = GetLocalRect(graphic.Rectangle());
    const Color colour = graphic.GetColor();
    if (auto* image = dynamic_cast<Image*>(&graphic)) {
        if (!image->sprite) {
            const pdfColor fill(ToRgba(colour));
            // The outline has the fill's colour and zero width, so it adds nothing to the
            // rectangle's size.
            page.drawRectangle(box.xMin, box.yMin, box.xMax(), box.yMax(), fill, fill, 0);
            return;
        }
        Texture* texture = image->sprite->texture.Get();
        // Sprites get no read-back: one whose texture holds no pixels in memory is skipped.
        if (!texture || texture->Pixels().IsEmpty()) return;
        const std::string name = ImageName(image->sprite->Name(), colour, image->sprite->Serial());
        document->addImageReference(ViewOf(texture->Pixels()), ToRgba(colour), name);
        // Sprites land on whole points, cut towards zero, so 12.7 becomes 12. Raw images below
        // keep their fractions. In both calls the height comes before the width.
        page.addImage(document->getImageReference(name), std::trunc(box.xMin), std::trunc(box.yMin),
                      std::trunc(box.height), std::trunc(box.width));
        return;
    }
    auto& raw = static_cast<RawImage&>(graphic);
    if (!raw.texture) return;
    Asset<Texture> readable = raw.texture;
    // No pixels in memory is the sign of a render target, whose content is read back into a copy;
    // if that is empty too, nothing is drawn.
    if (readable->Pixels().IsEmpty()) {
        readable = GetRTPixels(*raw.texture);
        if (!readable || readable->Pixels().IsEmpty()) return;
    }
    // The key comes from the texture on show, not from the copy, since GetRTPixels makes a new
    // asset on each call.
    const std::string name = ImageName(raw.texture->Name(), colour, raw.texture->Serial());
    document->addImageReference(ViewOf(readable->Pixels()), ToRgba(colour), name);
    page.addImage(document->getImageReference(name), box.xMin, box.yMin, box.height, box.width);
}

void EngineUiPdfConverter::AddCircleToPdfPage(Vellumix::pdfPage& page, Graphic& graphic) {
    auto& circle = static_cast<Circle&>(graphic);
    const PdfBox box = GetLocalRect(circle.Rectangle());
    const pdfColor colour(ToRgba(circle.GetColor()));
    // The radius is half the width; the height only helps to find the centre. A box at (10, 20) of
    // 40 by 40 gives centre (30, 40) and radius 20. A thickness of -1 stands for a filled disc.
    page.drawCircle(box.xMin + box.width * 0.5f, box.yMin + box.height * 0.5f, box.width * 0.5f,
                    circle.fill ? -1 : circle.thickness, colour, colour);
}

void EngineUiPdfConverter::AddRoundRectangleToPdfPage(Vellumix::pdfPage& page, UIRoundImage& graphic) {
    // A rounded image that carries a sprite is not drawn.
    if (graphic.sprite) return;
    const PdfBox box = GetLocalRect(graphic.Rectangle());
    const RoundCorners radii = GetUIRoundImageSetting(graphic);
    const pdfColor colour(ToRgba(graphic.GetColor()));
    page.drawRoundRectangle(box.xMin, box.yMin, box.xMax(), box.yMax(), graphic.Fill() ? -1 : graphic.Thickness(),
                            radii.upperLeft, radii.upperRight, radii.lowerRight, radii.lowerLeft, colour, colour);
}

namespace {
/// The lower bound is tested first, so an upper bound below zero gives that bound, as the rounded image's own
/// clamp does.
float ClampRadius(float value, float lower, float upper) {
    if (value < lower) return lower;
    if (value > upper) return upper;
    return value;
}
}  // namespace

RoundCorners EngineUiPdfConverter::GetUIRoundImageSetting(const UIRoundImage& graphic) {
    const Vec2 size = graphic.Rectangle().Size();
    const float w = size.x;
    const float h = size.y;
    const float m = std::min(w, h);
    // An empty or inverted rectangle has no room for corners, so all radii are zero.
    if (m <= 0) return {};
    const float ul = graphic.RadiusUL();
    const float ur = graphic.RadiusUR();
    const float lr = graphic.RadiusLR();
    const float ll = graphic.RadiusLL();
    using Mode = UIRoundImage::UpdateModeEnum;
    using Edge = UIRoundImage::OneEdgeModeEnum;
    switch (graphic.Mode()) {
        case Mode::free:
            // Each radius is limited by what its two neighbours, taken before clamping, leave of
            // the shared edges. For 100 by 40 with radii 30, 10, 5 and 20 in this order, the upper
            // left gets min(90, 20) = 20 and the lower left min(95, 10) = 10.
            return {ClampRadius(ul, 0, std::min(w - ur, h - ll)), ClampRadius(ur, 0, std::min(w - ul, h - lr)),
                    ClampRadius(lr, 0, std::min(w - ll, h - ur)), ClampRadius(ll, 0, std::min(w - lr, h - ul))};
        case Mode::onlyOneEdge: {
            const Edge edge = graphic.OneEdgeMode();
            const bool across = edge == Edge::top || edge == Edge::bottom;
            // Two rounded corners share the chosen edge, so each gets at most half of it, but may
            // use the full length of the side next to it. On 100 by 30 with radius 60, the top
            // edge gives min(50, 30) = 30 and the left edge min(100, 15) = 15.
            const float r = ClampRadius(graphic.Radius(), 0, across ? std::min(w * 0.5f, h) : std::min(w, h * 0.5f));
            switch (edge) {
                case Edge::top:
                    return {r, r, 0, 0};
                case Edge::bottom:
                    return {0, 0, r, r};
                case Edge::left:
                    return {r, 0, 0, r};
                case Edge::right:
                    return {0, r, r, 0};
            }
            return {};
        }
        case Mode::round:
            // Half the shorter side turns the short ends into semicircles: 100 by 40 gives 20.
            return {m * 0.5f, m * 0.5f, m * 0.5f, m * 0.5f};
        case Mode::uniform: {
            // Same limit as for round, but a smaller radius is kept: on 100 by 40, 25 becomes 20
            // and 8 stays 8.
            const float r = ClampRadius(graphic.Radius(), 0, m * 0.5f);
            return {r, r, r, r};
        }
    }
    // Reached only for a mode outside the enum's handled values, which prints with square corners.
    return {};
}

ENGINE_REGISTER(EngineUiPdfConverter);

}  // namespace Morvane::Pdf
