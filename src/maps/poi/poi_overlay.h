#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/assets/asset_loaders.h"
#include "engine/core/behaviour.h"
#include "engine/render/components/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "foundation/ranges/range.h"
#include "foundation/services/singleton.h"

namespace Morvane {
class UIRectLine;
}

/// Where a point of the scene falls on the screen, in pixels from the bottom left: the viewport point scaled by
/// the camera's viewport and the screen. Nothing when it lies behind the camera.
std::optional<Engine::Vec2> ScreenPixelOf(const Engine::Camera& camera, Engine::Vec3 world, Engine::Vec2 screenSize);

/// What a label asks of its point before it shows: a distance within range, nothing in between, and a place inside
/// the camera's view less its margins.
struct SightTest {
    bool checkDistance = false;
    VornTools::RangeFloat range{0, 10};
    bool raycast = false;
    Engine::LayerMask mask = Engine::LayerMask::All();
    Engine::Padding margins;
};

/// Whether the point passes the test. `towards` gets the point minus the camera's position once the camera is known,
/// and `screen` the point's pixel position once the distance and the line of sight hold (its viewport position when it
/// lies behind the camera).
bool PointInSight(const Engine::Camera& camera, Engine::Vec3 point, const SightTest& test, Engine::Vec3& towards,
                  Engine::Vec2& screen);

/// The screen's size in pixels, or the camera's target's where there is no screen.
Engine::Vec2 ScreenSizeSeenBy(const Engine::Camera& camera);

/// The first enabled camera that sees `layer`, skipping the cameras tagged "StreamCamera" when asked to.
Engine::Camera* FirstCameraSeeing(int layer, bool skipStreamCameras);

/// The label that a point of interest shows: icon, texts, an optional leader line and toggle. On the root of the
/// label template; its overlay fills it.
class PointOfInterestOverlay2item : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<PointOfInterestOverlay2item>& type);

    Engine::Handle<Engine::CanvasGroup> mCanvas;
    Engine::Handle<Engine::Image> mPoiImage;
    Engine::Handle<Engine::Label> mPoiText;
    Engine::Handle<Engine::RichLabel> mPoiRichText;
    std::vector<std::string> stringToReplace;  ///< Taken out of the text before it is shown.
    Engine::Handle<Morvane::UIRectLine> mRectLine;
    bool localizeText = true;
    std::function<void(bool)> onPoiClickAction;

    Engine::Asset<Engine::Sprite> PoiSprite() const;
    void SetPoiSprite(Engine::Asset<Engine::Sprite> sprite);
    const std::string& PoiText() const { return mPoiTextValue; }
    void SetPoiText(const std::string& value);
    float Alpha() const;
    void SetAlpha(float value);
    bool BlocksRaycasts() const;
    void SetBlocksRaycasts(bool value);
    bool State();
    void SetState(bool value);
    void SetToggleGroup(Engine::ToggleGroup* group);
    void OnClicked(bool state);
    void RefreshLocalization();
    Engine::Toggle* FindToggle();

private:
    void OnEnable() override;
    void Apply();

    std::string mPoiTextValue;
    Engine::Handle<Engine::Toggle> mToggle;
};

class PointOfInterestOverlay2;

/// All live overlays, updated once a frame after every other update: each label follows its point, the labels of
/// the force layout keep clear of their points and of the crowd, and a label that overlaps a nearer one fades.
class PointOfInterestOverlay2Manager : public VornTools::SingletonTemplate<PointOfInterestOverlay2Manager> {
public:
    static void Describe(Engine::TypeBuilder<PointOfInterestOverlay2Manager>& type);

    std::vector<Engine::Handle<PointOfInterestOverlay2>> mList;

    void Register(PointOfInterestOverlay2& overlay);
    void UnRegister(PointOfInterestOverlay2& overlay);
    /// r1 scaled by s1 and r2 by s2, each about its centre, overlap over an area.
    static bool ScaleOverlapRect(const Engine::Rect& r1, float s1, const Engine::Rect& r2, float s2);
    /// One pass: follow, lay out, declutter.
    void UpdateAll();

private:
    void OnAfterUpdate() override { UpdateAll(); }
};

/// A screen label that follows a point of the scene. It makes its label from a template under a UI parent, and
/// fades it in while the point is in view, near enough and not behind a wall.
class PointOfInterestOverlay2 : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<PointOfInterestOverlay2>& type);

    Engine::Handle<Engine::SceneObject> targetTransform;
    bool useWorldOffset = false;
    Engine::Vec3 offset{0};
    bool autoLayoutView = false;
    float targetClearanceRadius = 100;
    float updateForceFactor = 0.5f;
    float maxClusterForceFactor = 50;
    Engine::Vec2 currentAutoLayoutOffset{0};
    Engine::Vec2 mTargetScreenPixelPosition{0};
    Engine::Padding screenPixelVisibilityOffset;  ///< Pixels kept off each edge of the view.
    float fadeTime = 0.1f;
    float hiddenAlpha = 0.2f;
    bool raycastTargetVisibility = false;
    Engine::LayerMask raycastMask = Engine::LayerMask::All();
    bool checkDistance = false;
    VornTools::RangeFloat checkRange{0, 10};
    Engine::Asset<Engine::Template> poiTemplates;
    Engine::Asset<Engine::Sprite> poiSprite;
    Morvane::MorvaneSpriteAsset poiSpriteAsset;
    bool useLocalisation = true;
    std::string poiText;
    Engine::DesignerEvent<bool> onPoiToggleClick;
    Engine::Handle<Engine::UiRect> mPoiCanvasParent;
    Engine::Handle<Engine::ToggleGroup> poiToggleGroup;
    bool checkIfInParentCanvas = true;
    bool moveTargetCanvasRectTransform = true;
    bool disableTargetSceneObject = true;
    bool autoOffStateOnDisable = false;
    Engine::DesignerEvent<bool> onChange;

    void UpdatePoi();
    Engine::Vec2 GetForceToward(Engine::Vec2 position, float radius, float clampMin, float clampMax) const;
    void AddForce(Engine::Vec2 force);
    Engine::Vec2 GetTarget2dScreenForce() const;
    Engine::Vec2 GetForceOut(const PointOfInterestOverlay2& other) const;
    bool IsCrossing(const PointOfInterestOverlay2& other) const;
    void SetVisibility(bool visible);
    void SetHidden(bool hidden);
    void SetIndexOrder(int index);

    bool Visibility() const { return mVisibility; }
    bool Hidden() const { return mHidden; }
    Engine::Vec3 TargetDistance() const { return mTargetDistance; }
    Engine::Rect ScreenPixelRect() const { return mScreenPixelRect; }
    Engine::Vec2 TargetScreenPixelPosition() const { return mTargetScreenPixelPosition; }
    Engine::Vec2 ScreenTargetDistance() const { return mTargetScreenPixelPosition - mScreenPixelRect.Center(); }
    Engine::Camera* CanvasCamera() const;
    Engine::Camera* TargetCamera();
    bool PoiObject() const { return static_cast<bool>(poiObject); }
    bool PoiObjectState();
    void SetPoiObjectState(bool state);
    PointOfInterestOverlay2item* Label() const { return poiObject.Get(); }
    Engine::Vec3 TargetPoint() const;

    /// Lines cross, by orientation of their ends; collinear ends count when they lie on the other line.
    static bool SegmentsIntersect(Engine::Vec2 p1, Engine::Vec2 q1, Engine::Vec2 p2, Engine::Vec2 q2);

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Initialise();
    void FadeLabel(float to, std::function<void()> done);
    std::optional<Engine::Vec2> GetPositionScreen(Engine::Camera& camera);

    Engine::Handle<Engine::Camera> cachedCamera;
    bool mVisibility = false;
    bool mHidden = false;
    Engine::Vec3 mTargetDistance{0};
    Engine::Rect mScreenPixelRect{0, 0, 0, 0};
    Engine::Handle<PointOfInterestOverlay2item> poiObject;
    Engine::Handle<Engine::Canvas> mCanvas;
    bool isInit = false;
};
