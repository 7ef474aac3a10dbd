// A font file of any bytes set in a document: the writer embeds a subset or throws one of its own exceptions.

#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <sstream>

#include "export/pdf/document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("morvane-font-fuzz-" + std::to_string(getpid()) + ".ttf");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        Vellumix::pdfDocument document("Fuzz", "Morvane", false);
        document.addTrueTypeFont(file, "Body");
        document.addPage()->addParagraph("Façade été 12 m²", 72, 700, document.getFontReference("Body"), 12, 14,
                                         300, 100);
        std::ostringstream pdf;
        document.createPDF(pdf);
    } catch (const std::exception&) {
    }
    return 0;
}
