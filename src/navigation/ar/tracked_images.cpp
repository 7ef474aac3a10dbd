/*
 * Places AR content on printed images by moving the session origin, not the content. Trackers
 * enter a static map under their canonical guid when enabled; the manager on the tracking object
 * forwards image changes to them, and an accepted update ends in a MakeContentAppearAt call. The
 * upright variant swaps in a rotation without tilt. Independently of the map, another behaviour
 * listens to the same event and aligns an object found by its name, which the marker preview
 * assigns while the scene is being edited.
 */
#include "navigation/ar/tracked_images.h"

#include <algorithm>
#include <cctype>

#include "engine/core/log.h"
#include "engine/core/maths/rotation.h"
#include "engine/core/runtime.h"

namespace Morvane::ArTracking {

using namespace Engine;

namespace {

/// "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" in lower case, braces allowed around it; empty otherwise.
std::string CanonicalGuid(std::string_view text) {
    // The braced form is 38 characters long; dropping the first and last leaves the 36 checked
    // below.
    if (text.size() == 38 && text.front() == '{' && text.back() == '}') text = text.substr(1, 36);
    if (text.size() != 36) return {};
    std::string guid;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        // Positions 8, 13, 18 and 23 must hold a dash and the others a hex digit. The casts to
        // unsigned char are needed because the cctype functions are undefined for negative values.
        if (dash ? c != '-' : !std::isxdigit(static_cast<unsigned char>(c))) return {};
        guid += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return guid;
}

Asset<Material> TexturedUnlit(const ArReferenceImage& image, std::string name) {
    Asset<Material> material = Material::Make("Unlit", std::move(name));
    material->SetTexture("_MainTex", image.texture);
    return material;
}

}  // namespace

// Registry

void WorldSpaceTrackedImageManager::Describe(TypeBuilder<WorldSpaceTrackedImageManager>&) {}

// Built at the first call, so trackers can register whatever the order of static initialisation.
// Keys are canonical guids, which lets differently written forms of one guid meet in one entry.
std::map<std::string, Handle<WorldSpaceTrackedImage>, std::less<>>& WorldSpaceTrackedImageManager::Registry() {
    static std::map<std::string, Handle<WorldSpaceTrackedImage>, std::less<>> trackers;
    return trackers;
}

void WorldSpaceTrackedImageManager::Register(WorldSpaceTrackedImage& tracker) {
    auto& trackers = Registry();
    const std::string guid = tracker.Image();
    auto found = trackers.find(guid);
    // Only a live tracker blocks the place. An entry whose handle has become empty is overwritten
    // below.
    if (found != trackers.end() && found->second) {
        Log::Warning("Image already registered the following tracker will be ignored {}", tracker.Owner().Name());
        return;
    }
    trackers[guid] = &tracker;
}

void WorldSpaceTrackedImageManager::Unregister(WorldSpaceTrackedImage& tracker) {
    // The key is worked out again from the tracker's text, so `_imageGuid` has to stay unchanged
    // between Register and Unregister for the same entry to be found.
    Registry().erase(tracker.Image());
}

WorldSpaceTrackedImage* WorldSpaceTrackedImageManager::TrackerOf(const std::string& guid) {
    auto& trackers = Registry();
    // Callers may pass upper case or braces. Text that is no guid turns into the empty key, which
    // WorldSpaceTrackedImage::OnEnable does not register, so the answer is null.
    auto found = trackers.find(CanonicalGuid(guid));
    return found == trackers.end() ? nullptr : found->second.Get();
}

void WorldSpaceTrackedImageManager::OnCreate() {
    trackedImageManager = Get<ArTrackedImageManager>();
    if (!trackedImageManager) {
        Log::Warning("[WorldSpaceTrackedImageManager] {} has no ArTrackedImageManager to hear", Owner().Path());
    }
}

void WorldSpaceTrackedImageManager::OnEnable() {
    // OnCreate has already warned about the absent manager; without it there is no event to
    // subscribe to.
    if (!trackedImageManager) return;
    WhileEnabled(trackedImageManager->onTrackedImagesChanged.Subscribe(
        [this](const ArTrackedImagesChanged& changes) { Dispatch(changes); }));
}

void WorldSpaceTrackedImageManager::Dispatch(const ArTrackedImagesChanged& changes) {
    using State = WorldSpaceTrackedImage::TrackedEventState;
    // Images without a registered tracker are skipped silently, since the library may hold images
    // that no content follows.
    auto each = [](const std::vector<ArTrackedImage*>& images, State state) {
        for (ArTrackedImage* image : images) {
            if (WorldSpaceTrackedImage* tracker = TrackerOf(image->referenceImage.guid)) {
                tracker->UpdateTracker(*image, state);
            }
        }
    };
    // The order matters for an image found in several lists: the last call decides its state, so
    // removal wins over an update.
    each(changes.added, State::added);
    each(changes.updated, State::updated);
    each(changes.removed, State::removed);
}

// Content on an image

void WorldSpaceTrackedImage::Describe(TypeBuilder<WorldSpaceTrackedImage>& type) {
    type.Field("library", &WorldSpaceTrackedImage::library)
        .Field("_imageGuid", &WorldSpaceTrackedImage::_imageGuid)
        .Field("forceSessionScale", &WorldSpaceTrackedImage::forceSessionScale)
        .Field("allowLimitedTracking", &WorldSpaceTrackedImage::allowLimitedTracking)
        .Field("trackingState", &WorldSpaceTrackedImage::trackingState)
        .Field("onTrackingStateChange", &WorldSpaceTrackedImage::onTrackingStateChange)
        .Property("Image", &WorldSpaceTrackedImage::Image)
        .Property("HasLibrary", &WorldSpaceTrackedImage::HasLibrary)
        .Operation("SetState", &WorldSpaceTrackedImage::SetState);
}

std::string WorldSpaceTrackedImage::Image() const {
    return CanonicalGuid(_imageGuid);
}

// A tracker with an unusable guid stays enabled but is kept out of the registry, and so receives
// no updates from Dispatch.
void WorldSpaceTrackedImage::OnEnable() {
    if (Image().empty()) {
        Log::Error("[WorldSpaceTrackedImage] The image of {} is \"{}\", which is no guid: nothing follows it",
                   Owner().Path(), _imageGuid);
    } else {
        WorldSpaceTrackedImageManager::Register(*this);
    }
    // The state lives in a reference that may still hold true from earlier use. Clearing it here
    // makes listeners start from "not tracked" until an update says otherwise.
    SetState(false);
}

void WorldSpaceTrackedImage::OnDisable() {
    if (!Image().empty()) WorldSpaceTrackedImageManager::Unregister(*this);
}

void WorldSpaceTrackedImage::SetState(bool s) {
    // Updates arrive repeatedly while an image is seen; this test makes the event fire on changes
    // only.
    if (trackingState.Value() == s) return;
    trackingState.SetValue(s);
    onTrackingStateChange.Raise(s);
}

ArSessionOrigin* WorldSpaceTrackedImage::Origin() {
    // Searches again on later calls as long as the handle is empty, so an origin that appears
    // after this behaviour is still picked up.
    if (!origin) origin = FindInScenes<ArSessionOrigin>();
    return origin.Get();
}

bool WorldSpaceTrackedImage::Follows(const ArTrackedImage& trackedImage, TrackedEventState eventState) {
    // An added image leaves the state untouched; following begins with its first update. A removed
    // one goes on to the lines below, where `followed` is false and the state is cleared.
    if (eventState == TrackedEventState::added) return false;
    const bool followed = eventState == TrackedEventState::updated &&
                          (trackedImage.trackingState == ArTrackingState::Tracking ||
                           (trackedImage.trackingState == ArTrackingState::Limited && allowLimitedTracking));
    SetState(followed);
    // The content's local x scale is applied to all three axes of the origin: a content scale of
    // (2, 1, 1) gives the origin (2, 2, 2).
    if (followed && forceSessionScale && Origin()) Origin()->Owner().SetLocalScale(Vec3(Owner().LocalScale().x));
    // True guarantees an origin, which is why the UpdateTracker methods use Origin() without a
    // test. The state may be true even when this returns false for lack of an origin.
    return followed && Origin();
}

void WorldSpaceTrackedImage::UpdateTracker(ArTrackedImage& trackedImage, TrackedEventState eventState) {
    if (!Follows(trackedImage, eventState)) return;
    const SceneObject& content = Owner();
    const SceneObject& image = trackedImage.Owner();
    // The image's local rotation is applied within the content's own local frame. For content with
    // no local rotation the product reduces to the content's world rotation times the image's
    // local rotation.
    Origin()->MakeContentAppearAt(content, image.Position(),
                                  content.Rotation() * image.LocalRotation() * Inverse(content.LocalRotation()));
}

void UprightWorldSpaceTrackedImage::Describe(TypeBuilder<UprightWorldSpaceTrackedImage>& type) {
    type.Base<WorldSpaceTrackedImage>();
}

Quat UprightWorldSpaceTrackedImage::WorldToLocal(Quat worldRotation, const SceneObject& target) {
    // World rotation is parent times local, so removing the local part leaves the parent's
    // rotation, whose inverse takes a world rotation into the parent's frame.
    return Inverse(target.Rotation() * Inverse(target.LocalRotation())) * worldRotation;
}

ArPlaneRaycaster* UprightWorldSpaceTrackedImage::PlaneManager() {
    // The flag records the search itself, not its success, so a scene without plane detection is
    // searched once and not at each call.
    if (!planeManagerSought) {
        planeManager = FindInScenes<ArPlaneRaycaster>();
        planeManagerSought = true;
    }
    return planeManager.Get();
}

void UprightWorldSpaceTrackedImage::UpdateTracker(ArTrackedImage& trackedImage, TrackedEventState eventState) {
    if (!Follows(trackedImage, eventState)) return;
    const SceneObject& content = Owner();
    const SceneObject& image = trackedImage.Owner();
    const Vec3 up = Origin()->Owner().Up();
    // The cross product is perpendicular to up, which discards the image's tilt and keeps its
    // heading. With up (0, 1, 0) and right (1, 0, 0), forward is (0, 0, -1).
    const Vec3 forward = Normalized(glm::cross(up, image.Right()));
    // `r` stands where the base class uses the image's local rotation, so it must be expressed in
    // the frame of the image's parent.
    const Quat r = WorldToLocal(LookRotation(forward, up) * FromEuler({-90, 180, 0}), image);
    Origin()->MakeContentAppearAt(content, image.Position(), content.Rotation() * r * Inverse(content.LocalRotation()));
}

// The origin from an image

void FixArOriginLocation::Describe(TypeBuilder<FixArOriginLocation>& type) {
    type.Field("desactivateMarkerRenderer", &FixArOriginLocation::desactivateMarkerRenderer)
        .Field("renderer", &FixArOriginLocation::renderer)
        .Field("raOverlayState", &FixArOriginLocation::raOverlayState)
        .Field("centerGoName", &FixArOriginLocation::centerGoName)
        .Field("serializedLibrary", &FixArOriginLocation::serializedLibrary)
        .Property("MarkerName", &FixArOriginLocation::MarkerName);
}

void FixArOriginLocation::OnCreate() {
    if (serializedLibrary && serializedLibrary->Count() > 0) {
        const Vec2 size = (*serializedLibrary)[0].size;
        // The factor also applies to the height: a first entry of 0.2 by 0.3 gives the scale
        // (0.02, 0.1, 0.03).
        Owner().SetLocalScale(Vec3(size.x, 1, size.y) * fixScale);
    }
}

void FixArOriginLocation::OnEnable() {
    if (auto* marker = FindInChildren<MeshRenderer>()) marker->SetEnabled(!desactivateMarkerRenderer);
    if (!raOverlayState) Log::Warning("[FixArOriginLocation] {} has no raOverlayState to clear", Owner().Path());
    manager = FindInScenes<ArTrackedImageManager>();
    origin = FindInScenes<ArSessionOrigin>();
    if (manager) {
        WhileEnabled(manager->onTrackedImagesChanged.Subscribe(
            [this](const ArTrackedImagesChanged& changes) { Changed(changes); }));
    }
}

void FixArOriginLocation::Changed(const ArTrackedImagesChanged& changes) {
    for (ArTrackedImage* image : changes.updated) {
        // The event reports all updated images, while this behaviour answers only for the one
        // whose object it sits on.
        if (&image->Owner() != &Owner()) continue;
        // The first update only identifies the image and looks up its centre; placement starts
        // with a later one. While no object has the name, the lookup is repeated at each update,
        // but the material is made just once.
        if (!center) {
            markerName = image->referenceImage.name;
            center = FindObject(centerGoName + markerName);
            if (renderer && !markerMaterial) {
                markerMaterial = TexturedUnlit(image->referenceImage, "Marker " + markerName);
                renderer->SetSharedMaterial(markerMaterial);
            }
            continue;
        }
        if (!origin || image->trackingState != ArTrackingState::Tracking) continue;
        // Writes only when the overlay flag is still true, so a steady run of tracked updates does
        // not set it again.
        if (raOverlayState && raOverlayState->Value()) raOverlayState->Set(false);
        origin->MakeContentAppearAt(*center, Owner().Position(),
                                    center->Rotation() * Owner().LocalRotation() * Inverse(center->LocalRotation()));
    }
}

// Marker preview

void SetMarkerScale::Describe(TypeBuilder<SetMarkerScale>& type) {
    type.Field("desactiveMarker", &SetMarkerScale::desactiveMarker)
        .Field("serializedLibrary", &SetMarkerScale::serializedLibrary)
        .Field("index", &SetMarkerScale::index)
        .Field("renderer", &SetMarkerScale::renderer)
        .Field("tex", &SetMarkerScale::tex)
        .Field("scaleMarker", &SetMarkerScale::scaleMarker)
        .Field("scaleVariable", &SetMarkerScale::scaleVariable)
        .Operation("Validate", &SetMarkerScale::Validate)
        .Operation("ShowPrevious", &SetMarkerScale::ShowPrevious)
        .Operation("ShowNext", &SetMarkerScale::ShowNext);
}

void SetMarkerScale::OnCreate() {
    if (desactiveMarker) Owner().SetActive(false);
}

void SetMarkerScale::ShowPrevious() {
    --index;
    Validate();
}

void SetMarkerScale::ShowNext() {
    ++index;
    Validate();
}

void SetMarkerScale::Validate() {
    const int count = serializedLibrary ? serializedLibrary->Count() : 0;
    // Stepping stops at both ends instead of wrapping: with three entries, 3 becomes 2 and -1
    // becomes 0. The inner max keeps the upper bound at 0 for an empty library, as std::clamp
    // needs bounds in order.
    index = std::clamp(index, 0, std::max(count - 1, 0));
    // Done before the empty-library return, so the default is written even when there is no image
    // to show.
    if (scaleVariable) scaleVariable->defaultValue = scaleMarker;
    if (count == 0) return;
    const ArReferenceImage& image = (*serializedLibrary)[index];
    // FixArOriginLocation finds the centre by this name, so the prefix must match its
    // `centerGoName`.
    if (SceneObject* parent = Owner().Parent()) parent->SetName("3D_Center_" + image.name);
    Owner().SetLocalScale(Vec3(image.size.x, 1, image.size.y) * scaleMarker);
    if (renderer) {
        // One material is made and kept; later calls only exchange its texture.
        if (!previewMaterial) {
            previewMaterial = Material::Make("Unlit", "Marker preview");
            renderer->SetSharedMaterial(previewMaterial);
        }
        tex = image.texture;
        previewMaterial->SetTexture("_MainTex", tex);
    }
}

}  // namespace Morvane::ArTracking

ENGINE_REGISTER(Morvane::ArTracking::WorldSpaceTrackedImageManager, Morvane::ArTracking::WorldSpaceTrackedImage,
                Morvane::ArTracking::UprightWorldSpaceTrackedImage, Morvane::ArTracking::FixArOriginLocation,
                Morvane::ArTracking::SetMarkerScale);
