/*
 * Holds an image's data and builds the dictionary that opens its PDF object. The text stops after
 * the closing brackets, because the stream and the end of the object have to follow it. ObjectID,
 * and alphaID where there is a soft mask, need their final values before getText runs, since both
 * are written into the text.
 */
#include "export/pdf/image_reference.h"

namespace Vellumix {

pdfImageReference::pdfImageReference(std::vector<std::uint8_t> data, int imgWidth, int imgHeight,
                                     int imgBitPerComponent, Filter imgFilter, ColorSpace imgColorSpace)
    : height(imgHeight),
      width(imgWidth),
      content(std::move(data)),
      filter(imgFilter),
      colorSpace(imgColorSpace),
      bitsPerComponent(imgBitPerComponent) {}

std::string pdfImageReference::getText() {
    const std::string id = std::to_string(ObjectID);
    // The length counts the stored bytes, so content has to be written unchanged after this
    // dictionary.
    std::string text = id + " 0 obj\r\n<<\r\n/Type /XObject\r\n/Subtype /Image\r\n/Length " +
                       std::to_string(content.size()) + "\r\n/Name /I" + id + "\r\n/Width " + std::to_string(width) +
                       "\r\n/Height " + std::to_string(height) + "\r\n";
    if (bitsPerComponent > 0) text += "/BitsPerComponent " + std::to_string(bitsPerComponent) + "\r\n";
    // Filter::None adds no /Filter entry, which tells a reader that the bytes are not encoded.
    if (filter == Filter::FlateDecode) text += "/Filter /FlateDecode\r\n";
    if (filter == Filter::DCTDecode) text += "/Filter /DCTDecode\r\n";
    text += colorSpace == ColorSpace::DeviceRGB ? "/ColorSpace /DeviceRGB\r\n" : "/ColorSpace /DeviceGray\r\n";
    if (isMask) text += "/Type /Mask\r\n";
    if (alphaID != -1) text += "/SMask " + std::to_string(alphaID) + " 0 R\r\n";
    text += ">>\r\n";
    return text;
}

}  // namespace Vellumix
