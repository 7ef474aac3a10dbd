#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/pdf/elements.h"

namespace Vellumix {

enum class Filter { None = 0, DCTDecode = 1, FlateDecode = 2 };
enum class ColorSpace { DeviceRGB = 0, DeviceGray = 1 };

/// One image object of the document: its stream bytes exactly as written (already compressed) and what a reader
/// needs to decode them. Placed by `imageElement` as "/I" followed by its object number; stored once however often
/// it is placed.
class pdfImageReference : public IWritable {
public:
    pdfImageReference(std::vector<std::uint8_t> data, int imgWidth, int imgHeight, int imgBitPerComponent,
                      Filter imgFilter, ColorSpace imgColorSpace);

    /// The dictionary; the document writes the stream after it.
    std::string getText() override;

    int ObjectID = 0;  ///< Given when the document is written.
    int height = 0;    ///< Pixels.
    int width = 0;     ///< Pixels.
    std::vector<std::uint8_t> content;
    std::vector<std::uint8_t> contentAlpha;  ///< Always empty: a soft mask is an image of its own.
    std::string alphaName;                   ///< The registered name of this image's soft mask; empty for none.
    int alphaID = -1;                        ///< The soft mask's object number; -1 for none.
    bool isMask = false;
    Filter filter = Filter::None;
    ColorSpace colorSpace = ColorSpace::DeviceRGB;
    int bitsPerComponent = 0;  ///< Not written when 0 or less.
};

}  // namespace Vellumix
