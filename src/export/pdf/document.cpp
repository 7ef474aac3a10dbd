/*
 * Collects fonts, images and pages in memory, then turns them into numbered PDF objects and writes
 * them in one pass. Numbering comes first, because pages, fonts and images refer to each other by
 * object number; the writing pass then has to follow exactly the same order, since the
 * cross-reference table pairs the n-th recorded offset with object n. The stream overload of
 * createPDF does the writing. The path overload wraps it with a temporary file and a rename. Pages
 * and image references are shared with callers, so Dispose detaches the pages before it drops the
 * tables.
 */
#include "export/pdf/document.h"

#include <unistd.h>

#include <atomic>
#include <ctime>
#include <fstream>
#include <system_error>

#include <fmt/format.h>
#include <zlib.h>

#include "export/pdf/exceptions.h"
#include "export/pdf/font.h"
#include "export/pdf/image_reference.h"
#include "export/pdf/object_writer.h"
#include "export/pdf/text_format.h"

namespace Vellumix {
namespace {

constexpr std::string_view kAlphaSuffix = "_###ALPHA";

std::vector<std::uint8_t> Deflate(std::span<const std::uint8_t> bytes) {
    // compressBound gives the worst case for this input, so the buffer cannot be too small for
    // compress2. The call then overwrites size with the length really used, and the vector is cut
    // to that.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::vector<std::uint8_t> compressed(size);
    if (compress2(compressed.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), Z_DEFAULT_COMPRESSION) !=
        Z_OK)
        throw std::bad_alloc();
    compressed.resize(size);
    return compressed;
}

// tm_year counts from 1900 and tm_mon from 0, so March 2024 arrives as 124 and 2. localtime_r
// fills the caller's struct and leaves the C library's shared one alone.
std::chrono::year_month_day LocalDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return std::chrono::year_month_day(std::chrono::year(local.tm_year + 1900),
                                       std::chrono::month(static_cast<unsigned>(local.tm_mon + 1)),
                                       std::chrono::day(static_cast<unsigned>(local.tm_mday)));
}

// A name beside the target that no other writer picks. It ends as the application's other unfinished writes do
// (".part-" process "-" counter), so that what a killed export left is swept away at the next start.
std::filesystem::path TemporaryBeside(const std::filesystem::path& target) {
    // The process number separates two running programs, the counter two exports of one program.
    // Exporting "a.pdf" from process 4211 gives "a.pdf.part-4211-0", then "a.pdf.part-4211-1".
    static std::atomic<unsigned> counter = 0;
    auto name = target;
    // The += of a path appends without a separator, so the file stays in the target's directory
    // and the final rename does not cross file systems.
    name += fmt::format(".part-{}-{}", ::getpid(), counter++);
    return name;
}

}  // namespace

// The catalog, information and outline objects have the fixed numbers 1, 2 and 3. Only the page
// tree's number varies, as the fonts are numbered before it.
std::string pdfHeader::getText() {
    std::string text = "1 0 obj\r\n<<\r\n/Type /Catalog\r\n/Version /1.4\r\n/Pages " + std::to_string(_pageTreeID) +
                       " 0 R\r\n/Outlines 3 0 R\r\n";
    if (_openBookmark) text += "/PageMode /UseOutlines\r\n";
    text += ">>\r\nendobj\r\n";
    return text;
}

std::string pdfInfo::getText() {
    return fmt::format(
        "2 0 obj\r\n<<\r\n/Title {}\r\n/Author {}\r\n/Creator (Vellumix_2.0)\r\n/CreationDate "
        "({:04}{:02}{:02})\r\n>>\r\nendobj\r\n",
        TextString(_title), TextString(_author), static_cast<int>(_date.year()), static_cast<unsigned>(_date.month()),
        static_cast<unsigned>(_date.day()));
}

// The catalog refers to object 3 whatever _openBookmark says, so this empty root is written for
// every document.
std::string pdfOutlines::getText() {
    return "3 0 obj\r\n<<\r\n/Type /Outlines\r\n/Count 0\r\n>>\r\nendobj\r\n";
}

std::string pdfPageTree::getText() {
    std::string text = std::to_string(_objectID) + " 0 obj\r\n<<\r\n/Type /Pages\r\n/Count " +
                       std::to_string(_pageCount) + "\r\n/Kids [";
    // _pages holds object numbers, not page indexes: pages 6 and 9 give "6 0 R 9 0 R ".
    for (const int page : _pages) text += std::to_string(page) + " 0 R ";
    text += "]\r\n>>\r\nendobj\r\n";
    return text;
}

std::string pdfTrailer::getText() {
    // Each entry must be exactly 20 bytes, because readers find entry n by multiplication: ten
    // digits, a space, five digits, a space, the letter and the two-byte line end. Object 0 heads
    // the free list and counts too, so a last object 9 gives "0 10" here and /Size 10 below.
    std::string text = "xref\r\n0 " + std::to_string(_lastObjectID + 1) + "\r\n0000000000 65535 f\r\n";
    for (const auto& offset : _objectOffsets) text += offset + " 00000 n\r\n";
    text += "trailer\r\n<<\r\n/Size " + std::to_string(_lastObjectID + 1) +
            "\r\n/Root 1 0 R\r\n/Info 2 0 R\r\n>>\r\nstartxref\r\n" + std::to_string(_xrefOffset) + "\r\n%%EOF";
    return text;
}

// _outlines is made here, unlike the other frame objects, which wait for NumberObjects. It
// therefore also marks a document that has not been disposed.
pdfDocument::pdfDocument(std::string_view title, std::string_view author, bool openBookmark)
    : _title(FromUtf8(title)),
      _author(FromUtf8(author)),
      _openBookmark(openBookmark),
      _outlines(std::make_unique<pdfOutlines>()) {}

pdfDocument::~pdfDocument() {
    Dispose();
}

void pdfDocument::addTrueTypeFont(const std::filesystem::path& fileName, const std::string& fontName) {
    // The name is tested before the file is read, so a second call with a taken name costs nothing
    // and keeps the first font.
    if (_fonts.ContainsKey(fontName)) return;
    _fonts.Add(fontName,
               pdfFontFactory::getFontObject(fileName.string(), _fonts.Count() + 1, fontType::csTrueTypeFont));
}

// Registered fonts are looked up first, so a font loaded under a standard font's name takes
// precedence over the standard one. A standard font enters the table on first request only, and an
// unknown name throws before the table changes.
std::shared_ptr<pdfAbstractFont> pdfDocument::getFontReference(const std::string& fontName) {
    if (auto font = _fonts[fontName]) return font;
    if (!pdfFontFactory::isPredefinedFont(fontName)) throw Exceptions::pdfFontNotLoadedException();
    auto font = pdfFontFactory::getFontObject(fontName, _fonts.Count() + 1, fontType::csPredefinedfont);
    _fonts.Add(fontName, font);
    return font;
}

std::shared_ptr<pdfAbstractFont> pdfDocument::getFontReference(predefinedFont font) {
    return getFontReference(std::string(pdfFontFactory::getPredefinedFontName(font)));
}

std::vector<std::string> pdfDocument::warnings() const {
    std::vector<std::string> lines;
    for (const auto& [name, font] : _fonts) {
        const auto& missing = font->missingCharacters();
        if (missing.empty()) continue;
        std::string characters;
        // Builds a list such as "é" (U+00E9), "ß" (U+00DF); the separator is left out while the
        // text is still empty.
        for (const char32_t character : missing) {
            characters += fmt::format("{}\"{}\" (U+{:04X})", characters.empty() ? "" : ", ", ToUtf8(Utf16Of(character)),
                                      static_cast<std::uint32_t>(character));
        }
        const bool embedded = font->encodingType() == documentFontEncoding::csIdentityH;
        lines.push_back(fmt::format("The font {} has no glyph for {}; {}.", name, characters,
                                    embedded ? "they are drawn as its missing-glyph shape" : "they are left out"));
    }
    return lines;
}

void pdfDocument::loadFont(const std::string& fontName, std::shared_ptr<pdfAbstractFont> fontObject) {
    _fonts.Add(fontName, std::move(fontObject));
}

void pdfDocument::addImageReference(const PixelView& texture, RgbaColor tint, const std::string& imageName) {
    // A repeated name returns before any pixel is converted, and the first tint stays. The same
    // picture in two tints needs two names.
    if (_images.ContainsKey(imageName)) return;
    // The RGB samples cannot carry transparency, so a tint alpha of 0.5 calls for a mask even when
    // the picture has no alpha of its own.
    if (tint.a < 1 || PdfTextureHelper::HasAlphaFormat(texture)) {
        std::vector<std::uint8_t> rgb, alpha;
        PdfTextureHelper::RawRgbAndAlphaBuffer(texture, tint, rgb, alpha, false, true);
        const std::string maskName = imageName + std::string(kAlphaSuffix);
        auto mask = std::make_shared<pdfImageReference>(Deflate(alpha), texture.width, texture.height, 8,
                                                        Filter::FlateDecode, ColorSpace::DeviceGray);
        auto image = std::make_shared<pdfImageReference>(Deflate(rgb), texture.width, texture.height, 8,
                                                         Filter::FlateDecode, ColorSpace::DeviceRGB);
        // The link is by name because no object numbers exist yet; NumberObjects turns it into
        // alphaID. The mask sits in the same table as the pictures, and so gets numbered and
        // written like them.
        image->alphaName = maskName;
        _images.Set(maskName, std::move(mask));
        _images.Add(imageName, std::move(image));
    } else {
        _images.Add(imageName, std::make_shared<pdfImageReference>(
                                   Deflate(PdfTextureHelper::RawRgbBuffer(texture, tint, false, true)), texture.width,
                                   texture.height, 8, Filter::FlateDecode, ColorSpace::DeviceRGB));
    }
}

std::shared_ptr<pdfImageReference> pdfDocument::getImageReference(const std::string& imageName) const {
    auto image = _images[imageName];
    if (!image) throw Exceptions::pdfImageNotLoadedException();
    return image;
}

// Height comes before width: 842, 595 is an upright A4 page.
std::shared_ptr<pdfPage> pdfDocument::addPage(int height, int width) {
    auto page = std::make_shared<pdfPage>(*this, height, width);
    _pages.push_back(page);
    return page;
}

std::shared_ptr<pdfPage> pdfDocument::addPage(predefinedPageSize predefinedSize) {
    using enum predefinedPageSize;
    switch (predefinedSize) {
        case csDefaultPage:
            return addPage(792, 612);
        case csA1Page:
            return addPage(2384, 1684);
        case csA2Page:
            return addPage(1684, 1191);
        case csA3Page:
            return addPage(1191, 842);
        case csA4Page:
            return addPage(842, 595);
    }
    return addPage(0, 0);
}

// Must number in the order in which createPDF writes. With one single-object font and one page of
// two elements and a picture, the font gets 4, the page tree 5, the page 6, its elements 7 and 8
// and the picture 9, which is returned.
int pdfDocument::NumberObjects() {
    int next = 4;
    for (const auto& [name, font] : _fonts) {
        font->SetObjectID(next);
        // A font may take several consecutive numbers, so its ObjectCount must agree with what
        // WriteObjects puts out, or later offsets belong to the wrong objects.
        next += font->ObjectCount();
    }
    // The tree and the trailer are made anew on each call, so writing a document twice does not
    // list its pages or offsets twice.
    _pageTree = std::make_unique<pdfPageTree>();
    _pageTree->_objectID = next++;
    for (const auto& page : _pages) {
        _pageTree->_pages.push_back(next);
        next = page->Number(next, _pageTree->_objectID);
    }
    _pageTree->_pageCount = static_cast<int>(_pages.size());
    for (const auto& [name, image] : _images) image->ObjectID = next++;
    // A separate loop, because a picture may come before its mask in the table and every number
    // must be set before it is read.
    for (const auto& [name, image] : _images) {
        if (image->alphaName.empty()) continue;
        const auto mask = _images[image->alphaName];
        image->alphaID = mask ? mask->ObjectID : -1;
    }
    _header = std::make_unique<pdfHeader>(_openBookmark, _pageTree->_objectID);
    _info = std::make_unique<pdfInfo>(_title, _author, creationDate.value_or(LocalDate()));
    _trailer = std::make_unique<pdfTrailer>(next - 1);
    return next - 1;
}

void pdfDocument::createPDF(std::ostream& outStream) {
    if (_pages.empty()) throw Exceptions::pdfException("The document has no pages");
    if (!_outlines) throw Exceptions::pdfException("The document was disposed");
    NumberObjects();
    ObjectWriter out(outStream);
    out.Write("%PDF-1.5\r\n");
    for (IWritable* frame : {static_cast<IWritable*>(_header.get()), static_cast<IWritable*>(_info.get()),
                             static_cast<IWritable*>(_outlines.get())}) {
        // BeginObject notes the offset of what follows, so it is called once for each object, just
        // before its text.
        out.BeginObject();
        out.Write(frame->getText());
    }
    for (const auto& [name, font] : _fonts) font->WriteObjects(out);
    out.BeginObject();
    out.Write(_pageTree->getText());
    for (const auto& page : _pages) {
        out.BeginObject();
        out.Write(page->getText());
        for (const auto& element : page->elements()) {
            out.BeginObject();
            out.Write(element->getText());
        }
    }
    for (const auto& [name, image] : _images) {
        out.BeginObject();
        out.Write(image->getText());
        out.WriteStream(image->content);
    }
    for (const std::uint64_t offset : out.Offsets()) _trailer->_objectOffsets.push_back(fmt::format("{:010}", offset));
    // Taken before the trailer's text goes out, so it is the position of the word "xref".
    _trailer->_xrefOffset = out.Written();
    out.Write(_trailer->getText());
    outStream.flush();
    // The document is whole: a file stream is closed, as the writer is done with it; any other stays at its end.
    if (auto* file = dynamic_cast<std::ofstream*>(&outStream)) {
        file->close();
    } else if (auto* both = dynamic_cast<std::fstream*>(&outStream)) {
        both->close();
    }
    // Stream errors stick, so this one test covers earlier writes, the flush and a failed close,
    // and has to come after them.
    if (!outStream) throw Exceptions::pdfBufferErrorException("Errore nella scrittura del Buffer");
}

void pdfDocument::createPDF(const std::filesystem::path& outputFile) {
    if (_pages.empty()) throw Exceptions::pdfException("The document has no pages");
    const std::filesystem::path temporary = TemporaryBeside(outputFile);
    // The error code overload keeps a failed removal from replacing the exception being handled.
    const auto discard = [&] {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
    };
    try {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file) throw std::system_error(errno, std::generic_category(), "Cannot create " + temporary.string());
        createPDF(file);
        if (!file) throw std::system_error(errno, std::generic_category(), "Cannot write " + temporary.string());
        // The stream overload has already closed the file, so its content is complete before it
        // takes the target's name. A failed rename throws a filesystem_error, which the
        // system_error handler below receives.
        std::filesystem::rename(temporary, outputFile);
    } catch (const Exceptions::pdfWritingErrorException&) {
        discard();
        throw Exceptions::pdfWritingErrorException("Errore nella scrittura del PDF", std::current_exception());
    } catch (const std::system_error&) {
        discard();
        throw Exceptions::pdfWritingErrorException("Errore nella scrittura del file", std::current_exception());
    } catch (...) {
        discard();
        throw;
    }
}

// Can run twice, as it does when the destructor follows an explicit call: the containers are then
// empty and the pointers null. Callers may still hold pages, hence the Detach before anything they
// could reach goes away.
void pdfDocument::Dispose() {
    for (const auto& page : _pages) page->Detach();
    _pages.clear();
    _fonts.Clear();
    _images.Clear();
    _title.clear();
    _author.clear();
    _header.reset();
    _info.reset();
    _outlines.reset();
    _pageTree.reset();
    _trailer.reset();
}

}  // namespace Vellumix
