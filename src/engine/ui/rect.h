#pragma once

#include <array>

#include "engine/core/behaviour.h"

namespace Engine {

class Camera;

/// The edges of a parent that a rectangle can be placed against.
enum class RectEdge { Left, Right, Top, Bottom };

/// The placement of a UI element inside its parent's rectangle, with y up. What is stored are the anchors (the
/// corners of the area of the parent that the element follows, as fractions of the parent's size), the pivot (the
/// point of the element that its position names, as fractions of its own size), the anchored position (the pivot's
/// distance from the anchors' reference point) and the size delta (how much larger the element is than the area
/// between its anchors). The local position and the edge offsets derive from them and can be written too.
///
/// It keeps the object's local position in step: the x and y of the object are those of the pivot in the
/// parent's space, whose origin is the parent's pivot. In JSON it is the object's own key:
///
///     "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "position": [0, -20], "size": [-40, 48]}
///
/// A rectangle without a parent rectangle measures its anchors against a parent of size zero.
class UiRect : public Component {
public:
    static void Describe(TypeBuilder<UiRect>& type);

    Vec2 AnchorMin() const { return anchorMin; }
    Vec2 AnchorMax() const { return anchorMax; }
    Vec2 Pivot() const { return pivot; }
    Vec2 AnchoredPosition() const { return anchoredPosition; }
    Vec2 SizeDelta() const { return sizeDelta; }

    /// Writing the anchors or the pivot keeps the anchored position and the size delta, so the element moves.
    void SetAnchorMin(Vec2 value);
    void SetAnchorMax(Vec2 value);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 value);
    void SetAnchoredPosition(Vec2 value);
    void SetSizeDelta(Vec2 value);

    /// The lower left corner's distance from the lower left anchor, and the upper right corner's from the upper
    /// right anchor. Writing one keeps the other edge where it is.
    Vec2 OffsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    Vec2 OffsetMax() const { return anchoredPosition + sizeDelta * (Vec2(1) - pivot); }
    void SetOffsetMin(Vec2 value);
    void SetOffsetMax(Vec2 value);

    /// The pivot's place in the parent's space.
    Vec2 LocalPosition() const;
    void SetLocalPosition(Vec2 value);

    /// In the element's own space, whose origin is the pivot.
    Rect LocalRect() const;
    Vec2 Size() const { return LocalRect().Size(); }
    /// Sets the size along one axis (0 across, 1 up) whatever the anchors, keeping the pivot in place.
    void SetSizeAlong(int axis, float size);

    /// Bottom left, top left, top right, bottom right.
    std::array<Vec3, 4> WorldCorners() const;
    std::array<Vec3, 4> LocalCorners() const;

    /// Where a point of the screen, in pixels from the bottom left, lies in the element's own space. Without a
    /// camera the screen is the world (an overlay canvas); with one, the ray through the point meets the element's
    /// plane. Empty when the ray runs along the plane or away from it.
    std::optional<Vec2> ScreenToLocal(Vec2 screen, const Camera* camera = nullptr) const;
    /// Whether the point falls inside the rectangle.
    bool ContainsScreenPoint(Vec2 screen, const Camera* camera = nullptr) const;
    /// Where the element is seen on the screen, in pixels from the bottom left: through the camera of the canvas
    /// it belongs to, or as it stands on an overlay canvas. The upright box around it when it is turned.
    Rect ScreenRect() const;

    /// Puts both anchors along the edge's axis on that edge, sets the size along the axis, and places the near
    /// edge `inset` inward from the parent's edge.
    void SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size);

    /// The parent's rectangle, if it has one.
    UiRect* ParentRect() const;

    /// After a real change of the size, or of the pivot: either moves what a graphic draws in its own space.
    Event<> onResized;
    /// A child came, went or changed place; or the object has another parent.
    Event<> onChildrenChanged;
    Event<> onParentChanged;

    /// Places the element again from its stored values and its parent's size, and its children after it. The
    /// setters call it.
    void Apply();

private:
    void OnAttached() override;
    void OnParentChanged() override;
    void OnChildrenChanged() override;
    void OnFieldsChanged() override { Apply(); }
    void Follow(Vec2 parentSize, Vec2 parentPivot, bool notify);
    void OwnerMoved();

    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};
    Vec2 anchoredPosition{0};
    Vec2 sizeDelta{100};

    Vec2 size{0};            ///< What it measured at its last placement.
    Vec2 placedPivot{0.5f};  ///< The pivot at its last placement.
    bool placing = false;    ///< Set while it writes the object's own position.
    bool attached = false;   ///< Before that, only the stored values are written.
};

}  // namespace Engine
