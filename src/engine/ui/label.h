#pragma once

#include "engine/text/localisation.h"
#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_events.h"

namespace Engine {

/// Text in its rectangle: wrapped at spaces, aligned by one of nine places, in a font and a size. It reports the
/// width of its longest unbroken line as its preferred width, and the height that it takes at its present width as
/// its preferred height, so groups and fitters can size it. Lines are round(1.2 x size) apart. Text that would be
/// smaller on the screen than the UI pass's smallest text size is set at that size.
class Label : public Graphic, public LayoutSource {
public:
    static void Describe(TypeBuilder<Label>& type);

    const std::string& Text() const { return text; }
    void SetText(std::string value);

    Asset<Font> font;   ///< Roboto Regular when empty.
    int fontSize = 14;  ///< In canvas units.
    Alignment alignment = Alignment::UpperLeft;
    bool wrap = true;       ///< Breaks lines that do not fit the width; otherwise they run over.
    float lineSpacing = 0;  ///< Extra space between lines, in hundredths of the size.

    static constexpr int kBold = 1;
    static constexpr int kItalic = 2;
    /// kBold and kItalic, added together; a rich label's tags add to them.
    int FontStyle() const { return fontStyle; }
    void SetFontStyle(int flags);

    /// The text laid out as it is drawn.
    const TextLayout& Layout();

    void CalculateLayoutInput(int) override {}
    float MinSize(int) const override { return 0; }
    float PreferredSize(int axis) const override;
    float FlexibleSize(int) const override { return -1; }

protected:
    /// Each run carries its own colour, the label's unless a tag gives another.
    Color MeshTint() const override { return Colors::White; }
    void ColorChanged() override;
    void Populate(UiMesh& mesh) override;
    bool Outdated() const override;
    void OnEnable() override;
    void OnFieldsChanged() override;

    /// The runs that the text makes: one for a plain label.
    virtual std::vector<TextRun> Runs() const;
    /// Called when the text or its look changed.
    void TextChanged();

    std::string text;

private:
    TextLayout Measure(float width, float ppu) const;

    TextLayout laidOut;
    float laidWidth = -1;
    float laidScale = -1;
    float laidSmallest = 0;  ///< The smallest text size, in pixels, that it was laid out with.
    int layouts = 0;         ///< How many times it was laid out.
    int drawnLayout = -1;    ///< Which of those its mesh shows.
    bool laidStale = true;
    int fontStyle = 0;
};

/// A label whose text carries tags: <b>, <i>, <color=#RRGGBB> or a colour name, <size=20> or <size=150%>,
/// <font="Roboto-Medium">, and <link="id">, each closed by its </...>. A tag that it does not know stays as text.
/// A click on a link raises onLinkClicked with its id.
class RichLabel : public Label, public PointerClickHandler {
public:
    static void Describe(TypeBuilder<RichLabel>& type);

    DesignerEvent<std::string> onLinkClicked;
    void OnPointerClick(PointerEventData& data) override;

    /// The text without its tags.
    std::string PlainText() const;
    /// The id of the link under a point of the screen, or empty.
    std::string LinkAt(Vec2 screen, const Camera* camera = nullptr);

protected:
    std::vector<TextRun> Runs() const override;

private:
    mutable std::vector<std::string> links;
};

/// Values for the "{[NAME]}" marks of the terms that the labels of its object show, before the global ones.
/// Changing one shows those terms again.
class LabelParameters : public Behaviour, public ParameterSource {
public:
    static void Describe(TypeBuilder<LabelParameters>& type);

    void SetParameter(const std::string& name, const std::string& value);
    std::optional<std::string> Parameter(std::string_view name) const override;

private:
    std::map<std::string, std::string, std::less<>> values;
};

/// Keeps the label on its object showing a term of the localisation tables in the current language, with the
/// object's own parameters when it has LabelParameters.
class TermLabel : public Behaviour {
public:
    static void Describe(TypeBuilder<TermLabel>& type);

    const std::string& Term() const { return term; }
    void SetTerm(std::string value);
    void Refresh();

private:
    void OnEnable() override;
    void OnFieldsChanged() override { Refresh(); }
    std::string term;
};

}  // namespace Engine
