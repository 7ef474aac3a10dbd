// A note of twenty full-screen captures, each with its caption, against zlib compressing the same pixels alone:
// everything the writer adds to the compression (reading the pixels out, laying the text out, embedding the font,
// writing the file) must stay small.

#include <zlib.h>

#include <cstdint>
#include <vector>

#include "export/pdf/document.h"
#include "support/comparison.h"
#include "support/paths.h"

namespace {

// Generates twenty synthetic captures once, then times two jobs on those same pixels: writing them
// with a caption each into a PDF, and compressing them with zlib alone. The document is built from
// nothing in each run, so registering the font and writing the file are part of its time. The
// sizes from the last run of each job are reported beside the ratio.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kPages = 20;

// Something like a rendered view: soft gradients, a few flat walls and a little grain.
std::vector<std::uint8_t> Capture(int index) {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kWidth) * kHeight * 3);
    // The xorshift state must not be zero, or it would stay zero for good. A fixed start per index
    // gives the same pixels every time.
    std::uint32_t grain = 2463534242u + index;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            grain ^= grain << 13, grain ^= grain >> 17, grain ^= grain << 5;
            // Flat blocks of 240 by 270 pixels: for index 0 on the top row, x = 0 is wall, 240 and
            // 480 are not, and 720 is again. Each index shifts the pattern by 97 pixels.
            const bool wall = ((x + index * 97) / 240 + y / 270) % 3 == 0;
            const int noise = static_cast<int>(grain & 7);
            std::uint8_t* pixel = rgb.data() + (static_cast<std::size_t>(y) * kWidth + x) * 3;
            // The mask matters for red: at x = 1919 with noise 7 and index 19 the sum is 239 + 7 +
            // 19 = 265, which wraps to 9.
            pixel[0] = static_cast<std::uint8_t>(wall ? 200 : (x / 8 + noise + index) & 0xFF);
            pixel[1] = static_cast<std::uint8_t>(wall ? 196 : (y / 5 + noise) & 0xFF);
            pixel[2] = static_cast<std::uint8_t>(wall ? 188 : ((x + y) / 16 + 2 * noise) & 0xFF);
        }
    }
    return rgb;
}

}  // namespace

int main() {
    std::vector<std::vector<std::uint8_t>> captures;
    for (int i = 0; i < kPages; ++i) captures.push_back(Capture(i));
    const Testing::TempFolder folder;
    const std::string caption =
        "Vue depuis la terrasse : façade sud, brise-soleil en mélèze et vitrage à contrôle solaire. Les "
        "menuiseries extérieures sont en aluminium thermolaqué, teinte « bronze » — à valider avec l'architecte.";

    std::uintmax_t fileSize = 0;
    const double writer = Bench::Fastest(
        [&] {
            Vellumix::pdfDocument document("Visite", "Morvane");
            document.addTrueTypeFont(MORVANE_BENCH_FONT, "Body");
            const auto font = document.getFontReference("Body");
            for (int i = 0; i < kPages; ++i) {
                const std::string name = "capture" + std::to_string(i);
                document.addImageReference({kWidth, kHeight, Vellumix::PixelFormat::Rgb8, captures[i]}, {}, name);
                auto page = document.addPage(kHeight + 120, kWidth);
                // The page is 120 taller than the picture, which leaves a strip for the caption.
                page->addImage(document.getImageReference(name), 0, 120, kHeight, kWidth);
                page->addParagraph(caption, 40, 100, font, 18, 22, kWidth - 80, 80);
            }
            document.createPDF(folder / "visit.pdf");
            fileSize = std::filesystem::file_size(folder / "visit.pdf");
        },
        3);

    std::size_t compressedSize = 0;
    const double zlib = Bench::Fastest(
        [&] {
            // Cleared in each run; otherwise the reported size would add up over the repeats.
            compressedSize = 0;
            for (const auto& capture : captures) {
                // Goes in as the capacity, the worst case for this input, and comes back as the
                // length actually written, so it is added only after the call.
                uLongf size = compressBound(static_cast<uLong>(capture.size()));
                std::vector<Bytef> compressed(size);
                compress2(compressed.data(), &size, capture.data(), static_cast<uLong>(capture.size()),
                          Z_DEFAULT_COMPRESSION);
                compressedSize += size;
            }
        },
        3);

    Bench::Compare("pdf: 20 captioned 1920x1080 pages", writer, zlib, 1.2);
    Bench::Report("pdf: file size", static_cast<double>(fileSize) / 1e6, "MB");
    Bench::Report("pdf: zlib's compressed pixels", static_cast<double>(compressedSize) / 1e6, "MB");
    return Bench::ExitStatus();
}
