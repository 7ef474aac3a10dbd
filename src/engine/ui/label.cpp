/*
 * Lays text out into glyphs and turns them into textured quads for the canvas. Runs splits the
 * text into styled pieces, Measure lays them out, Layout caches the result and Populate draws it;
 * changes go through TextChanged or ColorChanged, which mark the cache stale. The rich variant
 * replaces only the splitting step: it parses tags and notes the links, which LinkAt later matches
 * with the areas of the layout. Translated labels sit beside a label and write into it, again
 * whenever the language or a parameter changes.
 */
#include "engine/ui/label.h"

#include "engine/core/maths/color.h"
#include "engine/ui/canvas.h"
#include "engine/text/localisation.h"

namespace Engine {

void Label::Describe(TypeBuilder<Label>& type) {
    type.Base<Graphic>()
        .Field("text", &Label::text, &Label::SetText)
        .Field("font", &Label::font)
        .Field("fontSize", &Label::fontSize)
        .Field("alignment", &Label::alignment)
        .Field("wrap", &Label::wrap)
        .Field("lineSpacing", &Label::lineSpacing)
        .Field("fontStyle", &Label::fontStyle, &Label::SetFontStyle)
        .Operation("SetText", &Label::SetText);
}

// An equal text costs nothing, so callers such as TermLabel::Refresh can set it freely without a
// new layout.
void Label::SetText(std::string value) {
    if (value == text) return;
    text = std::move(value);
    TextChanged();
}

void Label::SetFontStyle(int flags) {
    if (flags == fontStyle) return;
    fontStyle = flags;
    TextChanged();
}

// New text can change the label's size, so besides its own layout and mesh the surrounding layout
// is marked too. A label that is not active skips that last step; OnEnable calls this again and
// makes up for it.
void Label::TextChanged() {
    laidStale = true;
    SetVerticesDirty();
    if (auto* rect = Get<UiRect>(); rect && IsActiveAndEnabled()) MarkLayoutForRebuild(*rect);
}

void Label::OnEnable() {
    Graphic::OnEnable();
    TextChanged();
}

// Takes the place of the base version, which would just rebuild the mesh: a new font or size needs
// a new layout as well.
void Label::OnFieldsChanged() {
    TextChanged();
}

// The colour is part of each run and ends up in the glyphs, so the cached layout is out of date.
// The size of the text stays the same, so the surrounding layout is left alone.
void Label::ColorChanged() {
    laidStale = true;
    SetVerticesDirty();
}

// The whole text as one run, starting at byte 0 of the source.
std::vector<TextRun> Label::Runs() const {
    return {TextRun{text,
                    TextStyle{.font = font.Get(),
                              .size = static_cast<float>(fontSize),
                              .color = color,
                              .bold = (fontStyle & kBold) != 0,
                              .italic = (fontStyle & kItalic) != 0},
                    0}};
}

namespace {
// Without a runtime there is no pass to ask; 0 lets text be measured all the same.
float SmallestTextPixels() {
    return Runtime::Exists() ? Service<UiPass>().SmallestTextPixels() : 0;
}
}  // namespace

TextLayout Label::Measure(float width, float ppu) const {
    const auto runs = Runs();
    // Alignments are numbered row by row, three to a row: the remainder gives the column and, in
    // Populate, the quotient gives the row. Alignment 5 has column 2, so 1 here, and row 1, so 0.5
    // there. The order of the enumeration must keep to this.
    const float column = static_cast<float>(static_cast<int>(alignment) % 3) / 2;
    // The namespace is needed: inside the class, plain SetText would find the member function.
    return Engine::SetText(runs,
                           TextSettings{.width = width,
                                        .wrap = wrap,
                                        .pixelsPerUnit = ppu,
                                        .horizontalAlign = column,
                                        .lineSpacing = lineSpacing,
                                        .smallestPixelSize = SmallestTextPixels()});
}

const TextLayout& Label::Layout() {
    const float width = Rectangle().Size().x;
    const float ppu = PixelsPerUnit();
    const float smallest = SmallestTextPixels();
    // The layout depends on the width, the scale and the smallest text size, none of which
    // announces a change, so each is compared with the value of the last layout. The height is
    // left out, as it merely moves the finished block in Populate. `layouts` counts the runs, so
    // that Outdated can tell a newer layout from the one drawn.
    if (laidStale || width != laidWidth || ppu != laidScale || smallest != laidSmallest) {
        laidOut = Measure(width, ppu);
        laidWidth = width;
        laidScale = ppu;
        laidSmallest = smallest;
        laidStale = false;
        ++layouts;
    }
    return laidOut;
}

// The compared values are set by Layout and Populate, so building the mesh brings them level again
// and the answer turns false.
bool Label::Outdated() const {
    // Laid out again for the layout's sake, at a new scale, the text is drawn again too.
    return PixelsPerUnit() != laidScale || SmallestTextPixels() != laidSmallest || drawnLayout != layouts;
}

// The width is measured apart, with 0 for the column instead of the rectangle's width, and leaves
// the cached layout untouched. The height comes from the layout at the present width, so the width
// has to be settled before the height is asked for. Layout fills the cache, hence the cast.
float Label::PreferredSize(int axis) const {
    auto* self = const_cast<Label*>(this);
    if (axis == 0) return Measure(0, PixelsPerUnit()).size.x;
    return self->Layout().size.y;
}

void Label::Populate(UiMesh& mesh) {
    const TextLayout& laid = Layout();
    // Read after Layout, which may just have raised the counter; taken earlier, the mesh would
    // count as out of date at once.
    drawnLayout = layouts;
    const Rect area = Rectangle().LocalRect();
    const float row = static_cast<float>(static_cast<int>(alignment) / 3) / 2;
    // The block of lines stands at the top, middle or bottom of the rectangle.
    const Vec2 origin(area.x, area.YMax() - (area.height - laid.size.y) * row);
    // Used as a divisor below, so a scale of 0 is replaced by 1.
    const float ppu = laidScale > 0 ? laidScale : 1;
    // No glyph has atlas -1, so the first glyph always opens an entry.
    int atlas = -1;
    for (const PlacedGlyph& glyph : laid.glyphs) {
        // An entry is added whenever the atlas differs from that of the glyph before, with the
        // number of indices so far as its first index; it must go in before the quad. Glyphs from
        // atlases 0, 0, 1, 0 give three entries.
        if (glyph.atlas != atlas) {
            atlas = glyph.atlas;
            mesh.textures.emplace_back(static_cast<std::uint32_t>(mesh.indices.size()),
                                       laid.atlases[static_cast<std::size_t>(atlas)].Get());
        }
        // Glyphs start on whole pixels of the screen, so that they stay sharp.
        Vec2 at = origin + glyph.min;
        // At 2 pixels per unit, 10.3 becomes 20.6, rounds to 21 and comes back as 10.5.
        at = glm::round(at * ppu) / ppu;
        mesh.AddQuad(Rect::FromMinSize(at, glyph.size), glyph.color, Rect::FromMinMax(glyph.uvMin, glyph.uvMax));
    }
}

// Rich text

void RichLabel::Describe(TypeBuilder<RichLabel>& type) {
    type.Base<Label>().Field("onLinkClicked", &RichLabel::onLinkClicked).Property("plainText", &RichLabel::PlainText);
}

namespace {

// Strips one pair of matching quotes. A lone quote, or two of different kinds, stays in the value.
std::string Unquoted(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return std::string(value);
}

std::optional<Color> ColorOfTag(std::string_view value) {
    return ParseHtmlColor(Unquoted(value));
}

}  // namespace

// Reads the tags in one pass with a stack of styles: the label's own at the bottom and one more
// for each open tag, whose names are in `open`. "a<b>c</b>d" gives "a" from byte 0, a bold "c"
// from 4 and "d" from 9. Tags that are unknown, have a bad value or close out of order are shown
// as plain text.
std::vector<TextRun> RichLabel::Runs() const {
    std::vector<TextRun> runs;
    // The list is rebuilt on each parse; otherwise links would pile up and no longer match the
    // numbers in the styles.
    links.clear();
    std::vector<TextStyle> styles{TextStyle{.font = font.Get(),
                                            .size = static_cast<float>(fontSize),
                                            .color = color,
                                            .bold = (FontStyle() & kBold) != 0,
                                            .italic = (FontStyle() & kItalic) != 0}};
    std::vector<std::string> open;
    std::vector<Asset<Font>> fonts;
    std::string current;
    int start = 0;
    // Ends the run so far in the style on top of the stack, so it must be called before that stack
    // changes. Empty runs are left out, as between two adjacent tags. `position` is the source
    // byte where the next run starts.
    auto flush = [&](int position) {
        if (!current.empty()) runs.push_back({std::move(current), styles.back(), start});
        current.clear();
        start = position;
    };
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            // A "<" with no ">" after it, as in "1 < 2", is ordinary text.
            const std::size_t close = text.find('>', i);
            if (close != std::string::npos) {
                const std::string_view tag = std::string_view(text).substr(i + 1, close - i - 1);
                const bool ending = !tag.empty() && tag[0] == '/';
                const std::string_view body = ending ? tag.substr(1) : tag;
                const std::size_t equals = body.find('=');
                const std::string name(body.substr(0, equals));
                const std::string_view value =
                    equals == std::string_view::npos ? std::string_view() : body.substr(equals + 1);
                std::optional<TextStyle> next;
                if (!ending) {
                    TextStyle style = styles.back();
                    if (name == "b") {
                        style.bold = true;
                        next = style;
                    } else if (name == "i") {
                        style.italic = true;
                        next = style;
                    } else if (name == "color" && ColorOfTag(value)) {
                        const Color tagged = *ColorOfTag(value);
                        // The label's own alpha still counts: a tag of alpha 0.5 in a label of
                        // alpha 0.5 is drawn at 0.25, so fading the label's colour fades tagged
                        // text too.
                        style.color = tagged.WithAlpha(tagged.a * color.a);
                        next = style;
                    } else if (name == "size" && !value.empty()) {
                        const std::string amount = Unquoted(value);
                        const float number = std::strtof(amount.c_str(), nullptr);
                        // A percentage refers to the label's font size, not to the enclosing
                        // tag's: with size 20, "150%" is 30 at any depth. Text that is no number
                        // reads as 0 and fails the next test.
                        style.size = amount.ends_with('%') ? styles.front().size * number / 100 : number;
                        if (style.size > 0) next = style;
                    } else if (name == "font" && !value.empty()) {
                        std::string fontName = Unquoted(value);
                        // Names may carry a suffix of the distance-field fonts of other tools; the face is the same.
                        for (const char* suffix : {" SDF", "SDF"}) {
                            // The longer suffix is tried first, so that its space goes with it.
                            if (auto at = fontName.find(suffix); at != std::string::npos)
                                fontName.erase(at, std::strlen(suffix));
                        }
                        if (auto found = FindAsset<Font>("fonts/" + fontName + ".ttf")) {
                            fonts.push_back(found);
                            style.font = found.Get();
                            next = style;
                        }
                    } else if (name == "link") {
                        // The number is the link's place in `links`, so it must be taken before
                        // the push; LinkAt finds the target by the same number.
                        style.link = static_cast<int>(links.size());
                        links.push_back(Unquoted(value));
                        next = style;
                    }
                    if (next) {
                        // Text before the tag still belongs to the old style, hence the flush
                        // ahead of the push.
                        flush(static_cast<int>(close + 1));
                        styles.push_back(*next);
                        open.push_back(name);
                        i = close + 1;
                        continue;
                    }
                } else if (!open.empty() && open.back() == name) {
                    // Reached when the name matches the innermost open tag. In "<b><i>x</b>" the
                    // "</b>" does not, and is shown as text.
                    flush(static_cast<int>(close + 1));
                    styles.pop_back();
                    open.pop_back();
                    i = close + 1;
                    continue;
                }
            }
        }
        if (current.empty()) start = static_cast<int>(i);
        // Copying byte by byte keeps UTF-8 whole, since "<" and ">" never occur inside a longer
        // character.
        current += text[i];
        ++i;
    }
    flush(static_cast<int>(text.size()));
    // The fonts named by tags stay loaded while the label shows them.
    static std::vector<Asset<Font>> held;
    // Styles hold plain pointers to their fonts, and `fonts` ends with this function, so the
    // assets are kept here. Each goes in once, however often the text is parsed.
    for (auto& f : fonts) {
        if (std::ranges::find(held, f) == held.end()) held.push_back(f);
    }
    return runs;
}

std::string RichLabel::PlainText() const {
    std::string plain;
    for (const TextRun& run : Runs()) plain += run.text;
    return plain;
}

// The target of the link under a point of the screen, or an empty string. Layout comes before
// `links` is read, since a new layout parses the text again and refills that list.
std::string RichLabel::LinkAt(Vec2 screen, const Camera* camera) {
    const auto local = Rectangle().ScreenToLocal(screen, camera);
    if (!local) return {};
    const TextLayout& laid = Layout();
    const Rect area = Rectangle().LocalRect();
    const float row = static_cast<float>(static_cast<int>(alignment) / 3) / 2;
    // The same origin as in Populate; the two must change together, or links would answer beside
    // their text.
    const Vec2 origin(area.x, area.YMax() - (area.height - laid.size.y) * row);
    for (std::size_t link = 0; link < laid.linkAreas.size() && link < links.size(); ++link) {
        // A link can have several boxes, as when it runs over a line break.
        for (const Rect& box : laid.linkAreas[link]) {
            if (Rect::FromMinSize(origin + box.Min(), box.Size()).Contains(*local)) return links[link];
        }
    }
    return {};
}

void RichLabel::OnPointerClick(PointerEventData& data) {
    // The end of a drag is not taken for a click on a link.
    if (data.button != 0 || data.dragging) return;
    if (std::string link = LinkAt(data.position, data.camera.Get()); !link.empty()) onLinkClicked.Raise(link);
}

// Terms

void TermLabel::Describe(TypeBuilder<TermLabel>& type) {
    type.Field("term", &TermLabel::term, &TermLabel::SetTerm).Operation("Refresh", &TermLabel::Refresh);
}

// Refreshes even for the same term, so setting it again also fetches the translation anew.
void TermLabel::SetTerm(std::string value) {
    term = std::move(value);
    Refresh();
}

void TermLabel::Refresh() {
    // A term set while the label is off is not lost: OnEnable refreshes.
    if (!IsActiveAndEnabled()) return;
    TermOptions options;
    // Parameters on the same object are handed over for use in the translation.
    options.local = Get<LabelParameters>();
    if (auto* label = Get<Label>()) label->SetText(Service<Localisation>().Translate(term, options));
}

void LabelParameters::Describe(TypeBuilder<LabelParameters>& type) {
    type.Field("values", &LabelParameters::values);
}

// The value is stored first, because the refreshed labels read it back through this component. An
// existing value of that name is replaced.
void LabelParameters::SetParameter(const std::string& name, const std::string& value) {
    values[name] = value;
    for (TermLabel* label : Owner().GetAll<TermLabel>()) label->Refresh();
}

// An unset name gives no value, which callers can tell from one set to an empty string.
std::optional<std::string> LabelParameters::Parameter(std::string_view name) const {
    const auto found = values.find(name);
    if (found == values.end()) return std::nullopt;
    return found->second;
}

void TermLabel::OnEnable() {
    // The subscription lasts only while the label is enabled, as the handler holds a bare `this`.
    // The refresh after it catches up with a language changed in the meantime.
    WhileEnabled(Service<Localisation>().onLanguageChanged.Subscribe([this] { Refresh(); }));
    Refresh();
}

ENGINE_REGISTER(Label, RichLabel, LabelParameters, TermLabel);

}  // namespace Engine
