/*
 * Ties a flat map picture to the level plane of the world and moves the player through it.
 * UiRadarMapBehaviour calibrates a RadarMapTransform from two pairs of matching points, on
 * enabling and again when the map's size changes, and on each update uses it to place the player,
 * the markers and the view wedge. A double click takes the inverse path, from screen to map to
 * world, and ends in TryMovePlayer. Markers made by CreatePois pass their taps back up to
 * OnSelectPoi. FloorMapManager listens for trigger volumes and swaps the picture and the ray
 * height of its minimaps.
 */
#include "maps/minimap/radar_map.h"

#include <cmath>

#include "engine/core/loop/time.h"
#include "engine/physics/physics.h"
#include "engine/text/numbers.h"
#include "foundation/helpers/helpers.h"
#include "maps/compass/compasses.h"
#include "navigation/cameras/camera_touch_walker.h"

using namespace Engine;
using VornTools::Helpers;

namespace {

// The direction that angles are measured from. Calibrate uses only a difference of two such
// angles, where it cancels out; the camera heading in OnUpdate must be measured from it as well to
// fit the wedge.
const Vec2 kLeft(-1, 0);

Vec2 XZ(Vec3 v) {
    return {v.x, v.z};
}

}  // namespace

// The first pair fixes the shift, and the vector from first to second gives scale and turn. Map
// points (0, 0) and (100, 0) with world points (0, 0, 0) and (50, 0, 0) give scale = 100 / 50 = 2
// and an angle of 0.
void RadarMapTransform::Calibrate(Vec2 map1, Vec2 map2, Vec3 world1, Vec3 world2) {
    localMapPoint1 = map1;
    const Vec2 m = map2 - map1;
    const Vec2 w = XZ(world2 - world1);
    // Points that coincide give no direction and would divide by zero, so the earlier scale, angle
    // and worldPoint1 stay. World points one above the other count as coinciding, because height
    // is ignored.
    if (glm::length(w) <= 0 || glm::length(m) <= 0) return;
    worldPoint1 = world1;
    scale = glm::length(m) / glm::length(w);
    // The difference of two signed angles can pass half a turn; remainder folds it into -180 to
    // 180, so 170 - (-170) = 340 becomes -20.
    angleOffset = std::remainder(Helpers::SignedAngle(kLeft, m) - Helpers::SignedAngle(kLeft, w), 360.0f);
}

// Takes the offset from the first world point, turns it, scales it and adds the first map point.
// With scale 2, angle 0 and both first points at the origin, world (10, 3, 20) lands on (20, 40).
Vec2 RadarMapTransform::World2LocalMap(Vec3 world) const {
    const Vec2 d = XZ(world - worldPoint1);
    return localMapPoint1 + Rotated(d, angleOffset) * scale;
}

// Undoes World2LocalMap step by step in reverse order. The height is not recovered from the map,
// so TryMovePlayer replaces it.
Vec3 RadarMapTransform::LocalMap2World(Vec2 local) const {
    const Vec2 v = Rotated(local - localMapPoint1, -angleOffset) / scale;
    return worldPoint1 + Vec3(v.x, 0, v.y);
}

// ------------------------------------------------------------------------------------------------------------------

void UiRadarMapBehaviour::UiRadarMapPoiData::Describe(TypeBuilder<UiRadarMapPoiData>& type) {
    type.Field("target", &UiRadarMapPoiData::target)
        .Field("color", &UiRadarMapPoiData::color)
        .Field("image", &UiRadarMapPoiData::image)
        .Field("text", &UiRadarMapPoiData::text);
}

void UiRadarMapBehaviour::Describe(TypeBuilder<UiRadarMapBehaviour>& type) {
    using R = UiRadarMapBehaviour;
    type.Field("map", &R::map)
        .Field("mapPoint1", &R::mapPoint1)
        .Field("mapPoint2", &R::mapPoint2)
        .Field("worldPoint1", &R::worldPoint1)
        .Field("worldPoint2", &R::worldPoint2)
        .Field("playerMapPoint", &R::playerMapPoint)
        .Field("playerWorldTransform", &R::playerWorldTransform)
        .Field("cameraFieldOfView", &R::cameraFieldOfView)
        .Field("centerPoint", &R::centerPoint)
        .Field("poiItemTemplate", &R::poiItemTemplate)
        .Field("poiList", &R::poiList)
        .Field("allowDoubleClickTeleport", &R::allowDoubleClickTeleport)
        .Field("doubleClickTime", &R::doubleClickTime)
        .Field("checkCollider2Teleport", &R::checkCollider2Teleport)
        .Field("layerMask", &R::layerMask)
        .Field("heightCheckDistance", &R::heightCheckDistance)
        .Field("rayDistance", &R::rayDistance)
        .Field("autoCloseAfterTeleport", &R::autoCloseAfterTeleport)
        .Field("closeAction", &R::closeAction)
        .Field("mapBehaviour", &R::mapBehaviour)
        .Property("world2LocalMapScale", &R::world2LocalMapScale)
        .Property("world2LocalMapAngleOffset", &R::world2LocalMapAngleOffset)
        .Operation("UpdateHeightCheckDistance", &R::UpdateHeightCheckDistance)
        .Operation("SetPlayerWorldTransform", &R::SetPlayerWorldTransform)
        .Operation("CreatePois", &R::CreatePois)
        .Operation("ClearPois", &R::ClearPois);
}

// Map points are converted to the map's own local space, the space World2LocalMap answers in.
// Without both world points only the map origin is refreshed, and scale and angle keep their
// values.
void UiRadarMapBehaviour::Calibrate() {
    if (!map || !mapPoint1 || !mapPoint2) return;
    const Vec2 m1(map->Owner().PointToLocal(mapPoint1->Owner().Position()));
    const Vec2 m2(map->Owner().PointToLocal(mapPoint2->Owner().Position()));
    if (!worldPoint1 || !worldPoint2) {
        transform.localMapPoint1 = m1;
        return;
    }
    transform.Calibrate(m1, m2, worldPoint1->Position(), worldPoint2->Position());
}

void UiRadarMapBehaviour::OnEnable() {
    // The first anchors found in the scenes take precedence over the world points set on the
    // component. This has to happen before Calibrate reads them.
    const auto anchors = FindAllInScenes<UiRadarMapAnchors>();
    if (!anchors.empty()) {
        worldPoint1 = anchors.front()->anchor1;
        worldPoint2 = anchors.front()->anchor2;
    }
    if (auto* image = Get<Image>(); image && image->sprite && image->sprite->texture) {
        if (auto* fitter = Get<AspectFitter>()) {
            // The cast makes this a float division: a 1024x2048 texture gives 0.5, where integers
            // would give 0.
            fitter->aspectRatio =
                static_cast<float>(image->sprite->texture->Width()) / image->sprite->texture->Height();
        }
    }
    Calibrate();
    // The camera is searched for once. While no player is set isInit stays false, so a later
    // enabling tries again; a player set afterwards brings its camera through
    // SetPlayerWorldTransform.
    if (!isInit && playerWorldTransform) {
        isInit = true;
        cachedCamera = playerWorldTransform->FindInChildren<Camera>();
    }
    CreatePois();
}

// Balances the CreatePois of OnEnable; without it each new enabling would add a second set of
// markers.
void UiRadarMapBehaviour::OnDisable() {
    ClearPois();
}

// Passing null clears both the player and the camera, and OnUpdate then leaves the player marker
// and the wedge as they are.
void UiRadarMapBehaviour::SetPlayerWorldTransform(SceneObject* player) {
    playerWorldTransform = player;
    cachedCamera = player ? player->FindInChildren<Camera>() : nullptr;
}

// Adds a marker for each list entry without removing earlier ones, so call ClearPois first to
// rebuild. The template's root is switched off, and each copy is switched on by itself once it is
// named.
void UiRadarMapBehaviour::CreatePois() {
    if (!poiItemTemplate || !map) return;
    poiItemTemplate->Root().SetActive(false);
    for (const UiRadarMapPoiData& data : poiList) {
        SceneObject& made = Instantiate(*poiItemTemplate, &map->Owner());
        if (data.target) made.SetName(made.Name() + "_" + data.target->Name());
        made.SetActive(true);
        auto* item = made.Get<UiRadarMapPoiItem>();
        if (!item) continue;
        item->Init(data);
        // Keeps its own copy of the entry: later edits to poiList show only after the markers are
        // rebuilt, while a target that moves is still followed through its handle.
        poiDict.emplace(Handle<UiRadarMapPoiItem>(item), data);
    }
}

void UiRadarMapBehaviour::ClearPois() {
    for (const auto& [item, data] : poiDict) {
        if (item) Destroy(item->Owner());
    }
    poiDict.clear();
}

// Needs map to be set; OnUpdate returns early without one. A depth of 0 keeps the item on the
// map's plane.
void UiRadarMapBehaviour::PlaceOnMap(SceneObject& item, Vec2 local) {
    item.SetPosition(map->Owner().PointToWorld(Vec3(local, 0)));
}

void UiRadarMapBehaviour::UpdateAllPois() {
    for (const auto& [item, data] : poiDict) {
        if (item && data.target) PlaceOnMap(item->Owner(), World2LocalMap(data.target->Position()));
    }
}

void UiRadarMapBehaviour::OnUpdate() {
    if (!map) return;
    // The local positions of the map points can shift with the map's size, so a resize needs a new
    // calibration. lastMapSize starts at zero, which makes the first update with a sized map
    // calibrate too.
    if (const Vec2 size = map->Size(); size != lastMapSize) {
        lastMapSize = size;
        Calibrate();
    }
    if (playerWorldTransform) {
        const Vec2 p = World2LocalMap(playerWorldTransform->Position());
        if (!centerPoint) {
            if (mapBehaviour == MapBehaviour::MAP) {
                // Moving the map by the opposite of the player's point brings that point to the
                // parent's origin: p = (30, -12) puts the map at (-30, 12), if the map has no turn
                // or scale of its own.
                map->Owner().SetLocalPosition(Vec3(-p, 0));
            } else if (playerMapPoint) {
                PlaceOnMap(playerMapPoint->Owner(), p);
            }
        } else {
            // With a centre point, mapBehaviour is not consulted. The gap is measured in world
            // space, so a map that is turned or scaled still brings the player under the centre.
            const Vec3 worldOfP = map->Owner().PointToWorld(Vec3(p, 0));
            map->Owner().Move(centerPoint->Owner().Position() - worldOfP);
            // Set after the map has moved, because a marker that is a child of the map would be
            // carried along by the move.
            if (playerMapPoint) playerMapPoint->Owner().SetPosition(centerPoint->Owner().Position());
        }
    }
    UpdateAllPois();
    if (cachedCamera && cameraFieldOfView && !cachedCamera->orthographic) {
        // The wedge's shape is rebuilt only when the angle changes. cachedFOV starts at -1, which
        // no real field of view equals, so the first pass builds it.
        if (cachedCamera->fieldOfView != cachedFOV) {
            cachedFOV = cachedCamera->fieldOfView;
            cameraFieldOfView->fillPercent = FieldOfViewPercent(cachedFOV);
            cameraFieldOfView->SetVerticesDirty();
        }
        const float heading = Helpers::SignedAngle(kLeft, XZ(cachedCamera->Owner().Forward()));
        // Adding angleOffset turns the world heading into a map angle, and going back half the
        // field of view centres the wedge on it: offset 30, heading 40 and a view of 60 give 30 +
        // 40 - 30 = 40, half a view before the direction 70.
        cameraFieldOfView->Owner().SetLocalEuler(Vec3(0, 0, transform.angleOffset + heading - cachedFOV * 0.5f));
    }
}

void UiRadarMapBehaviour::OnPointerClick(PointerEventData& eventData) {
    const double t = Time::Unscaled();
    const double delta = t - lastClickTime;
    // Clicks closer together than doubleClickTime count up, and a longer gap starts again at 1.
    // With a limit of 0.5, clicks at 10.0, 10.3 and 10.6 count 1, 2, 3, and only the second
    // teleports, so a triple click moves the player once.
    clickCount = (delta > 0 && delta < doubleClickTime) ? clickCount + 1 : 1;
    Log::Info("OnPointerClick : {} -- {}", FormatNumber(delta, "G5", Culture::Invariant()), clickCount);
    lastClickTime = t;
    if (clickCount != 2 || !allowDoubleClickTeleport || !map) return;
    const auto local = map->ScreenToLocal(eventData.position, eventData.camera.Get());
    if (local) TryMovePlayer(LocalMap2World(*local));
}

// Only x and z of the given point are used. Without the collider check the player keeps the
// present height.
void UiRadarMapBehaviour::TryMovePlayer(Vec3 q) {
    if (!playerWorldTransform) return;
    SceneObject& player = *playerWorldTransform;
    Vec3 target(q.x, player.Position().y, q.z);
    if (checkCollider2Teleport) {
        const auto below =
            Physics::Raycast(Ray{player.Position(), Vec3(0, -1, 0)}, Infinity, layerMask, Triggers::Ignore);
        // The player's height above the ground now, kept at the new place. A player at 4.6 over a
        // floor at 3 has h = 1.6; if the new ground is at 3.2, the player goes to 4.8. With
        // nothing below, h is 0 and the player is put on the hit point itself.
        const float h = below ? below->distance : 0;
        // Starting above the player lets the ray find ground that is higher than here, by up to
        // heightCheckDistance. Too large a value starts it above the next ceiling and finds that
        // storey instead, which is why ApplyMapItem sets it for each floor.
        const Vec3 from(q.x, player.Position().y + heightCheckDistance, q.z);
        const auto ground = Physics::Raycast(Ray{from, Vec3(0, -1, 0)}, rayDistance, layerMask, Triggers::Ignore);
        // With no ground under the tapped place the player stays, and closeAction is not raised
        // either.
        if (!ground) return;
        target = ground->point + Vec3(0, h, 0);
    }
    player.SetPosition(target);
    if (autoCloseAfterTeleport) closeAction.Raise();
}

// Goes straight to the marker's target through the walker, with no ground ray and regardless of
// allowDoubleClickTeleport. The walker must sit on the player object itself; without it nothing
// moves and the map stays open.
void UiRadarMapBehaviour::OnSelectPoi(UiRadarMapPoiItem& marker) {
    SceneObject* target = marker.Target();
    if (!target) return;
    Log::Info("Select " + target->Name());
    if (!playerWorldTransform) return;
    auto* walker = playerWorldTransform->Get<Morvane::CameraTouchWalker>();
    if (!walker) return;
    walker->SpawnAtPosition(*target, true, true, false);
    if (autoCloseAfterTeleport) closeAction.Raise();
}

// ------------------------------------------------------------------------------------------------------------------

void UiRadarMapPoiItem::Describe(TypeBuilder<UiRadarMapPoiItem>& type) {
    type.Field("colorGraphics", &UiRadarMapPoiItem::colorGraphics)
        .Field("itemImage", &UiRadarMapPoiItem::itemImage)
        .Field("itemText", &UiRadarMapPoiItem::itemText)
        .Operation("Select", &UiRadarMapPoiItem::Select);
}

// Each of the three parts is optional. The sprite is assigned as a plain field, so the redraw is
// requested by hand.
void UiRadarMapPoiItem::Init(const UiRadarMapBehaviour::UiRadarMapPoiData& data) {
    mData = data;
    if (colorGraphics) colorGraphics->SetColor(data.color);
    if (itemImage) {
        itemImage->sprite = data.image;
        itemImage->SetVerticesDirty();
    }
    if (itemText) itemText->SetText(data.text);
}

void UiRadarMapPoiItem::OnPointerClick(PointerEventData& /*eventData*/) {
    Select();
}

void UiRadarMapPoiItem::Select() {
    // The minimap is reached through the parents, which works because CreatePois instantiates
    // markers under the map's object. A marker with no minimap above it ignores the tap.
    if (auto* radar = FindInParents<UiRadarMapBehaviour>()) radar->OnSelectPoi(*this);
}

void UiRadarMapAnchors::Describe(TypeBuilder<UiRadarMapAnchors>& type) {
    type.Field("anchor1", &UiRadarMapAnchors::anchor1).Field("anchor2", &UiRadarMapAnchors::anchor2);
}

// ------------------------------------------------------------------------------------------------------------------

void FloorMapManager::MapItem::Describe(TypeBuilder<MapItem>& type) {
    type.Field("triggerDetection", &MapItem::triggerDetection)
        .Field("sprite", &MapItem::sprite)
        .Field("height", &MapItem::height)
        .Field("floorValue", &MapItem::floorValue);
}

void FloorMapManager::Describe(TypeBuilder<FloorMapManager>& type) {
    type.Field("uiRadarMapBehaviours", &FloorMapManager::uiRadarMapBehaviours)
        .Field("mapItems", &FloorMapManager::mapItems)
        .Field("tagFilter", &FloorMapManager::tagFilter)
        .Field("currentEnumFloorValue", &FloorMapManager::currentEnumFloorValue);
}

// Changes the picture and ray height but does not calibrate again or refresh the aspect ratio, so
// the floors' pictures need to cover the same area in the same proportions.
void FloorMapManager::ApplyMapItem(const MapItem& mapItem) {
    for (const auto& radar : uiRadarMapBehaviours) {
        if (!radar) continue;
        radar->UpdateHeightCheckDistance(mapItem.height);
        if (auto* image = radar->Get<Image>()) {
            image->sprite = mapItem.sprite;
            image->SetVerticesDirty();
        }
    }
    if (currentEnumFloorValue) currentEnumFloorValue->Set(mapItem.floorValue);
}

void FloorMapManager::OnEnable() {
    using Morvane::Bindings::TriggerDetection;
    WhileEnabled(TriggerDetection::onObjectDetectionChange().Subscribe(
        [this](const Handle<SceneObject>& object, const Morvane::Bindings::DetectorList* volumes) {
            // An empty list changes nothing, so the last floor stays shown after the object has
            // left all volumes.
            if (!volumes || volumes->empty() || !object || object->Tag() != tagFilter) return;
            // The order of mapItems decides, not that of the volumes: with items A then B and an
            // object inside both, A is applied even if B comes first in the list of volumes. With
            // no match the current floor stays.
            for (const MapItem& item : mapItems) {
                if (std::ranges::find(*volumes, item.triggerDetection) != volumes->end()) {
                    ApplyMapItem(item);
                    return;
                }
            }
        }));
}

ENGINE_REGISTER(UiRadarMapBehaviour, UiRadarMapPoiItem, UiRadarMapAnchors, FloorMapManager);
