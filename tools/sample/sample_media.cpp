// Makes the samples' tile pictures and packs their scenes, below the published samples folder:
//   sample-media <pack sources> <published samples>
// Each folder of the pack sources, such as "residence", holds "product.json" ({"id": 1, "colour": [r, g, b]})
// and the content of its pack.

#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "engine/core/assets/content.h"
#include "engine/core/error.h"
#include "engine/core/files.h"
#include "engine/core/json.h"
#include "engine/io/picture.h"
#include "engine/io/picture_codecs.h"

namespace fs = std::filesystem;

namespace {

/// A soft vertical gradient of the product's colour with a lighter band: enough to tell the tiles apart.
Engine::Picture Tile(const Engine::Json& colour) {
    const int width = 512;
    const int height = 320;
    Engine::Picture picture(width, height, Engine::Channels::Rgb, {0, 0, 0});
    for (int y = 0; y < height; ++y) {
        const double shade = 0.75 + 0.25 * y / height;
        const bool band = y > height * 0.62 && y < height * 0.7;
        for (int x = 0; x < width; ++x) {
            std::array<int, 3> value{};
            for (int c = 0; c < 3; ++c) {
                const double base = colour.at(c).get<double>() * shade;
                value[c] = static_cast<int>(band ? 255 - (255 - base) * 0.4 : base);
            }
            picture.At(x, y) = {static_cast<std::uint8_t>(value[0]), static_cast<std::uint8_t>(value[1]),
                                static_cast<std::uint8_t>(value[2])};
        }
    }
    return picture;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: morvane-sample-media <pack sources> <published samples>\n";
        return 2;
    }
    try {
        const fs::path sources = argv[1];
        const fs::path published = argv[2];
        for (const auto& entry : fs::directory_iterator(sources)) {
            if (!entry.is_directory()) continue;
            const fs::path product = entry.path() / "product.json";
            const Engine::Json described = Engine::ParseJson(Engine::ReadFile(product), product.string());
            const std::string folder = fmt::format("ID_{:04d}", described.at("id").get<int>());
            const std::string name = entry.path().filename().string();
            Engine::WriteFileAtomically(published / folder / "tile.png",
                                        Engine::EncodePng(Tile(described.at("colour"))));
            fs::create_directories(published / folder / "Linux");
            // The pack holds the scenes and data only, not the description of the product.
            const fs::path staging = published / ".staging" / name;
            fs::remove_all(staging);
            fs::create_directories(staging);
            fs::copy(entry.path(), staging, fs::copy_options::recursive);
            fs::remove(staging / "product.json");
            Engine::WritePack(staging, published / folder / "Linux" / (name + ".pack"));
        }
        fs::remove_all(published / ".staging");
    } catch (const std::exception& failure) {
        std::cerr << failure.what() << "\n";
        return 1;
    }
    return 0;
}
