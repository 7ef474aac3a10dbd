#pragma once

#include <vector>

#include "engine/render/components/material.h"
#include "engine/render/components/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"

namespace Engine {

/// A corner of a UI mesh, in the graphic's own space (origin at its pivot, in canvas units).
struct UiVertex {
    Vec3 position{0};
    Color color = Colors::White;
    Vec2 uv{0};
};

/// The triangles of one graphic, before its canvas batches them. Triangles run either way round.
struct UiMesh {
    std::vector<UiVertex> vertices;
    std::vector<std::uint32_t> indices;
    /// Where another texture starts, by first index, for graphics that draw with several (a label with two
    /// fonts). Empty: all of it is drawn with the graphic's MainTexture.
    std::vector<std::pair<std::uint32_t, Texture*>> textures;
    /// The vertex colours are the whole colour, as when an effect paints a gradient over the graphic: the canvas then
    /// leaves out the graphic's own colour and applies only its tint.
    bool replacesColor = false;

    void Clear() {
        vertices.clear();
        indices.clear();
        textures.clear();
        replacesColor = false;
    }
    std::uint32_t Add(Vec2 position, Color color, Vec2 uv = {0, 0});
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    /// A rectangle with its texture coordinates.
    void AddQuad(Rect area, Color color, Rect uv = {0, 0, 1, 1});
};

/// A change to the mesh of the graphic on the same object, such as a gradient or a bend. Effects run in the order
/// of the object's components, each on what the one before left.
class MeshEffect : public Behaviour {
public:
    virtual void ModifyMesh(UiMesh& mesh) = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFieldsChanged() override;
};

/// Anything that a canvas draws: the base of images, shapes and labels. It builds a mesh of its own when asked
/// (Populate), lets the mesh effects on its object change it, and draws it in its colour times its tint. The tint
/// is what controls change to show their state, so that the colour stays the designer's.
class Graphic : public Behaviour {
public:
    static void Describe(TypeBuilder<Graphic>& type);

    Color GetColor() const { return color; }
    void SetColor(Color value);
    /// Receives pointers; the pointer events only hit graphics that do.
    bool raycastTarget = true;
    /// Drawn through this material instead of the canvas's own; its "_MainTex" is the graphic's texture.
    Asset<Material> material;

    Color Tint() const { return tint; }
    /// What the canvas multiplies the mesh's own colours by, besides the tint: the colour, unless the mesh carries
    /// it already.
    virtual Color MeshTint() const { return color; }
    /// Fades the tint to `target` over `seconds` (0: at once), in real time when `unscaled`.
    void CrossFadeColor(Color target, float seconds, bool unscaled = true);

    /// Whether a point of its own space is part of it, for pointers: its rectangle, unless a subclass knows better.
    virtual bool HitTest(Vec2 local) const;
    /// The picture it draws with; none for plain colour.
    virtual Texture* MainTexture() const { return nullptr; }

    /// Asks for the mesh to be built again; SetMaterialDirty for a new texture or material.
    void SetVerticesDirty();
    void SetMaterialDirty() { SetVerticesDirty(); }

    /// The mesh as drawn, effects included, built now if it is out of date.
    const UiMesh& Mesh();
    /// How many times the mesh was built, for tests and benchmarks.
    int BuildCount() const { return builds; }

    UiRect& Rectangle() const { return Require<UiRect>(); }
    Canvas* GetCanvas() const { return canvas; }

protected:
    /// Fills `mesh` for the present rectangle, in the colour white: the canvas multiplies the colour in.
    virtual void Populate(UiMesh& mesh);
    /// The colour was set.
    virtual void ColorChanged();
    /// Whether the mesh is out of date for a reason that no field change tells, such as a new scale.
    virtual bool Outdated() const { return false; }
    /// How many pixels of the screen one unit of its own space covers now.
    float PixelsPerUnit() const;
    /// Canvas units for one unit of a sprite: the drawing canvas's referencePixelsPerUnit over 100.
    float SpriteScale() const;

    void OnAttached() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnParentChanged() override;
    void OnFieldsChanged() override { SetVerticesDirty(); }

    Color color = Colors::White;

private:
    Color tint = Colors::White;
    Canvas* canvas = nullptr;
    UiMesh mesh;
    bool stale = true;
    int builds = 0;
    RoutineHandle fade;
};

/// A picture cut out of a texture, with borders that stay unscaled when an image is sliced. A DataAsset:
///
///     {"type": "Sprite", "texture": "pictures/button.png", "border": [12, 12, 12, 12]}
class Sprite : public DataAsset {
public:
    static void Describe(TypeBuilder<Sprite>& type);

    Asset<Texture> texture;
    Rect area{0, 0, 0, 0};    ///< In pixels of the texture; all of it when empty.
    Vec4 border{0};           ///< Left, bottom, right, top, in pixels.
    float pixelsPerUnit = 1;  ///< Pixels of the texture for one unit of the canvas.

    Rect PixelArea() const;
    /// In texture coordinates.
    Rect UvArea() const;
    Vec2 Size() const { return PixelArea().Size() / pixelsPerUnit; }
    /// The alpha at a point of the sprite from 0 to 1 along each side; 1 without pixels to read.
    float AlphaAt(Vec2 fraction) const;
};

/// How an image covers its rectangle.
enum class ImageKind { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial };

/// A sprite, or a plain colour without one. Sliced keeps the sprite's borders at their size and stretches the
/// middle; filled shows part of it, cut straight or around the centre.
class Image : public Graphic, public LayoutSource {
public:
    static void Describe(TypeBuilder<Image>& type);

    Asset<Sprite> sprite;
    /// Shows another sprite from the next frame on.
    void SetSprite(Asset<Sprite> value) {
        sprite = std::move(value);
        SetVerticesDirty();
    }
    ImageKind kind = ImageKind::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float FillAmount() const { return fillAmount; }
    void SetFillAmount(float value);
    /// For straight fills, from the far side instead; for radial fills, clockwise.
    bool fillReversed = false;
    bool preserveAspect = false;
    /// Pointers pass through where the sprite's alpha is below this; 0 takes the whole rectangle.
    float alphaHitThreshold = 0;

    Texture* MainTexture() const override { return sprite ? sprite->texture.Get() : nullptr; }
    bool HitTest(Vec2 local) const override;

    void CalculateLayoutInput(int) override {}
    float MinSize(int) const override { return 0; }
    /// The sprite's size, at the density of the canvas.
    float PreferredSize(int axis) const override;
    float FlexibleSize(int) const override { return -1; }

protected:
    void Populate(UiMesh& mesh) override;

private:
    float fillAmount = 1;  ///< 0 to 1.
};

/// A whole texture, or a part of it given in texture coordinates.
class RawImage : public Graphic, public LayoutSource {
public:
    static void Describe(TypeBuilder<RawImage>& type);

    Asset<Texture> texture;
    Rect uvArea{0, 0, 1, 1};

    Texture* MainTexture() const override { return texture.Get(); }
    /// Shows the texture (none shows nothing) and, with `fitAspect`, gives an aspect fitter on its object the
    /// texture's proportions.
    void ShowTexture(Asset<Texture> shown, bool fitAspect = true);
    void CalculateLayoutInput(int) override {}
    float MinSize(int) const override { return 0; }
    float PreferredSize(int axis) const override {
        return texture ? static_cast<float>(axis == 0 ? texture->Width() : texture->Height()) : 0;
    }
    float FlexibleSize(int) const override { return -1; }

protected:
    void Populate(UiMesh& mesh) override;
};

/// A disc or a ring inside its rectangle, filled to a whole percentage counter-clockwise from its left (-x).
class Circle : public Graphic {
public:
    static void Describe(TypeBuilder<Circle>& type);

    bool fill = true;  ///< A disc; otherwise a ring of `thickness`.
    float thickness = 5;
    int fillPercent = 100;  ///< 0 to 100.
    int segments = 64;      ///< For the whole turn.

    bool HitTest(Vec2 local) const override;

protected:
    void Populate(UiMesh& mesh) override;
};

/// How the corners of a polyline are drawn.
enum class LineJoin { Miter, Bevel };

/// A line through points of its own space, of one thickness, open or closed.
class Polyline : public Graphic {
public:
    static void Describe(TypeBuilder<Polyline>& type);

    std::vector<Vec2> points;
    float thickness = 2;
    bool closed = false;
    LineJoin join = LineJoin::Miter;
    /// A miter longer than this many thicknesses is cut to a bevel.
    float miterLimit = 4;

    bool HitTest(Vec2 local) const override;

protected:
    void Populate(UiMesh& mesh) override;
};

}  // namespace Engine
