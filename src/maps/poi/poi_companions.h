#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/render/components/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "foundation/data/variables.h"
#include "foundation/ranges/range.h"

namespace Morvane {
class UIRoundImage;
}
class PointOfInterestOverlay2;

/// The edge of the screen that a pointer points through: the first of left, right, up and bottom that holds.
enum class PoiHubSide { None, Left, Right, Up, Bottom };

/// The pointer of an off-screen point of interest: a title, an optional subtitle, minutes, and an arrow toward
/// the side where the point lies.
class PoiHubItemUi : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<PoiHubItemUi>& type);

    std::vector<Engine::Handle<Engine::RichLabel>> timeLabels;
    Engine::Handle<Engine::RichLabel> titleLabel;
    Engine::Handle<Engine::RichLabel> subtitleLabel;
    Engine::Handle<Engine::SceneObject> arrowUp, arrowDown, arrowLeft, arrowRight, timeUp, timeDown;
    Engine::Handle<Morvane::UIRoundImage> background;

    void Init(const std::string& title, const std::string& subtitle, int time);
    void Show() { ChangeState(true); }
    void Hide() { ChangeState(false); }
    void ChangeState(bool state) { Owner().SetActive(state); }
    void UpdatePosition(Engine::Vec3 position);
    void UpdateDirection(bool up, bool bottom, bool left, bool right);
    /// The side that the last UpdateDirection chose.
    PoiHubSide Side() const { return side; }

private:
    PoiHubSide side = PoiHubSide::None;
};

/// Where the pointer of a point stands and which way it points, from the point's screen position. Behind the
/// camera, the point is first moved to the screen's side that it lies on and mirrored vertically.
struct PoiHubPlacement {
    bool offScreen = false;
    Engine::Vec3 capped{0};
    bool up = false, bottom = false, left = false, right = false;
};
PoiHubPlacement PlacePoiHub(Engine::Vec3 screenPoint, bool behindOnLeft, Engine::Vec2 screenSize, float borderH,
                            float borderV, float borderUiH, float borderUiV);

/// A pointer held at the screen's edge: its rectangle on the screen and the edge it points through.
struct EdgePointer {
    Engine::Rect box;
    PoiHubSide side = PoiHubSide::None;
};
/// How far each pointer moves so that it lies whole within `area`, covers no other one and keeps clear of the
/// `keepClear` rectangles. The pointers of the left and right edges slide up and down, those of the top and bottom
/// sideways, each into the nearest stretch of its edge that the rectangles in its way leave and that holds it. In a
/// stretch they keep their order, stay at least `gap` apart, and each run of them that would touch stands centred
/// where its pointers would be. The top and bottom rows keep clear of the side pointers too. Pointers that point
/// nowhere are only brought within the area.
std::vector<Engine::Vec2> SpreadEdgePointers(std::span<const EdgePointer> pointers, const Engine::Rect& area,
                                             std::span<const Engine::Rect> keepClear, float gap);

/// Keeps the pointers below its object readable: once every point of interest has placed its pointer in a frame,
/// the pointers are moved as SpreadEdgePointers says, within the area and a margin inside it.
class PoiHubLayout : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<PoiHubLayout>& type);

    Engine::Handle<Engine::UiRect> area;  ///< What the pointers stay within, such as the safe area; empty: the screen.
    /// Panels that the pointers keep clear of where there is room; inactive ones are not in the way.
    std::vector<Engine::Handle<Engine::UiRect>> keepClearOf;
    float margin = 12;  ///< UI units between the pointers and the area's edges.
    float gap = 8;      ///< UI units between two pointers.

    void LayOut();

private:
    void OnEnable() override;
};

/// A point of interest that shows a pointer at the screen's edge while it lies outside the view or near its border.
class PoiHubItem : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<PoiHubItem>& type);

    Engine::Asset<Engine::Template> pointerTemplate;
    Engine::Handle<Engine::SceneObject> pointerParent;
    float borderV = 120;
    float borderH = 170;
    float borderUi_V = 200;
    float borderUi_H = 250;
    Engine::Vec3 cappedTargetScreenPosition{0};
    /// The terms table that title and subtitle come from, as "Neighbourhood"; empty when they name their table.
    std::string sourceLoc;
    std::string title;  ///< A term.
    bool showSubtitle = false;
    std::string subtitle;  ///< A term.
    int time = 0;          ///< Minutes.
    bool offScreen = false;

    PoiHubItemUi* Pointer() const { return poiHubItemUi.Get(); }

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnAfterUpdate() override;
    Engine::Handle<PoiHubItemUi> poiHubItemUi;
};

/// The older single label over a point of the scene, which updates itself.
class PointOfInterestOverlay : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<PointOfInterestOverlay>& type);

    Engine::Handle<Engine::SceneObject> targetTransform;
    bool useWorldOffset = false;
    Engine::Vec3 offset{0};
    Engine::Padding screenPixelVisibilityOffset;
    float fadeTime = 0.1f;
    bool raycastTargetVisibility = false;
    Engine::LayerMask raycastMask = Engine::LayerMask::All();
    bool checkDistance = false;
    VornTools::RangeFloat checkRange{0, 10};
    Engine::Handle<Engine::CanvasGroup> targetCanvasOverlay;
    bool checkIfInParentCanvas = true;
    bool moveTargetCanvasRectTransform = true;
    bool disableTargetSceneObject = true;
    Engine::DesignerEvent<bool> onChange;

    bool Visibility() const { return mVisibility; }
    void SetVisibility(bool visible);
    Engine::Camera* TargetCamera();

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnAfterUpdate() override;

    Engine::Handle<Engine::Camera> cachedCamera;
    bool mVisibility = false;
    Engine::Handle<Engine::UiRect> mRectCanvas;
    Engine::Handle<Engine::UiRect> mRectCanvasParent;
    bool isInit = false;
};

/// Keeps the toggle of an overlay's label and a boolean variable equal, both ways.
class PoiBooleanBinding : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<PoiBooleanBinding>& type);

    Engine::Asset<Morvane::DataType::BooleanVariable> bindedValue;

    void Refresh();
    void OnPoiToggleChanged(bool state);

private:
    void OnEnable() override;
    Engine::Handle<PointOfInterestOverlay2> mPoi;
    Engine::Subscription toggleListener;
    bool isInit = false;
};
