#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/data_asset.h"
#include "engine/render/components/texture.h"

namespace Engine {

/// A TrueType or OpenType font file of the content, such as "fonts/Roboto-Medium.ttf". Its name is the file's
/// name without the extension. Labels draw it at the size in pixels that they have on the screen, so that text is
/// sharp at every scale.
///
/// The fonts "fonts/Roboto-Regular.ttf", "-Medium", "-Bold", "-Italic", "-BoldItalic", "-Light" and
/// "fonts/MaterialIcons-Regular.ttf" are always there, from the system's font packages, unless the content has its own.
class Font : public DataAsset {
public:
    static void Describe(TypeBuilder<Font>& type);
    Font();
    ~Font() override;

    /// The font that labels use when they name none.
    static Asset<Font> Default();

    /// Replaces the font's data. Throws Error when it is no font.
    void SetData(std::string bytes);

    struct Face;
    Face& GetFace() const { return *face; }

private:
    std::unique_ptr<Face> face;
};

/// One glyph placed by the text layout, in pixels of the target, y up from the line's baseline.
struct PlacedGlyph {
    Vec2 min{0};  ///< The lower left corner of its picture.
    Vec2 size{0};
    Vec2 uvMin{0};  ///< In its atlas.
    Vec2 uvMax{0};
    Color color = Colors::White;
    int atlas = 0;   ///< Which of TextLayout::atlases.
    int source = 0;  ///< The byte of the text that it shows.
};

/// The style of a stretch of text.
struct TextStyle {
    const Font* font = nullptr;
    float size = 14;  ///< In units of the canvas.
    Color color = Colors::White;
    bool bold = false;
    bool italic = false;
    int link = -1;  ///< Into TextLayout::links.
};

/// A stretch of text in one style.
struct TextRun {
    std::string text;
    TextStyle style;
    int start = 0;  ///< Where it starts in the whole text.
};

/// The lines of a text wrapped into a width, with its glyphs placed: the plain result that labels draw.
struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    std::vector<Asset<Texture>> atlases;
    /// The bounding box of each link's glyphs, by link index, in the same units as the glyphs.
    std::vector<std::vector<Rect>> linkAreas;
    Vec2 size{0};  ///< The width of the longest line and the height of all lines, in canvas units.
    int lines = 0;
};

/// How text is set in a box.
struct TextSettings {
    float width = 0;  ///< Canvas units; 0 or less for no wrapping.
    bool wrap = true;
    float pixelsPerUnit = 1;    ///< How many pixels of the target one canvas unit covers.
    float horizontalAlign = 0;  ///< 0 left, 0.5 centre, 1 right.
    float lineSpacing = 0;      ///< Extra, in hundredths of the size.
    /// Pixels: text that would come out smaller is set at this size, and wraps and takes room at it. 0 for none.
    float smallestPixelSize = 0;
};

/// Sets runs of text: shapes them with HarfBuzz (ligatures, kerning, right-to-left), breaks them into lines at
/// spaces, and places their glyphs from atlases rendered by FreeType at the pixel size that they will have. The
/// lines are `round(1.2 x size)` apart; the first baseline sits one ascent below the top. Positions are in canvas
/// units with the origin at the top left of the box. A run smaller on the target than `smallestPixelSize` is set
/// at that size.
TextLayout SetText(std::span<const TextRun> runs, const TextSettings& settings);

/// The line pitch of a size, in the same units.
float LinePitch(float size);

}  // namespace Engine
