#include "engine/ui/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/text/bidi.h"

namespace Engine {

namespace {

constexpr int kAtlasSize = 1024;
constexpr int kGlyphGap = 1;  ///< Empty pixels around each glyph, so that filtering never reads a neighbour.
/// The largest size in pixels that glyphs are drawn at; text larger on the screen is magnified. Even the widest
/// glyphs of a font stay well inside an atlas at this size.
constexpr float kLargestPixelSize = 256;

struct FreeType {
    FT_Library library = nullptr;
    FreeType() {
        if (FT_Init_FreeType(&library) != 0) throw Error("FreeType could not be started.");
    }
    ~FreeType() { FT_Done_FreeType(library); }
};

FT_Library Library() {
    static FreeType freeType;
    return freeType.library;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Error("the font {} cannot be read.", path.string());
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace

/// A font file opened by FreeType and HarfBuzz, and the pictures of the glyphs drawn so far.
struct Font::Face {
    struct Glyph {
        Vec2 bearing{0};  ///< From the pen to the picture's lower left corner, in pixels.
        Vec2 size{0};
        Vec2 uvMin{0};
        Vec2 uvMax{0};
        int atlas = 0;
    };

    std::string bytes;
    FT_Face ft = nullptr;
    hb_font_t* hb = nullptr;
    int pixelSize = 0;
    std::unordered_map<std::uint64_t, Glyph> glyphs;  ///< By pixel size and glyph index.
    std::vector<Asset<Texture>> atlases;
    IVec2 shelf{0};  ///< Where the next glyph goes on the current shelf.
    int shelfHeight = 0;

    explicit Face(std::string data) : bytes(std::move(data)) {
        if (FT_New_Memory_Face(Library(), reinterpret_cast<const FT_Byte*>(bytes.data()),
                               static_cast<FT_Long>(bytes.size()), 0, &ft) != 0) {
            throw Error("the data is no font that FreeType reads.");
        }
        UseSize(16);
        hb = hb_ft_font_create_referenced(ft);
    }
    ~Face() {
        if (hb) hb_font_destroy(hb);
        FT_Done_Face(ft);
    }

    void UseSize(int pixels) {
        if (pixels == pixelSize) return;
        pixelSize = pixels;
        FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(pixels));
        if (hb) hb_ft_font_changed(hb);
    }

    float Ascent() const { return static_cast<float>(ft->size->metrics.ascender) / 64.0f; }

    const Glyph& Get(unsigned index) {
        const std::uint64_t key = (static_cast<std::uint64_t>(pixelSize) << 32) | index;
        if (auto found = glyphs.find(key); found != glyphs.end()) return found->second;
        Glyph glyph;
        if (FT_Load_Glyph(ft, index, FT_LOAD_TARGET_LIGHT) == 0 &&
            FT_Render_Glyph(ft->glyph, FT_RENDER_MODE_LIGHT) == 0) {
            const FT_Bitmap& bitmap = ft->glyph->bitmap;
            const IVec2 size(static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows));
            // A glyph larger than an atlas has no room anywhere: it stays blank rather than being written past it.
            const bool fits = size.x + 2 * kGlyphGap <= kAtlasSize && size.y + 2 * kGlyphGap <= kAtlasSize;
            if (!fits)
                Log::Warning("A glyph of {}x{} pixels is larger than a glyph atlas; it is left blank.", size.x, size.y);
            if (fits && size.x > 0 && size.y > 0) {
                const IVec2 at = Place(size);
                Picture& picture = atlases.back()->EditPixels();
                for (int row = 0; row < size.y; ++row) {
                    // FreeType's rows run downwards, the picture's upwards.
                    const unsigned char* source = bitmap.buffer + row * bitmap.pitch;
                    for (int column = 0; column < size.x; ++column) {
                        picture.At(at.x + column, at.y + size.y - 1 - row) = Pixel{255, 255, 255, source[column]};
                    }
                }
                glyph.bearing = Vec2(ft->glyph->bitmap_left, ft->glyph->bitmap_top - size.y);
                glyph.size = Vec2(size);
                glyph.uvMin = Vec2(at) / static_cast<float>(kAtlasSize);
                glyph.uvMax = Vec2(at + size) / static_cast<float>(kAtlasSize);
                glyph.atlas = static_cast<int>(atlases.size()) - 1;
            }
        }
        return glyphs.emplace(key, glyph).first->second;
    }

    /// Finds room for a glyph picture, on a new atlas when the last one is full.
    IVec2 Place(IVec2 size) {
        if (atlases.empty() || shelf.x + size.x + kGlyphGap > kAtlasSize) {
            shelf = IVec2(kGlyphGap, shelf.y + shelfHeight + kGlyphGap);
            shelfHeight = 0;
        }
        if (atlases.empty() || shelf.y + size.y + kGlyphGap > kAtlasSize) {
            auto atlas = MakeAsset<Texture>("Glyphs");
            atlas->mipmaps = false;
            atlas->filter = TextureFilter::Bilinear;
            atlas->wrap = TextureWrap::Clamp;
            atlas->SetPixels(Picture(kAtlasSize, kAtlasSize, Channels::Rgba, Pixel{255, 255, 255, 0}));
            atlases.push_back(std::move(atlas));
            shelf = IVec2(kGlyphGap);
            shelfHeight = 0;
        }
        const IVec2 at = shelf;
        shelf.x += size.x + kGlyphGap;
        shelfHeight = std::max(shelfHeight, size.y);
        return at;
    }
};

void Font::Describe(TypeBuilder<Font>&) {}

Font::Font() = default;
Font::~Font() = default;

void Font::SetData(std::string bytes) {
    face = std::make_unique<Face>(std::move(bytes));
}

namespace {

FinishAsset DecodeFont(AssetFile file) {
    auto face = std::make_shared<std::string>(std::move(file.bytes));
    return [face]() -> Asset<DataAsset> {
        auto font = MakeAsset<Font>();
        font->SetData(std::move(*face));
        return font;
    };
}

const bool loads = AddAssetLoader<Font>({".ttf", ".otf"}, &DecodeFont);

bool AddSystemFont(const char* folder, std::string name) {
    return AddBuiltInAsset("fonts/" + name, [folder, name]() -> Asset<DataAsset> {
        auto font = MakeAsset<Font>(std::filesystem::path(name).stem().string());
        font->SetData(ReadFile(std::filesystem::path(folder) / name));
        return font;
    });
}

const bool systemFonts = [] {
    for (const char* style : {"Regular", "Medium", "Bold", "Italic", "BoldItalic", "Light", "MediumItalic"}) {
        AddSystemFont(MORVANE_ROBOTO_DIR, fmt::format("Roboto-{}.ttf", style));
    }
    return AddSystemFont(MORVANE_ICON_FONT_DIR, "MaterialIcons-Regular.ttf");
}();

/// The bold or italic face of the font's family, named as "Family-Style"; the font itself when there is none.
const Font* Variant(const Font* font, bool bold, bool italic) {
    if (!font || (!bold && !italic)) return font;
    const std::string& name = font->Name();
    const std::string family = name.substr(0, name.find('-'));
    const std::string style = std::string(bold ? "Bold" : "") + (italic ? "Italic" : "");
    std::string folder = font->Path();
    folder = folder.substr(0, folder.rfind('/') + 1);
    if (auto found = FindAsset<Font>(folder + family + "-" + style + ".ttf")) {
        static std::vector<Asset<Font>> kept;  // Variants stay loaded once used.
        if (std::ranges::find(kept, found) == kept.end()) kept.push_back(found);
        return found.Get();
    }
    return font;
}

struct ShapedGlyph {
    unsigned index = 0;
    float advance = 0;  ///< Pixels.
    Vec2 offset{0};
    int source = 0;
    int run = 0;
    bool space = false;
    int level = 0;  ///< Of the bidirectional algorithm: odd reads from right to left.
};

}  // namespace

Asset<Font> Font::Default() {
    static Asset<Font> font;
    if (!font || !font->IsAlive()) font = LoadAsset<Font>("fonts/Roboto-Regular.ttf");
    return font;
}

float LinePitch(float size) {
    return std::round(1.2f * size);
}

TextLayout SetText(std::span<const TextRun> given, const TextSettings& settings) {
    TextLayout layout;
    float ppu = settings.pixelsPerUnit > 0 && std::isfinite(settings.pixelsPerUnit) ? settings.pixelsPerUnit : 1;
    // Text too small to read on this target is raised to the smallest size, before anything is measured.
    std::vector<TextRun> raised;
    if (settings.smallestPixelSize > 0) {
        const float smallest = settings.smallestPixelSize / ppu;
        for (const TextRun& run : given) {
            if (run.style.size >= smallest) continue;
            if (raised.empty()) raised.assign(given.begin(), given.end());
            raised[static_cast<std::size_t>(&run - given.data())].style.size = smallest;
        }
    }
    const std::span<const TextRun> runs = raised.empty() ? given : std::span<const TextRun>(raised);
    float largest = 0;
    for (const TextRun& run : runs) largest = std::max(largest, run.style.size);
    if (largest * ppu > kLargestPixelSize) ppu = kLargestPixelSize / largest;
    const Asset<Font> fallback = Font::Default();
    std::vector<const Font*> fonts;
    std::vector<ShapedGlyph> shaped;
    std::vector<int> breaks;  ///< Forced: before these glyphs.

    hb_buffer_t* buffer = hb_buffer_create();
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const TextRun& run = runs[r];
        const Font* font = Variant(run.style.font ? run.style.font : fallback.Get(), run.style.bold, run.style.italic);
        fonts.push_back(font);
        Font::Face& face = font->GetFace();
        face.UseSize(std::max(1, static_cast<int>(std::lround(run.style.size * ppu))));
        std::size_t begin = 0;
        while (begin <= run.text.size()) {
            std::size_t end = run.text.find('\n', begin);
            if (end == std::string::npos) end = run.text.size();
            // Each stretch that reads one way is shaped in its own direction.
            for (const BidiRun& way : BidiRuns(std::string_view(run.text).substr(begin, end - begin))) {
                const std::size_t from = begin + way.start;
                const auto length = static_cast<int>(way.end - way.start);
                hb_buffer_clear_contents(buffer);
                hb_buffer_add_utf8(buffer, run.text.data() + from, length, 0, length);
                hb_buffer_set_direction(buffer, way.RightToLeft() ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
                hb_buffer_guess_segment_properties(buffer);
                hb_shape(face.hb, buffer, nullptr, 0);
                unsigned count = 0;
                const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
                const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
                const std::size_t first = shaped.size();
                for (unsigned i = 0; i < count; ++i) {
                    ShapedGlyph glyph;
                    glyph.index = infos[i].codepoint;
                    glyph.advance = static_cast<float>(positions[i].x_advance) / 64.0f;
                    glyph.offset = Vec2(positions[i].x_offset, positions[i].y_offset) / 64.0f;
                    glyph.source = run.start + static_cast<int>(from + infos[i].cluster);
                    glyph.run = static_cast<int>(r);
                    glyph.space = run.text[from + infos[i].cluster] == ' ';
                    glyph.level = way.level;
                    shaped.push_back(glyph);
                }
                // Line breaking works in the order of the text.
                if (way.RightToLeft()) std::reverse(shaped.begin() + static_cast<std::ptrdiff_t>(first), shaped.end());
            }
            if (end == run.text.size()) break;
            breaks.push_back(static_cast<int>(shaped.size()));
            begin = end + 1;
        }
    }
    hb_buffer_destroy(buffer);

    // Lines, as ranges of glyphs.
    const float room = settings.wrap && settings.width > 0 ? settings.width * ppu : std::numeric_limits<float>::max();
    std::vector<std::pair<int, int>> lines;
    int start = 0;
    int lastSpace = -1;
    float width = 0;
    std::size_t nextBreak = 0;
    for (int i = 0; i <= static_cast<int>(shaped.size()); ++i) {
        const bool forced = nextBreak < breaks.size() && breaks[nextBreak] == i;
        if (i == static_cast<int>(shaped.size()) || forced) {
            lines.emplace_back(start, i);
            while (nextBreak < breaks.size() && breaks[nextBreak] == i) {
                ++nextBreak;
                if (nextBreak < breaks.size() && breaks[nextBreak] == i) lines.emplace_back(i, i);
            }
            start = i;
            lastSpace = -1;
            width = 0;
            if (i == static_cast<int>(shaped.size())) break;
        }
        const ShapedGlyph& glyph = shaped[static_cast<std::size_t>(i)];
        if (width + glyph.advance > room && !glyph.space && i > start) {
            const int cut = lastSpace >= start ? lastSpace + 1 : i;
            lines.emplace_back(start, cut);
            start = cut;
            lastSpace = -1;
            width = 0;
            for (int j = start; j < i; ++j) width += shaped[static_cast<std::size_t>(j)].advance;
        }
        if (glyph.space) lastSpace = i;
        width += glyph.advance;
    }
    if (shaped.empty() && lines.empty()) lines.emplace_back(0, 0);

    // Place the lines.
    std::vector<float> lineWidths;
    for (auto [from, to] : lines) {
        float w = 0;
        int end = to;
        while (end > from && shaped[static_cast<std::size_t>(end - 1)].space) --end;  // Trailing spaces take no room.
        for (int i = from; i < end; ++i) w += shaped[static_cast<std::size_t>(i)].advance;
        lineWidths.push_back(w);
    }
    const float widest = lineWidths.empty() ? 0 : *std::ranges::max_element(lineWidths);
    const float box = settings.width > 0 ? settings.width * ppu : widest;
    float top = 0;  // Pixels below the top of the box.
    const float baseSize = runs.empty() ? 14 : runs.front().style.size;
    std::vector<std::pair<const Font::Face*, int>> atlasOwners;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        auto [from, to] = lines[l];
        float size = from < to ? 0 : baseSize;
        float ascent = 0;
        for (int i = from; i < to; ++i)
            size = std::max(size, runs[static_cast<std::size_t>(shaped[static_cast<std::size_t>(i)].run)].style.size);
        const float pitch = LinePitch(size) * (1 + settings.lineSpacing / 100) * ppu;
        for (int i = from; i < to; ++i) {
            const auto r = static_cast<std::size_t>(shaped[static_cast<std::size_t>(i)].run);
            Font::Face& face = fonts[r]->GetFace();
            face.UseSize(std::max(1, static_cast<int>(std::lround(runs[r].style.size * ppu))));
            ascent = std::max(ascent, face.Ascent());
        }
        if (from == to) ascent = size * ppu * 0.93f;
        // Leading is shared above and below the glyphs, so that one line sits in the middle of its pitch.
        const float baseline = std::round(top + (pitch - size * ppu * 1.17f) / 2 + ascent);
        // Visual order: stretches that read from right to left are turned round, nested ones again.
        std::vector<int> levels;
        for (int i = from; i < to; ++i) levels.push_back(shaped[static_cast<std::size_t>(i)].level);
        std::vector<int> order = VisualOrder(levels);
        for (int& i : order) i += from;
        float pen = std::round((box - lineWidths[l]) * settings.horizontalAlign);
        for (int i : order) {
            const ShapedGlyph& glyph = shaped[static_cast<std::size_t>(i)];
            const TextRun& run = runs[static_cast<std::size_t>(glyph.run)];
            Font::Face& face = fonts[static_cast<std::size_t>(glyph.run)]->GetFace();
            face.UseSize(std::max(1, static_cast<int>(std::lround(run.style.size * ppu))));
            const Font::Face::Glyph& picture = face.Get(glyph.index);
            if (picture.size.x > 0) {
                auto owner = std::ranges::find_if(
                    atlasOwners, [&](const auto& o) { return o.first == &face && o.second == picture.atlas; });
                int atlas = static_cast<int>(owner - atlasOwners.begin());
                if (owner == atlasOwners.end()) {
                    atlasOwners.emplace_back(&face, picture.atlas);
                    layout.atlases.push_back(face.atlases[static_cast<std::size_t>(picture.atlas)]);
                }
                PlacedGlyph placed;
                const Vec2 origin(std::round(pen + glyph.offset.x), -baseline + std::round(glyph.offset.y));
                placed.min = (origin + picture.bearing) / ppu;
                placed.size = picture.size / ppu;
                placed.uvMin = picture.uvMin;
                placed.uvMax = picture.uvMax;
                placed.color = run.style.color;
                placed.atlas = atlas;
                placed.source = glyph.source;
                layout.glyphs.push_back(placed);
            }
            if (run.style.link >= 0) {
                if (layout.linkAreas.size() <= static_cast<std::size_t>(run.style.link))
                    layout.linkAreas.resize(static_cast<std::size_t>(run.style.link) + 1);
                layout.linkAreas[static_cast<std::size_t>(run.style.link)].push_back(
                    Rect{pen / ppu, (-top - pitch) / ppu, glyph.advance / ppu, pitch / ppu});
            }
            pen += glyph.advance;
        }
        top += pitch;
    }
    layout.lines = static_cast<int>(lines.size());
    layout.size = Vec2(widest, top) / ppu;
    return layout;
}

ENGINE_REGISTER(Font);

}  // namespace Engine
