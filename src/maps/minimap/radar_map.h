#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/render/components/camera.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/pointer_events.h"

#include "bindings/detection/trigger_detection.h"
#include "foundation/data/variables.h"

/// The similarity between the level plane of the world and a map's own 2D space, from two pairs of matching
/// points: uniform scale, a turn about the vertical and a shift. World points enter as (x, z).
struct RadarMapTransform {
    Engine::Vec2 localMapPoint1{0};
    Engine::Vec3 worldPoint1{0};
    float scale = 1;        ///< Map units per world unit.
    float angleOffset = 0;  ///< Degrees from world to map, counter-clockwise.

    /// Leaves the transform as it is when either pair coincides.
    void Calibrate(Engine::Vec2 map1, Engine::Vec2 map2, Engine::Vec3 world1, Engine::Vec3 world2);
    Engine::Vec2 World2LocalMap(Engine::Vec3 world) const;
    /// At the height of the first world point.
    Engine::Vec3 LocalMap2World(Engine::Vec2 local) const;
};

class UiRadarMapPoiItem;
class UiRadarMapAnchors;

/// A minimap: a picture of the scene from above with the player, the camera's field of view and designer-listed
/// points drawn over it. Tapping a point moves the walker there; a double tap moves the player to the ground under
/// the tapped place.
class UiRadarMapBehaviour : public Engine::Behaviour, public Engine::PointerClickHandler {
public:
    static void Describe(Engine::TypeBuilder<UiRadarMapBehaviour>& type);

    enum class MapBehaviour { PLAYER = 0, MAP = 1 };

    struct UiRadarMapPoiData {
        Engine::Handle<Engine::SceneObject> target;
        Engine::Color color = Engine::Colors::White;
        Engine::Asset<Engine::Sprite> image;
        std::string text;
        static void Describe(Engine::TypeBuilder<UiRadarMapPoiData>& type);
    };

    Engine::Handle<Engine::UiRect> map;
    Engine::Handle<Engine::UiRect> mapPoint1;
    Engine::Handle<Engine::UiRect> mapPoint2;
    Engine::Handle<Engine::SceneObject> worldPoint1;
    Engine::Handle<Engine::SceneObject> worldPoint2;
    Engine::Handle<Engine::UiRect> playerMapPoint;
    Engine::Handle<Engine::SceneObject> playerWorldTransform;
    Engine::Handle<Engine::Circle> cameraFieldOfView;
    Engine::Handle<Engine::UiRect> centerPoint;
    Engine::Asset<Engine::Template> poiItemTemplate;
    std::vector<UiRadarMapPoiData> poiList;
    bool allowDoubleClickTeleport = false;
    float doubleClickTime = 0.5f;
    bool checkCollider2Teleport = true;
    Engine::LayerMask layerMask = Engine::LayerMask::All();
    float heightCheckDistance = 5;
    float rayDistance = Engine::Infinity;
    bool autoCloseAfterTeleport = true;
    Engine::DesignerEvent<> closeAction;
    MapBehaviour mapBehaviour = MapBehaviour::PLAYER;

    Engine::Vec2 World2LocalMap(Engine::Vec3 worldPosition) const { return transform.World2LocalMap(worldPosition); }
    Engine::Vec3 LocalMap2World(Engine::Vec2 localMapPosition) const {
        return transform.LocalMap2World(localMapPosition);
    }
    static Engine::Vec2 Vector3ToXZ(Engine::Vec3 v) { return {v.x, v.z}; }

    void OnSelectPoi(UiRadarMapPoiItem& marker);
    void TryMovePlayer(Engine::Vec3 worldPosition);
    void CreatePois();
    void ClearPois();
    void UpdateAllPois();
    void SetPlayerWorldTransform(Engine::SceneObject* player);
    void UpdateHeightCheckDistance(float value) { heightCheckDistance = value; }
    void Calibrate();
    void OnPointerClick(Engine::PointerEventData& eventData) override;

    const RadarMapTransform& Transform() const { return transform; }
    float world2LocalMapScale() const { return transform.scale; }
    float world2LocalMapAngleOffset() const { return transform.angleOffset; }

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;
    void PlaceOnMap(Engine::SceneObject& item, Engine::Vec2 local);

    RadarMapTransform transform;
    std::map<Engine::Handle<UiRadarMapPoiItem>, UiRadarMapPoiData> poiDict;
    Engine::Handle<Engine::Camera> cachedCamera;
    float cachedFOV = -1;
    double lastClickTime = -1;
    int clickCount = 0;
    Engine::Vec2 lastMapSize{0};
    bool isInit = false;
};

/// A marker of the minimap; a tap moves the walker to its point.
class UiRadarMapPoiItem : public Engine::Behaviour, public Engine::PointerClickHandler {
public:
    static void Describe(Engine::TypeBuilder<UiRadarMapPoiItem>& type);

    Engine::Handle<Engine::Graphic> colorGraphics;
    Engine::Handle<Engine::Image> itemImage;
    Engine::Handle<Engine::Label> itemText;
    UiRadarMapBehaviour::UiRadarMapPoiData mData;

    void Init(const UiRadarMapBehaviour::UiRadarMapPoiData& data);
    Engine::SceneObject* Target() const { return mData.target.Get(); }
    void OnPointerClick(Engine::PointerEventData& eventData) override;
    void Select();
};

/// The two world points of a scene that its minimaps are calibrated on.
class UiRadarMapAnchors : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<UiRadarMapAnchors>& type);
    Engine::Handle<Engine::SceneObject> anchor1;
    Engine::Handle<Engine::SceneObject> anchor2;
};

/// Switches the minimap picture and the ground ray's height when the player enters the volume of another floor.
class FloorMapManager : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<FloorMapManager>& type);

    struct MapItem {
        Engine::Handle<Morvane::Bindings::TriggerDetection> triggerDetection;
        Engine::Asset<Engine::Sprite> sprite;
        float height = 5;
        std::string floorValue;
        static void Describe(Engine::TypeBuilder<MapItem>& type);
    };

    std::vector<Engine::Handle<UiRadarMapBehaviour>> uiRadarMapBehaviours;
    std::vector<MapItem> mapItems;  ///< In priority order.
    std::string tagFilter;
    Engine::Asset<Morvane::DataType::StringVariable> currentEnumFloorValue;

    void ApplyMapItem(const MapItem& mapItem);

private:
    void OnEnable() override;
};
