#pragma once

#include <memory>
#include <vector>

#include "engine/render/components/camera.h"
#include "engine/ui/rect.h"

namespace Engine {

class Graphic;
class GpuMesh;

/// Where a canvas draws.
enum class CanvasMode {
    Overlay,  ///< Over everything, one world unit a pixel; its rectangle is the screen.
    Camera,   ///< In front of a camera at `planeDistance`, filling its view; drawn over the scene.
    World,    ///< A rectangle standing in the scene like any object, seen by the camera on the screen.
};

/// The root of a tree of UI elements, which it draws in the order of the tree (later siblings over earlier ones)
/// in as few draws as the textures and groups allow. A canvas inside another draws with it unless it overrides the
/// sorting. Overlay and camera canvases set their own rectangle to the screen, divided by the scale factor.
class Canvas : public Behaviour {
public:
    static void Describe(TypeBuilder<Canvas>& type);

    CanvasMode mode = CanvasMode::Overlay;
    Handle<Camera> camera;  ///< For Camera mode, and the camera through which World canvases take pointers.
    /// In Camera and World mode, the cameras that draw it in place of its own, each into its viewport and through
    /// its own projection: the two eyes of a headset, which then see it at its depth. Pointers still go through
    /// `camera`. Empty: its own camera draws it.
    std::vector<Handle<Camera>> drawnBy;
    float planeDistance = 100;     ///< Metres, in Camera mode.
    bool overrideSorting = false;  ///< A nested canvas that sorts and draws on its own.
    int sortingOrder = 0;          ///< Canvases draw by rising order; equal ones in the order they were enabled.
    float scaleFactor = 1;         ///< Pixels for each unit of the canvas, in Overlay and Camera mode.
    /// The sprite density that the canvas assumes, in every mode: a sprite covers its own size in units (its pixels
    /// over its pixelsPerUnit) times referencePixelsPerUnit / 100, so 100 shows sprites as they are.
    float referencePixelsPerUnit = 100;

    /// The canvas that draws it: itself, or the canvas above it that it belongs to.
    Canvas& DrawingRoot();
    bool IsRoot() const { return !parentCanvas || overrideSorting; }
    /// The camera through which its pointers are seen: none for an overlay; for a world canvas without a camera of
    /// its own, the main camera, else the one that draws the screen.
    Camera* EventCamera() const;
    /// How many pixels of the screen one unit of the canvas covers.
    float PixelsPerUnit() const;

    /// Asks for the draws to be built again before the next picture.
    void SetDirty();
    /// How many times its draws have been built, for tests and benchmarks.
    int BuildCount() const { return builds; }
    /// Whether, as prepared for this frame, it draws an opaque rectangle over the whole screen, so that nothing
    /// under it shows.
    bool CoversScreen() const { return coversScreen; }

    /// Brings the rectangle of an overlay or camera canvas to the screen. The UI pass calls it every frame before
    /// layouts are rebuilt, so that a new canvas is laid out at the screen's size in its first frame.
    void Fit(IVec2 screen);
    /// Fits the canvas and brings its draws up to date. The UI pass calls it every frame, after the layouts.
    void Prepare(IVec2 screen);
    /// What it draws, in the order it draws.
    struct Batch;
    const std::vector<std::unique_ptr<Batch>>& Batches() const { return batches; }
    /// Where a canvas draws its units from.
    Mat4 CanvasToWorld() const;

    /// The enabled root canvases, by rising sorting order.
    static std::vector<Canvas*> Roots();

    Canvas();
    ~Canvas() override;

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnParentChanged() override;
    void OnFieldsChanged() override { SetDirty(); }
    void Build();

    Canvas* parentCanvas = nullptr;
    std::vector<std::unique_ptr<Batch>> batches;
    bool dirty = true;
    bool coversScreen = false;
    int builds = 0;
    int enableOrder = 0;
};

/// Fades, locks and hides a part of the tree from pointers. Groups inside others multiply their alpha and can
/// only lock more, unless they ignore their parents. Changing the alpha changes no mesh.
class CanvasGroup : public Behaviour {
public:
    static void Describe(TypeBuilder<CanvasGroup>& type);

    float Alpha() const { return alpha; }
    void SetAlpha(float value);
    bool interactable = true;    ///< Controls below take no input when false.
    bool blocksRaycasts = true;  ///< Pointers pass through the elements below when false.
    bool ignoreParentGroups = false;

    /// The alpha of all groups from `object` up to its canvas.
    static float AlphaAt(const SceneObject& object);
    static bool InteractableAt(const SceneObject& object);
    static bool BlocksRaycastsAt(const SceneObject& object);

private:
    void OnEnable() override;
    void OnDisable() override;
    float alpha = 1;
};

/// Clips what is drawn below it to its rectangle, and keeps pointers outside it from what is below.
class RectMask : public Behaviour {
public:
    static void Describe(TypeBuilder<RectMask>& type);
    Vec4 padding{0};  ///< Left, bottom, right, top: moves the clipping edges inward.

    /// The clipping rectangle in the space of its canvas.
    Rect ClipRect(const Canvas& canvas) const;

private:
    void OnEnable() override;
    void OnDisable() override;
};

/// Clips what is drawn below it to the outline of the graphic on its object, whatever its shape: a disc, a ring, a
/// star, a sprite's opaque part (alpha at least one half). Masks nest: what is below two is clipped to both. It
/// keeps pointers outside that graphic from what is below. It marks the stencil, so a canvas holds at most 255
/// of them one inside another.
class ShapeMask : public Behaviour {
public:
    static void Describe(TypeBuilder<ShapeMask>& type);
    bool showMaskGraphic = true;  ///< Draws the graphic itself as well.

private:
    void OnEnable() override;
    void OnDisable() override;
};

/// Draws the UI over the screen, after the cameras: `Service<UiPass>()`. It draws every root canvas once per frame
/// that is drawn, and only rebuilds what changed.
class UiPass {
public:
    UiPass();
    /// Every root canvas over the screen.
    void Draw();
    /// The canvases in front of `camera` into the target that it drew into.
    void DrawInto(const Camera& camera, RenderTexture& target);
    /// Enabled root canvases, in the order they were enabled.
    std::vector<Canvas*> canvases;
    int nextOrder = 0;
    /// Meshes uploaded since the start, for tests and benchmarks.
    int meshUploads = 0;

private:
    /// Through `seen`'s view; without one, over the whole target as its mode says.
    void DrawCanvas(Canvas& canvas, RenderTexture& target, int& order, const Camera* seen = nullptr);

    Subscription drawing;
    Subscription drawingIntoTargets;
    Subscription fitting;
    Subscription preparing;
};

}  // namespace Engine
