/*
 * Turns a tree of UI objects into meshes and draws them. The layout phase fits the root canvases
 * to the screen, rebuilds those marked dirty and refreshes the alpha in their materials; callbacks
 * from the render system then draw the finished batches over the screen or into a camera's target.
 * A canvas that is not a root has its graphics gathered by the root above it, so a change there
 * must mark that root. Groups and masks draw nothing by themselves: they split batches, scale
 * alpha and clip. Drawing uses what the last build left.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/render/components/render_system.h"
#include "engine/render/gpu_mesh.h"
#include "engine/ui/graphic.h"

namespace Engine {

// Triangles that go out in one draw, since they share texture, custom material, group and stencil
// state. `data` stays after the upload because DrawCanvas takes the bounds from it.
struct Canvas::Batch {
    MeshData data;
    GpuMesh mesh;
    MaterialData material;
    Texture* texture = nullptr;
    const Material* custom = nullptr;
    const SceneObject* group = nullptr;              ///< The nearest canvas group, whose alpha the material carries.
    int layer = 0;                                   ///< The layer of its first graphic's object, kept at the build:
                                                     ///< the object may be gone before the batch is drawn.
    int stencil = 0;                                 ///< Draws where the stencil holds this: the shape masks around it.
    StencilWrite stencilWrite = StencilWrite::Keep;  ///< Marks or unmarks a shape mask's outline instead of drawing.
    bool coversCanvas = false;  ///< It holds a plain rectangle of one opaque colour over the whole canvas.
};

namespace {

/// Whether a graphic's mesh is one rectangle of an opaque colour, in line with the canvas, over all of `area`.
bool CoversWhole(const UiMesh& mesh, const Mat4& toCanvas, Color tint, const Rect& area) {
    if (mesh.vertices.size() != 4 || mesh.indices.size() != 6 || tint.a < 1) return false;
    // The bounds start inside out, so that the first corner sets both ends.
    Vec2 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
    std::array<Vec2, 4> corners;
    for (std::size_t i = 0; i < 4; ++i) {
        if (mesh.vertices[i].color.a < 1) return false;
        corners[i] = Vec2(toCanvas * Vec4(mesh.vertices[i].position, 1));
        low = glm::min(low, corners[i]);
        high = glm::max(high, corners[i]);
    }
    // Each corner on a corner of the bounds: not turned, not sheared.
    for (const Vec2& corner : corners) {
        const bool onX = corner.x == low.x || corner.x == high.x, onY = corner.y == low.y || corner.y == high.y;
        if (!onX || !onY) return false;
    }
    return low.x <= area.x && low.y <= area.y && high.x >= area.XMax() && high.y >= area.YMax();
}

const Shader& UiShader() {
    return Shaders().Get("Unlit");
}

/// Straight alpha over what is drawn, no depth writes, both faces.
void SetUpMaterial(MaterialData& material) {
    material.SetShader(&UiShader());
    material.EnableKeyword("_ALPHABLEND_ON");
    material.SetFloat(Properties::SrcBlend(), static_cast<float>(BlendFactor::SrcAlpha));
    material.SetFloat(Properties::DstBlend(), static_cast<float>(BlendFactor::OneMinusSrcAlpha));
    material.SetFloat(Properties::ZWrite(), 0);
    material.SetFloat(Properties::Cull(), static_cast<float>(CullFaces::None));
    material.SetQueue(Queues::Overlay);
}

// Gives the object whose group a batch remembers. The climb ends at `top`, the canvas being built,
// after looking at its group too. A group that is switched off is passed over.
const SceneObject* NearestGroup(const SceneObject& object, const SceneObject& top) {
    for (const SceneObject* at = &object; at; at = at->Parent()) {
        if (auto* group = at->Get<CanvasGroup>(); group && group->IsActiveAndEnabled()) return at;
        if (at == &top) break;
    }
    return nullptr;
}

/// Clips a convex polygon to a convex outline that runs counter-clockwise, one edge at a time: a rectangle mask.
std::vector<UiVertex> Clip(std::vector<UiVertex> polygon, std::span<const Vec2> outline) {
    auto lerp = [](const UiVertex& a, const UiVertex& b, float t) {
        UiVertex v;
        v.position = glm::mix(a.position, b.position, t);
        v.uv = glm::mix(a.uv, b.uv, t);
        v.color = Color{a.color.r + (b.color.r - a.color.r) * t, a.color.g + (b.color.g - a.color.g) * t,
                        a.color.b + (b.color.b - a.color.b) * t, a.color.a + (b.color.a - a.color.a) * t};
        return v;
    };
    // Each round keeps the part of the polygon to the left of one outline edge and hands it to the
    // next. A convex polygon gains at most one corner in a round, so a triangle cut by a rectangle
    // ends with seven at most.
    for (std::size_t e = 0; e < outline.size() && !polygon.empty(); ++e) {
        const Vec2 from = outline[e];
        const Vec2 along = outline[(e + 1) % outline.size()] - from;
        // Positive to the left of the edge, zero on it, negative to the right. An outline that ran
        // clockwise would turn the signs round and keep the wrong side.
        auto side = [&](const UiVertex& v) { return Cross(along, Vec2(v.position) - from); };
        std::vector<UiVertex> kept;
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const UiVertex& a = polygon[i];
            const UiVertex& b = polygon[(i + 1) % polygon.size()];
            const float sa = side(a);
            const float sb = side(b);
            if (sa >= 0) kept.push_back(a);
            // The line from a to b crosses the edge. With sa 2 and sb -6 the cut lies at 2 / 8, a
            // quarter of the way. The two are on different sides here, so the divisor is not zero.
            if ((sa >= 0) != (sb >= 0)) kept.push_back(lerp(a, b, sa / (sa - sb)));
        }
        polygon = std::move(kept);
    }
    return polygon;
}

}  // namespace

void Canvas::Describe(TypeBuilder<Canvas>& type) {
    type.Requires<UiRect>()
        .Field("mode", &Canvas::mode)
        .Field("camera", &Canvas::camera)
        .Field("drawnBy", &Canvas::drawnBy)
        .Field("planeDistance", &Canvas::planeDistance)
        .Field("overrideSorting", &Canvas::overrideSorting)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("scaleFactor", &Canvas::scaleFactor)
        .Field("referencePixelsPerUnit", &Canvas::referencePixelsPerUnit);
}

// Both are defined after Batch, since destroying the batches that the canvas owns needs the
// complete type.
Canvas::Canvas() = default;
Canvas::~Canvas() = default;

// Climbs to the canvas whose Build gathers this one's graphics. It relies on a canvas that is not
// a root having a parent canvas; without one the loop would follow a null pointer.
Canvas& Canvas::DrawingRoot() {
    Canvas* at = this;
    while (!at->IsRoot()) at = at->parentCanvas;
    return *at;
}

// Null for an overlay, even if a camera is set, and for a camera canvas without one. A world
// canvas falls back to the camera on the screen.
Camera* Canvas::EventCamera() const {
    if (mode == CanvasMode::Overlay) return nullptr;
    if (camera) return camera.Get();
    return mode == CanvasMode::World ? Camera::OnScreen() : nullptr;
}

// Outside the world this is scaleFactor as it stands. In the world the result moves in steps: an
// exact 1.5 has a log2 of about 0.585, times 4 is 2.34, rounded 2, and 2 to the power of 2/4 gives
// about 1.41.
float Canvas::PixelsPerUnit() const {
    if (mode != CanvasMode::World || !Runtime::Exists()) return scaleFactor;
    // A canvas in the world has as many pixels as its camera gives it where it stands; one behind the camera, or
    // nearer than what it draws, as many as at its near plane.
    const Camera* seen = EventCamera();
    if (!seen) return 1;
    const float ahead = Dot(Owner().Position() - seen->Owner().Position(), seen->Owner().Forward());
    const float distance = std::max(ahead, std::max(seen->nearPlane, 0.01f));
    // The height in world units that the camera sees at that distance. An orthographic size of 5
    // gives 10; on a target 1000 pixels high that is 100 pixels for a world unit, and 1 for a
    // canvas unit at a world scale of 0.01.
    const float visible = seen->orthographic ? 2 * seen->orthographicSize
                                             : 2 * distance * std::tan(glm::radians(seen->VerticalFieldOfView()) / 2);
    const float exact = static_cast<float>(seen->TargetSize().y) / visible * Owner().WorldScale().y;
    // The negated test also catches NaN. Zero, negative and infinite results, such as from a
    // visible height of zero, fall back to 1 before the logarithm is taken.
    if (!(exact > 0) || !std::isfinite(exact)) return 1;
    // In steps of a quarter octave, so that a moving camera neither lays text out again every frame nor draws its
    // glyphs at ever new sizes.
    return std::exp2(std::round(std::log2(exact) * 4) / 4);
}

// Marks this canvas and, where its graphics are part of a root's meshes, that root as well, since
// Prepare builds roots only. A canvas that overrides sorting is built by itself and leaves the one
// above alone.
void Canvas::SetDirty() {
    dirty = true;
    if (parentCanvas && !overrideSorting) DrawingRoot().dirty = true;
}

Mat4 Canvas::CanvasToWorld() const {
    return Owner().WorldMatrix();
}

// Works on a copy, so that filtering and sorting leave the pass's list as it is. Lower sorting
// orders come first and are drawn under later ones; equal ones follow the order in which they were
// enabled.
std::vector<Canvas*> Canvas::Roots() {
    std::vector<Canvas*> roots = Service<UiPass>().canvases;
    std::erase_if(roots, [](Canvas* canvas) { return !canvas->IsRoot(); });
    std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) {
        return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder : a->enableOrder < b->enableOrder;
    });
    return roots;
}

void Canvas::OnEnable() {
    SceneObject* parent = Owner().Parent();
    // The search starts at the parent object, so a canvas does not find itself.
    parentCanvas = parent ? parent->FindInParents<Canvas>() : nullptr;
    auto& pass = Service<UiPass>();
    // A canvas that is enabled again takes a new number and so moves above others of the same
    // sorting order.
    enableOrder = pass.nextOrder++;
    pass.canvases.push_back(this);
    SetDirty();
}

void Canvas::OnDisable() {
    std::erase(Service<UiPass>().canvases, this);
    // If a canvas that overrides sorting is switched off while its object stays active, its
    // graphics fall to the root above, which must be built again to take them in.
    if (parentCanvas) parentCanvas->DrawingRoot().SetDirty();
}

void Canvas::OnParentChanged() {
    if (!IsActiveAndEnabled()) return;
    // Off and on again: the first marks the root that the canvas leaves, the second looks up the
    // new parent canvas, marks the root it joins and gives it a new enable order.
    OnDisable();
    OnEnable();
}

// Gives a root canvas the size and place of the screen, while one in the world keeps what the
// scene gave it. The setters stand behind comparisons, so a canvas that already fits is not
// touched.
void Canvas::Fit(IVec2 screen) {
    if (!IsRoot()) return;
    auto& rect = Require<UiRect>();
    // A root that stands below another canvas is left alone too, and so are all canvases while the
    // screen has no size.
    if (!parentCanvas && mode != CanvasMode::World && screen.x > 0 && screen.y > 0) {
        const float scale = scaleFactor > 0 ? scaleFactor : 1;
        const Vec2 size = Vec2(screen) / scale;
        if (rect.AnchorMin() != rect.AnchorMax()) rect.SetAnchors(Vec2(0.5f), Vec2(0.5f));
        if (rect.Pivot() != Vec2(0.5f)) rect.SetPivot(Vec2(0.5f));
        if (rect.SizeDelta() != size) rect.SetSizeDelta(size);
        SceneObject& object = Owner();
        Camera* seen = mode == CanvasMode::Camera ? camera.Get() : nullptr;
        if (seen) {
            // The height the camera sees at the plane's distance, shared out over the canvas
            // units: at 60 degrees and a distance of 100 it is about 115.5, so a canvas 1080 units
            // high is scaled by about 0.107.
            const float height = 2 * planeDistance * std::tan(glm::radians(seen->VerticalFieldOfView()) / 2);
            const float units = height / size.y;
            const Vec3 position = seen->Owner().Position() + seen->Owner().Forward() * planeDistance;
            if (object.Position() != position) object.SetPosition(position);
            if (object.Rotation() != seen->Owner().Rotation()) object.SetRotation(seen->Owner().Rotation());
            if (object.LocalScale() != Vec3(units)) object.SetLocalScale(Vec3(units));
        } else {
            // The pivot is in the middle, so the canvas goes to half the screen. On 1920 x 1080
            // with a scale of 2 it is 960 x 540 units, placed at (960, 540) and scaled by 2, which
            // covers just the pixels that DrawCanvas projects for an overlay.
            const Vec3 position(Vec2(screen) / 2.0f, 0);
            if (object.LocalPosition() != position) object.SetLocalPosition(position);
            if (object.LocalScale() != Vec3(scale)) object.SetLocalScale(Vec3(scale));
            if (object.LocalRotation() != Quat(1, 0, 0, 0)) object.SetLocalRotation(Quat(1, 0, 0, 0));
        }
    }
}

// Brings a root up to date before it is drawn. The fit comes first, because Build measures the
// canvas rectangle and takes the canvas matrix.
void Canvas::Prepare(IVec2 screen) {
    if (!IsRoot()) return;
    Fit(screen);
    if (dirty) Build();
    coversScreen = false;
    for (const auto& batch : batches) {
        // The group's alpha is read on each call and goes into the material, not into the
        // vertices, so a fade needs no new mesh. A custom colour with alpha 0.8 in a group at 0.5
        // is shown at 0.4.
        const float alpha = batch->group ? CanvasGroup::AlphaAt(*batch->group) : 1;
        const Color wanted = batch->custom ? batch->custom->GetColor(Properties::Color()) : Colors::White;
        const Color shown = wanted.WithAlpha(wanted.a * alpha);
        if (batch->material.GetColor(Properties::Color()) != shown)
            batch->material.SetColor(Properties::Color(), shown);
        // A covering rectangle counts only while its shown colour is opaque, so a fading group
        // uncovers the screen again.
        coversScreen |= batch->coversCanvas && shown.a >= 1;
    }
    coversScreen &= mode == CanvasMode::Overlay ||
                    (mode == CanvasMode::Camera && drawnBy.empty() && !(camera && camera->target));
}

void Canvas::Build() {
    // Cleared before the walk, so that a SetDirty made while the graphics hand over their meshes
    // is kept for the next Prepare.
    dirty = false;
    ++builds;
    auto& pass = Service<UiPass>();
    std::vector<std::unique_ptr<Batch>> built;
    SceneObject& top = Owner();
    // The vertices are stored in canvas space. Moving the whole canvas then changes only the
    // matrix that DrawCanvas passes along, not the meshes.
    const Mat4 toCanvas = glm::inverse(top.WorldMatrix());
    const Rect canvasArea = Require<UiRect>().LocalRect();

    // Rectangles clip on the CPU; shapes of any outline clip through the stencil, one level for each shape mask
    // that holds the object.
    std::vector<std::vector<Vec2>> rectangles;  ///< The outlines that clip, outermost first.
    int stencil = 0;
    std::vector<UiVertex> corners;

    // Only the last batch takes more triangles, which keeps the drawing order. Textures A, B, A
    // make three batches: adding the third graphic to the first batch would draw it under B.
    auto batchFor = [&](const Batch& wanted) -> MeshData& {
        const Batch* last = built.empty() ? nullptr : built.back().get();
        if (!last || last->texture != wanted.texture || last->group != wanted.group || last->custom != wanted.custom ||
            last->stencil != wanted.stencil || last->stencilWrite != wanted.stencilWrite) {
            auto batch = std::make_unique<Batch>();
            batch->texture = wanted.texture;
            batch->group = wanted.group;
            batch->custom = wanted.custom;
            batch->layer = wanted.layer;
            batch->stencil = wanted.stencil;
            batch->stencilWrite = wanted.stencilWrite;
            built.push_back(std::move(batch));
        }
        return built.back()->data;
    };
    auto emit = [&](MeshData& data, std::span<const UiVertex> polygon) {
        const auto base = static_cast<std::uint32_t>(data.positions.size());
        for (const UiVertex& v : polygon) {
            data.positions.push_back(v.position);
            data.colors.push_back(v.color);
            data.uv0.push_back(v.uv);
        }
        // A clipped triangle is still convex and becomes a fan round its first corner: five
        // corners give (0, 1, 2), (0, 2, 3) and (0, 3, 4), shifted by `base`.
        for (std::uint32_t k = 1; k + 1 < polygon.size(); ++k) {
            data.indices.insert(data.indices.end(), {base, base + k, base + k + 1});
        }
    };

    // Goes depth first, an object's own graphics before its children, so children lie on top. The
    // lambda takes itself as an argument because it cannot name itself.
    auto visit = [&](auto& self, SceneObject& object) -> void {
        if (!object.IsActive()) return;
        if (&object != &top) {
            // Such a canvas builds batches of its own, so its whole branch is left out here.
            if (auto* nested = object.Get<Canvas>(); nested && nested->IsActiveAndEnabled() && nested->overrideSorting)
                return;
        }
        // Taken before this object adds its own rectangle; the list is cut back to this length
        // after the children, so that siblings are not clipped by it.
        const std::size_t rectangleCount = rectangles.size();
        const ShapeMask* shape = object.Get<ShapeMask>();
        if (shape && !shape->IsActiveAndEnabled()) shape = nullptr;
        if (auto* mask = object.Get<RectMask>(); mask && mask->IsActiveAndEnabled()) {
            const Rect area = mask->ClipRect(*this);
            // Counter-clockwise from the low corner, as Clip needs. It is added before the
            // graphics are read, so the mask clips those of its own object too.
            rectangles.push_back({area.Min(), {area.XMax(), area.y}, area.Max(), {area.x, area.YMax()}});
        }
        // The outline of a shape mask, as pieces in canvas space, and what they are textured with.
        std::vector<std::vector<UiVertex>> outline;
        Texture* outlineTexture = nullptr;
        for (Component* component : object.Components()) {
            auto* graphic = dynamic_cast<Graphic*>(component);
            if (!graphic || !graphic->IsActiveAndEnabled()) continue;
            const UiMesh& mesh = graphic->Mesh();
            if (mesh.indices.empty()) continue;
            const Mat4 transform = toCanvas * object.WorldMatrix();
            const bool isMask = shape && graphic == shape->Get<Graphic>();
            // Where the mesh brings colours that replace the graphic's, MeshTint is left out, but
            // Tint still applies.
            const Color tint = (mesh.replacesColor ? Colors::White : graphic->MeshTint()) * graphic->Tint();
            Batch wanted;
            wanted.group = NearestGroup(object, top);
            wanted.custom = graphic->material.Get();
            wanted.layer = object.Layer();
            wanted.stencil = stencil;
            std::size_t segment = 0;
            Texture* texture = mesh.textures.empty() ? graphic->MainTexture() : nullptr;
            // Whatever could leave holes rules the graphic out: a custom material, a texture,
            // clipping or the stencil. The look at the corners comes last, once the cheap tests
            // have passed.
            const bool covers = !wanted.custom && !texture && mesh.textures.empty() && rectangles.empty() &&
                                stencil == 0 && !isMask && CoversWhole(mesh, transform, tint, canvasArea);
            if (isMask) outlineTexture = texture;
            for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
                // The textures are listed with the index at which each begins, in rising order.
                // With entries at 0 and 12, indices 0 to 11, which are four triangles, take the
                // first texture and the rest the second.
                while (segment < mesh.textures.size() && mesh.textures[segment].first <= i)
                    texture = mesh.textures[segment++].second;
                corners.clear();
                for (int k = 0; k < 3; ++k) {
                    UiVertex v = mesh.vertices[mesh.indices[i + static_cast<std::size_t>(k)]];
                    v.position = Vec3(transform * Vec4(v.position, 1));
                    v.color = v.color * tint;
                    corners.push_back(v);
                }
                // Nested rectangles each cut what the one before left. Below three corners no area
                // remains and the triangle is dropped.
                for (std::size_t m = 0; m < rectangles.size() && corners.size() >= 3; ++m) {
                    corners = Clip(std::move(corners), rectangles[m]);
                }
                if (corners.size() < 3) continue;
                if (isMask) {
                    // Collected after the clipping, so that the shape marks only what the
                    // rectangles around it let through. The graphic itself is drawn only if the
                    // mask says so, at the level of the masks around it.
                    outline.push_back(corners);
                    if (!shape->showMaskGraphic) continue;
                }
                wanted.texture = texture;
                emit(batchFor(wanted), corners);
                if (covers) built.back()->coversCanvas = true;
            }
        }
        // Children draw only where the mask's outline marked the stencil, and the mark is taken back after them.
        const bool masks = !outline.empty() && stencil < 255;
        // Inside no other mask, the first mark adds one where the stencil holds 0, the children
        // draw where it holds 1, and the second mark takes one away where it holds 1. A pixel that
        // two pieces share is counted once, since after the first it no longer matches.
        auto mark = [&](StencilWrite write) {
            Batch wanted;
            wanted.texture = outlineTexture;
            wanted.layer = object.Layer();
            wanted.stencil = write == StencilWrite::Increment ? stencil : stencil + 1;
            wanted.stencilWrite = write;
            MeshData& data = batchFor(wanted);
            for (std::vector<UiVertex> piece : outline) {
                // Only the texture's alpha shapes the mark: the graphic's own colour may be see-through.
                for (UiVertex& v : piece) v.color = Colors::White;
                emit(data, piece);
            }
        };
        if (masks) {
            mark(StencilWrite::Increment);
            ++stencil;
        }
        for (SceneObject* child : object.Children()) self(self, *child);
        if (masks) {
            // Lowered before the mark, which tests against stencil + 1 and so meets the level at
            // which the children drew.
            --stencil;
            mark(StencilWrite::Decrement);
        }
        rectangles.resize(rectangleCount);
    };
    visit(visit, top);

    static const PropertyId cutoff = PropertyToId("_Cutoff");
    for (auto& batch : built) {
        if (batch->data.indices.empty()) continue;
        batch->data.RecalculateBounds();
        batch->mesh.Upload(batch->data);
        ++pass.meshUploads;
        if (batch->custom) {
            // The batch gets material data of its own, so that the texture and stencil settings
            // below are made on the batch.
            batch->material = batch->custom->Data();
        } else {
            SetUpMaterial(batch->material);
        }
        if (batch->texture) batch->material.SetTexture(Properties::MainTex(), batch->texture->Gpu());
        // At level 0 with nothing to mark, the stencil settings stay as the material has them.
        if (batch->stencil > 0 || batch->stencilWrite != StencilWrite::Keep) {
            batch->material.SetFloat(Properties::StencilTest(), static_cast<float>(StencilTest::Equal));
            batch->material.SetFloat(Properties::StencilRef(), static_cast<float>(batch->stencil));
        }
        if (batch->stencilWrite != StencilWrite::Keep) {
            batch->material.SetFloat(Properties::StencilWrite(), static_cast<float>(batch->stencilWrite));
            // A mark changes the stencil and leaves the picture as it is.
            batch->material.SetFloat(Properties::ColorWrite(), 0);
            // A sprite's clear parts are outside its outline.
            batch->material.EnableKeyword("_ALPHATEST_ON");
            batch->material.SetFloat(cutoff, 0.5f);
        }
    }
    std::erase_if(built, [](const auto& batch) { return batch->data.indices.empty(); });
    // The batches of the build before are let go only here, once the new ones are complete.
    batches = std::move(built);
}

// Groups and masks

void CanvasGroup::Describe(TypeBuilder<CanvasGroup>& type) {
    type.Field("alpha", &CanvasGroup::alpha, &CanvasGroup::SetAlpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

void CanvasGroup::SetAlpha(float value) {
    // The canvas need not be marked dirty, because Prepare reads the alpha anew on each call.
    alpha = std::clamp(value, 0.0f, 1.0f);
}

namespace {
// Calls `visit` for the active groups from the object upwards, nearest first. A group that ignores
// its parents is still visited and then ends the climb. So does an active root canvas, after the
// group on its own object, so groups outside that canvas have no say.
template <class F>
void ForGroupsAbove(const SceneObject& object, const F& visit) {
    for (const SceneObject* at = &object; at; at = at->Parent()) {
        if (auto* group = at->Get<CanvasGroup>(); group && group->IsActiveAndEnabled()) {
            visit(*group);
            if (group->ignoreParentGroups) return;
        }
        if (auto* canvas = at->Get<Canvas>(); canvas && canvas->IsActiveAndEnabled() && canvas->IsRoot()) return;
    }
}
}  // namespace

float CanvasGroup::AlphaAt(const SceneObject& object) {
    float alpha = 1;
    // Nested groups multiply: 0.5 inside 0.5 gives 0.25. Without a group the alpha stays 1.
    ForGroupsAbove(object, [&](const CanvasGroup& group) { alpha *= group.alpha; });
    return alpha;
}

bool CanvasGroup::InteractableAt(const SceneObject& object) {
    bool on = true;
    // One group that says no is enough; without a group the answer is yes.
    ForGroupsAbove(object, [&](const CanvasGroup& group) { on = on && group.interactable; });
    return on;
}

bool CanvasGroup::BlocksRaycastsAt(const SceneObject& object) {
    bool on = true;
    ForGroupsAbove(object, [&](const CanvasGroup& group) { on = on && group.blocksRaycasts; });
    return on;
}

void CanvasGroup::OnEnable() {
    // A new group splits the draws at its edge.
    if (auto* canvas = FindInParents<Canvas>()) canvas->SetDirty();
}

void CanvasGroup::OnDisable() {
    // Switching off moves the edges between batches just as switching on does, so both mark the
    // canvas.
    OnEnable();
}

void RectMask::Describe(TypeBuilder<RectMask>& type) {
    type.Requires<UiRect>().Field("padding", &RectMask::padding);
}

// Takes the mask's rectangle through the world into the space of the canvas, where Build holds the
// corners it clips. Padding counts inwards: x and y at the low corner, z and w at the high one.
Rect RectMask::ClipRect(const Canvas& canvas) const {
    const Mat4 toCanvas = glm::inverse(canvas.Owner().WorldMatrix()) * Owner().WorldMatrix();
    const Rect local = Require<UiRect>().LocalRect();
    const Vec2 low = Vec2(toCanvas * Vec4(local.Min() + Vec2(padding.x, padding.y), 0, 1));
    const Vec2 high = Vec2(toCanvas * Vec4(local.Max() - Vec2(padding.z, padding.w), 0, 1));
    return Rect::FromMinMax(glm::min(low, high), glm::max(glm::max(low, high), glm::min(low, high)));
}

void ShapeMask::Describe(TypeBuilder<ShapeMask>& type) {
    type.Field("showMaskGraphic", &ShapeMask::showMaskGraphic);
}

void ShapeMask::OnEnable() {
    // The stencil marks and the levels of the children are laid down in Build, so the mask takes
    // effect only with a new one.
    if (auto* canvas = FindInParents<Canvas>()) canvas->SetDirty();
}

void ShapeMask::OnDisable() {
    OnEnable();
}

void RectMask::OnEnable() {
    // The clipping is cut into the vertices, so it too needs a new build.
    if (auto* canvas = FindInParents<Canvas>()) canvas->SetDirty();
}

void RectMask::OnDisable() {
    OnEnable();
}

// The pass

UiPass::UiPass() {
    fitting = Runtime::Current().AddStep(
        Phase::Layout,
        [] {
            RenderSystem* system = RenderSystem::Find();
            // Without a render system the screen counts as 0 x 0, which Fit takes as a sign to
            // leave the canvases alone.
            const IVec2 screen = system ? system->ScreenSize() : IVec2(0);
            for (Canvas* canvas : Canvas::Roots()) canvas->Fit(screen);
        },
        -1000);
    preparing = Runtime::Current().AddStep(
        Phase::Layout,
        [this] {
            RenderSystem* system = RenderSystem::Find();
            // The render system may not be there when the pass is made, so both subscriptions are
            // tried on each run and made once.
            if (system && !drawing) drawing = system->onDrawOverScreen.Subscribe([this] { Draw(); });
            if (system && !drawingIntoTargets) {
                drawingIntoTargets = system->onCameraDrewIntoTarget.Subscribe(
                    [this](Camera& camera, RenderTexture& target) { DrawInto(camera, target); });
            }
            const IVec2 screen = system ? system->ScreenSize() : IVec2(0);
            bool inTheWorld = false;
            bool covered = false;
            for (Canvas* canvas : Canvas::Roots()) {
                // Prepare fits the canvas once more, so a build uses the present screen size even
                // if something changed it since the first step.
                canvas->Prepare(screen);
                inTheWorld |= canvas->mode == CanvasMode::World;
                covered |= canvas->CoversScreen();
            }
            // What stands in the world is drawn with the 3D view, which then cannot tell whether it changed.
            if (system) system->viewHoldsUi = inTheWorld;
            if (system) system->viewCovered = covered;
        },
        1000);
}

void UiPass::Draw() {
    RenderSystem* system = RenderSystem::Find();
    if (!system) return;
    // One counter runs through the canvases of a call, so the batches of a later canvas are
    // ordered after those of an earlier one.
    int order = 0;
    for (Canvas* canvas : Canvas::Roots()) {
        // Canvases in the world were drawn into the 3D view, behind what stands in front of them.
        if (canvas->mode == CanvasMode::World) continue;
        if (canvas->mode != CanvasMode::Overlay && !canvas->drawnBy.empty()) {
            // Drawn once for each listed camera that is active and draws to the screen; cameras
            // with a target of their own are served by DrawInto.
            for (const Handle<Camera>& eye : canvas->drawnBy) {
                if (eye && eye->IsActiveAndEnabled() && !eye->target)
                    DrawCanvas(*canvas, system->ScreenTarget(), order, eye.Get());
            }
            continue;
        }
        // A canvas in front of a camera that draws into a target of its own goes into that target only.
        if (canvas->mode == CanvasMode::Camera && canvas->camera && canvas->camera->target) continue;
        DrawCanvas(*canvas, system->ScreenTarget(), order);
    }
}

void UiPass::DrawInto(const Camera& camera, RenderTexture& target) {
    RenderSystem* system = RenderSystem::Find();
    int order = 0;
    if (system && &target == &system->ViewTarget()) {
        // The 3D view of the screen takes the canvases that stand in the world, which its depth hides; the others
        // draw over the screen at its own size.
        for (Canvas* canvas : Canvas::Roots()) {
            if (canvas->mode != CanvasMode::World) continue;
            const bool drawnHere =
                canvas->drawnBy.empty()
                    ? canvas->EventCamera() == &camera
                    : std::ranges::any_of(canvas->drawnBy, [&](const Handle<Camera>& eye) { return eye.Get() == &camera; });
            if (drawnHere) DrawCanvas(*canvas, target, order, &camera);
        }
        return;
    }
    for (Canvas* canvas : Canvas::Roots()) {
        if (canvas->mode == CanvasMode::Overlay) continue;
        // Without a list, only a camera canvas set to this very camera is drawn here. A canvas in
        // the world goes into such a target only when its list names the camera.
        const bool drawnHere =
            canvas->drawnBy.empty()
                ? canvas->mode == CanvasMode::Camera && canvas->camera.Get() == &camera
                : std::ranges::any_of(canvas->drawnBy, [&](const Handle<Camera>& eye) { return eye.Get() == &camera; });
        if (drawnHere) DrawCanvas(*canvas, target, order, &camera);
    }
}

void UiPass::DrawCanvas(Canvas& canvasRef, RenderTexture& target, int& order, const Camera* seen) {
    RenderSystem* system = RenderSystem::Find();
    Canvas* canvas = &canvasRef;
    const IVec2 size = target.size;
    std::vector<DrawItem> items;
    // The UI is drawn as it is, without the scene's fog.
    Environment plain = system->environment;
    plain.fog.enabled = false;
    plain.sky.enabled = false;
    {
        ViewInfo view;
        if (canvas->mode == CanvasMode::Overlay) {
            // The eye stands 100 units off the canvas plane, between the near plane at 1 and the
            // far one at 1000. One unit is one pixel of the target, which matches the place and
            // scale that Fit gives an overlay.
            view.worldToView = ViewMatrixOf(glm::translate(Mat4(1), Vec3(0, 0, -100)));
            view.projection =
                glm::ortho(0.0f, static_cast<float>(size.x), 0.0f, static_cast<float>(size.y), 1.0f, 1000.0f);
            view.position = Vec3(0, 0, -100);
            view.orthographic = true;
            view.clear = ClearFlags::Depth;
        } else {
            // A camera handed in goes before the canvas's own. If none is found there is no view,
            // and nothing is drawn.
            if (!seen) seen = canvas->mode == CanvasMode::Camera ? canvas->camera.Get() : canvas->EventCamera();
            if (!seen) return;
            view = seen->View(size);
            // The camera's own mask is set aside, as it could leave out the layers the graphics
            // are on.
            view.cullingMask = ~0u;
            // A camera canvas clears the depth and so lies over what was drawn; one in the world
            // keeps it, so that nearer things hide it.
            view.clear = canvas->mode == CanvasMode::Camera ? ClearFlags::Depth : ClearFlags::Nothing;
        }
        const Mat4 toWorld = canvas->CanvasToWorld();
        for (const auto& batch : canvas->Batches()) {
            DrawItem& item = items.emplace_back();
            // The items point into the canvas's batches, which must stay as they are until Render
            // returns.
            item.mesh = &batch->mesh;
            item.material = &batch->material;
            item.objectToWorld = toWorld;
            const Bounds local = batch->data.bounds;
            std::array<Vec3, 8> points;
            for (int i = 0; i < 8; ++i) {
                // The three low bits of i choose the side on each axis: 5 gives +x, -y, +z.
                const Vec3 corner =
                    local.center + local.HalfSize() * Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
                points[static_cast<std::size_t>(i)] = Vec3(toWorld * Vec4(corner, 1));
            }
            item.worldBounds = Bounds::Around(points);
            // A flat canvas has bounds with no depth; the least size keeps them from collapsing on
            // any axis.
            item.worldBounds.size = glm::max(item.worldBounds.size, Vec3(0.001f));
            item.castShadows = false;
            item.receiveShadows = false;
            item.layer = batch->layer;
            item.order = order++;
        }
        if (!items.empty()) system->GetRenderer().Render(view, items, {}, plain, &target.Target());
    }
}

ENGINE_REGISTER(Canvas, CanvasGroup, RectMask, ShapeMask);

}  // namespace Engine
