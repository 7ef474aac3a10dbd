// Makes the samples' tile pictures and packs their scenes, below the published samples folder:
//   sample-media <pack sources> <published samples> [<packaged data>]
// Each folder of the pack sources, such as "residence", holds "product.json" and the content of its pack:
//   {"id": 1, "colour": [r, g, b], "photo": "Residence/Photos/HD/1_Facade.jpg"}
// A tile is the photograph named below the packaged data folder, rendered from the sample's own building, when
// there is one; else "drawing" gives "plan" or "shopfront", an architect's sketch in the product's colour.

#include <array>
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

constexpr int kWidth = 512;
constexpr int kHeight = 320;

/// A tile to draw on, with the origin at the top left as a sketch is read.
class Sketch {
public:
    explicit Sketch(Engine::Pixel paper) : picture(kWidth, kHeight, Engine::Channels::Rgb, paper) {}

    void Fill(int x, int y, int width, int height, Engine::Pixel colour) {
        for (int row = std::max(0, y); row < std::min(kHeight, y + height); ++row) {
            for (int column = std::max(0, x); column < std::min(kWidth, x + width); ++column) {
                picture.At(column, kHeight - 1 - row) = colour;
            }
        }
    }
    /// The outline of a box, `weight` pixels thick, inside it.
    void Frame(int x, int y, int width, int height, int weight, Engine::Pixel colour) {
        Fill(x, y, width, weight, colour);
        Fill(x, y + height - weight, width, weight, colour);
        Fill(x, y, weight, height, colour);
        Fill(x + width - weight, y, weight, height, colour);
    }

    Engine::Picture picture;
};

Engine::Pixel Mix(Engine::Pixel a, Engine::Pixel b, double t) {
    const auto channel = [t](std::uint8_t from, std::uint8_t to) {
        return static_cast<std::uint8_t>(from + (to - from) * t + 0.5);
    };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), 255};
}

constexpr Engine::Pixel kPaper{244, 242, 237, 255};
constexpr Engine::Pixel kInk{52, 58, 64, 255};

/// An office floor in plan: an L of offices along the facades either side of a corridor, each room a tint of the
/// colour, a meeting room in the corner and the outline drawn heavier.
Engine::Picture PlanSketch(Engine::Pixel colour) {
    Sketch sketch(kPaper);
    const Engine::Pixel corridor{228, 226, 220, 255};
    const std::array<Engine::Pixel, 3> tints{Mix(colour, kPaper, 0.55), Mix(colour, kPaper, 0.72),
                                             Mix(colour, kPaper, 0.84)};
    int shade = 0;
    const auto room = [&](int x, int y, int width, int height) {
        sketch.Fill(x, y, width, height, tints[shade++ % tints.size()]);
        sketch.Frame(x, y, width + 2, height + 2, 2, kInk);
    };
    sketch.Fill(120, 40, 100, 240, corridor);
    sketch.Fill(120, 180, 280, 100, corridor);
    for (int y = 40; y < 180; y += 35) room(120, y, 48, 35);  // the west wing, both sides of its corridor
    for (int y = 40; y < 180; y += 35) room(184, y, 36, 35);
    room(120, 180, 48, 56);                                    // the meeting room in the corner
    for (int x = 220; x < 400; x += 45) room(x, 180, 45, 40);  // the south wing, along the court
    for (int x = 120; x < 400; x += 40) room(x, 236, 40, 44);  // and along the street
    const int w = 4;
    sketch.Fill(118, 38, 104, w, kInk);
    sketch.Fill(218, 38, w, 144, kInk);
    sketch.Fill(218, 178, 184, w, kInk);
    sketch.Fill(398, 178, w, 104, kInk);
    sketch.Fill(118, 278, 284, w, kInk);
    sketch.Fill(118, 38, w, 244, kInk);
    return std::move(sketch.picture);
}

/// A shop front: a plinth, tall glazing with its reflections, a door, an awning and the sign band.
Engine::Picture ShopfrontSketch(Engine::Pixel colour) {
    Sketch sketch(kPaper);
    const Engine::Pixel wall = Mix(colour, kPaper, 0.78);
    const Engine::Pixel glass{196, 214, 222, 255};
    const Engine::Pixel gleam{226, 236, 240, 255};
    sketch.Fill(56, 36, 400, 250, wall);
    sketch.Fill(56, 36, 400, 52, Mix(colour, kInk, 0.15));  // the sign band
    sketch.Fill(140, 56, 232, 12, kPaper);                  // its lettering, as a line
    for (int i = 0; i < 6; ++i) sketch.Fill(56 + i * 68, 96, 34, 22, i % 2 ? kPaper : colour);  // the awning
    sketch.Fill(56, 118, 400, 4, Mix(colour, kInk, 0.3));
    for (const int x : {80, 300}) {
        sketch.Fill(x, 138, 132, 120, glass);
        for (int step = 0; step < 40; ++step) sketch.Fill(x + 20 + step, 240 - step * 2, 10, 3, gleam);
        sketch.Frame(x, 138, 132, 120, 4, kInk);
    }
    sketch.Fill(228, 146, 56, 112, Mix(colour, kInk, 0.35));  // the door
    sketch.Fill(270, 200, 6, 14, kPaper);
    sketch.Fill(40, 258, 432, 6, kInk);  // the plinth
    sketch.Fill(24, 286, 464, 3, Mix(kInk, kPaper, 0.5));
    return std::move(sketch.picture);
}

/// The tile of a product: its photograph, cropped to the tile's proportions, or its sketch.
Engine::Picture Tile(const Engine::Json& described, const fs::path& packaged) {
    if (described.contains("photo") && !packaged.empty()) {
        const fs::path photo = packaged / described.at("photo").get<std::string>();
        const Engine::DecodedPicture decoded = Engine::DecodePicture(Engine::ReadFile(photo));
        if (!decoded) throw Engine::Error("{}: {}", photo.string(), decoded.error);
        Engine::Picture picture = decoded.picture;
        picture.SetChannels(Engine::Channels::Rgb);
        return picture.RescaledByAveraging(kWidth, kHeight);
    }
    const Engine::Json& c = described.at("colour");
    const Engine::Pixel colour{c.at(0).get<std::uint8_t>(), c.at(1).get<std::uint8_t>(), c.at(2).get<std::uint8_t>(),
                               255};
    return described.value("drawing", "plan") == "shopfront" ? ShopfrontSketch(colour) : PlanSketch(colour);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::cerr << "usage: morvane-sample-media <pack sources> <published samples> [<packaged data>]\n";
        return 2;
    }
    try {
        const fs::path sources = argv[1];
        const fs::path published = argv[2];
        const fs::path packaged = argc == 4 ? fs::path(argv[3]) : fs::path();
        for (const auto& entry : fs::directory_iterator(sources)) {
            if (!entry.is_directory()) continue;
            const fs::path product = entry.path() / "product.json";
            const Engine::Json described = Engine::ParseJson(Engine::ReadFile(product), product.string());
            const std::string folder = fmt::format("ID_{:04d}", described.at("id").get<int>());
            const std::string name = entry.path().filename().string();
            Engine::WriteFileAtomically(published / folder / "tile.png", Engine::EncodePng(Tile(described, packaged)));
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
