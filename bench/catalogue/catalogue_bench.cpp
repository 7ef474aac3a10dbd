// Reading and reconciling a catalogue of 2,000 products of 20 files each, all downloaded and up to date, against the
// same work for 200: the cost must grow with the catalogue and no faster. No network and no tiles: the catalogue
// text is handed to the manager as the cache would, and the products' files are in the cache already.

#include <fmt/format.h>

#include <fstream>

#include "foundation/xml/xml_tools.h"
#include "product_screen/product_screen.h"
#include "support/comparison.h"
#include "support/paths.h"
#include "support/servers.h"

namespace {

namespace fs = std::filesystem;
using Morvane::DataType::MorvanProductApplication;

// Builds catalogue XML and the matching files on disk for a given number of products, then times
// the manager parsing that text and listing the result. Catalogue writes the same products in two
// forms, one for the saved list that Downloaded leaves on disk and one for the text handed to the
// manager. The disk state is laid down in the untimed preparation, and a run that does not list
// its products as up to date throws instead of giving a time.
constexpr int kFiles = 20;

std::string Catalogue(int products, bool savedForm) {
    std::string xml =
        savedForm ? R"(<?xml version="1.0" encoding="utf-8"?><ArrayOfProduct>)"
                  : R"(<?xml version="1.0" encoding="utf-8"?><Application serializedVersion="1" isValide="true">)";
    const char* element = savedForm ? "Product" : "Products";
    for (int id = 1; id <= products; ++id) {
        // Both forms carry version 3, so the saved products and the received ones agree; changing
        // it for one form alone would make them differ.
        xml += fmt::format(R"(<{} id="{}" parentId="0" name="p{}" visible="true" version="3">)", element, id, id);
        xml +=
            R"(<Titles><entries><MorvaneTextEntry><language>en</language><text>A product</text></MorvaneTextEntry>)"
            R"(<MorvaneTextEntry><language>fr</language><text>Un produit</text></MorvaneTextEntry></entries></Titles>)"
            R"(<ImagePath>tile.png</ImagePath><SceneName>Product</SceneName>)";
        for (int file = 0; file < kFiles; ++file)
            xml += fmt::format(R"(<Assets path="file-{}.bin" type="Data" />)", file);
        xml += fmt::format("</{}>", element);
    }
    return xml + (savedForm ? "</ArrayOfProduct>" : "</Application>");
}

/// The product cache's index and files, and the saved list, as a past session left them.
void Downloaded(const fs::path& persistent, const std::string& server, int products) {
    const fs::path folder = persistent / "Products";
    fs::create_directories(folder);
    std::string index = R"(<?xml version="1.0" encoding="utf-8"?><DownloadItemCacheInfoXmlList>)";
    const std::string now = Engine::DateTime::NowUtc().FormatIso();
    for (int id = 1; id <= products; ++id) {
        for (int file = 0; file < kFiles; ++file) {
            const std::string name = fmt::format("{:04d}-{:02d}.dat", id, file);
            // One byte per file, which has to agree with the fileSize="1" written in the index
            // entry below.
            std::ofstream(folder / name) << 'x';
            // The server string must end in a slash, since the path follows it directly: product
            // 7, file 3 gives ID_0007/file-3.bin, stored as 0007-03.dat.
            index += fmt::format(
                R"(<CacheList url="{}ID_{:04d}/file-{}.bin" tag="ID_{:04d}" lastModifiedUtc="{}" lastAccessTimeUtc="{}" )"
                R"(creationTimeUtc="{}" ETag="&quot;e&quot;" fileSize="1" filePath="{}" cacheFolder="Products" />)",
                server, id, file, id, now, now, now, name);
        }
    }
    std::ofstream(folder / "Cache.xml") << index << "</DownloadItemCacheInfoXmlList>";
    fs::create_directories(persistent / "MorvanProduct");
    std::ofstream(persistent / "MorvanProduct/SavedProductList.xml") << Catalogue(products, true);
}

}  // namespace

int main() {
    const Testing::TempFolder folder;
    const Testing::RefusingPort offline;
    const std::string server = fmt::format("http://127.0.0.1:{}/", offline.Port());
    Bench::ProductScreen screen(folder / "app", server);

    const auto measure = [&](int products) {
        // Built outside the timed work, so that only parsing and reconciling are measured.
        const std::string text = Catalogue(products, false);
        return Bench::Fastest(
            [&] {
                auto& manager = screen.Manager();
                manager.mApplicationXml = VornTools::XmlTools::DeserializeString<MorvanProductApplication>(text);
                manager.ParseApplicationXml();
                const auto listed = manager.GetAvailableProductList();
                // The size is compared first, so back() is not reached on an empty list.
                if (static_cast<int>(listed.size()) != products || listed.back()->downloadRequired) {
                    throw std::runtime_error("The products did not come out up to date.");
                }
            },
            3, [&] { screen.Open(true, [&] { Downloaded(screen.Persistent(), server, products); }); });
    };
    const double small = measure(200);
    const double large = measure(2000);
    // Ten times the products should cost about ten times as much. Quadratic growth would show as
    // about 100, far beyond the 20 given here.
    Bench::Compare("catalogue: 2000 against 200 products", large, small, 20);
    return Bench::ExitStatus();
}
