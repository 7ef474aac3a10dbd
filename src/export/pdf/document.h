#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "export/pdf/collections.h"
#include "export/pdf/color.h"
#include "export/pdf/elements.h"
#include "export/pdf/font_factory.h"
#include "export/pdf/page.h"
#include "export/pdf/texture_helper.h"

namespace Vellumix {

/// Page sizes by name, height × width in points: the default 792 × 612, A1 2384 × 1684, A2 1684 × 1191, A3 1191 × 842
/// and A4 842 × 595.
enum class predefinedPageSize { csDefaultPage = 0, csA1Page = 1, csA2Page = 2, csA3Page = 3, csA4Page = 4 };

/// The catalog: object 1.
class pdfHeader : public IWritable {
public:
    pdfHeader(bool openBookmark, int pageTreeID) : _pageTreeID(pageTreeID), _openBookmark(openBookmark) {}
    std::string getText() override;

    int _objectIDHeader = 1;
    int _objectIDInfo = 2;
    int _objectIDOutlines = 3;
    int _pageTreeID;
    bool _openBookmark;
};

/// The document information: object 2.
class pdfInfo : public IWritable {
public:
    pdfInfo(std::u16string title, std::u16string author, std::chrono::year_month_day date)
        : _title(std::move(title)), _author(std::move(author)), _date(date) {}
    std::string getText() override;

    int _objectIDInfo = 2;
    std::u16string _title;
    std::u16string _author;
    std::chrono::year_month_day _date;
};

/// The outline root: object 3. The writer makes no bookmarks.
class pdfOutlines : public IWritable {
public:
    std::string getText() override;

    int _objectIDOutlines = 3;
    int _childIDFirst = 0;
    int _childIDLast = 0;
    int _childCount = 0;
};

class pdfPageTree : public IWritable {
public:
    std::string getText() override;

    std::vector<int> _pages;
    int _pageCount = 0;
    int _objectID = 0;
};

/// The cross-reference table and the trailer.
class pdfTrailer : public IWritable {
public:
    explicit pdfTrailer(int lastObjectID) : _lastObjectID(lastObjectID) {}
    std::string getText() override;

    int _lastObjectID;
    std::vector<std::string> _objectOffsets;  ///< Ten digits each, in object-number order.
    std::uint64_t _xrefOffset = 0;
};

/// A PDF document built in memory and written in one pass. Register fonts and images, add pages, draw on them and
/// call createPDF. Texts are UTF-8; the file holds 7-bit ASCII, a title or author beyond it as a UTF-16 string.
/// Every failure of the writer is an exception of Vellumix::Exceptions; what it had to make do with, such as
/// characters that a font lacks, is told by warnings().
class pdfDocument {
public:
    pdfDocument(std::string_view title, std::string_view author, bool openBookmark = false);
    pdfDocument(const pdfDocument&) = delete;
    pdfDocument& operator=(const pdfDocument&) = delete;
    ~pdfDocument();

    /// Registers the TrueType font file under `fontName`, unless that name is taken. Reading errors are thrown.
    void addTrueTypeFont(const std::filesystem::path& fileName, const std::string& fontName);
    /// The registered font, or a standard font of that name, registered now. Throws pdfFontNotLoadedException.
    std::shared_ptr<pdfAbstractFont> getFontReference(const std::string& fontName);
    std::shared_ptr<pdfAbstractFont> getFontReference(predefinedFont font);
    bool isFontLoaded(const std::string& fontName) const { return _fonts.ContainsKey(fontName); }
    void loadFont(const std::string& fontName, std::shared_ptr<pdfAbstractFont> fontObject);

    /// Registers the pixels under `imageName`, unless that name is taken, multiplied by `tint`. A picture with
    /// alpha, or a tint that is not opaque, also gets a soft mask, registered as `imageName` + "_###ALPHA".
    void addImageReference(const PixelView& texture, RgbaColor tint, const std::string& imageName);
    /// Throws pdfImageNotLoadedException for an unknown name.
    std::shared_ptr<pdfImageReference> getImageReference(const std::string& imageName) const;
    bool isImageReferenceLoaded(const std::string& imageName) const { return _images.ContainsKey(imageName); }

    /// Sizes in points.
    std::shared_ptr<pdfPage> addPage(int height, int width);
    std::shared_ptr<pdfPage> addPage() { return addPage(792, 612); }
    /// A value outside the list gives a page of 0 × 0.
    std::shared_ptr<pdfPage> addPage(predefinedPageSize predefinedSize);

    /// Writes the file beside `outputFile` and puts it in place only when it is whole, so a failure leaves any
    /// earlier file as it was. A document without pages is refused with pdfException before anything is opened.
    void createPDF(const std::filesystem::path& outputFile);
    /// Writes the document into `outStream` and, when it is a file stream, closes it. Throws pdfBufferErrorException
    /// when the stream fails.
    void createPDF(std::ostream& outStream);

    /// Drops everything the document holds; it cannot be used afterwards.
    void Dispose();

    /// The date of the information object; the local date when not set.
    void setCreationDate(std::optional<std::chrono::year_month_day> date) { creationDate = date; }

    /// One line for each font that lacks characters that the document's text asked of it: those characters and
    /// what became of them. Empty when every character was drawn as asked.
    std::vector<std::string> warnings() const;

    const fontHashtable& fonts() const { return _fonts; }
    const imageHashtable& images() const { return _images; }
    const std::vector<std::shared_ptr<pdfPage>>& pages() const { return _pages; }

private:
    /// Gives every object its number, in the order they are written, and returns the last.
    int NumberObjects();

    std::u16string _title;
    std::u16string _author;
    bool _openBookmark;
    std::unique_ptr<pdfHeader> _header;
    std::unique_ptr<pdfInfo> _info;
    std::unique_ptr<pdfOutlines> _outlines;
    std::unique_ptr<pdfPageTree> _pageTree;
    std::unique_ptr<pdfTrailer> _trailer;
    std::vector<std::shared_ptr<pdfPage>> _pages;
    fontHashtable _fonts;
    imageHashtable _images;
    std::optional<std::chrono::year_month_day> creationDate;
};

}  // namespace Vellumix
