/*
 * Turns what the AR provider reports into scene objects below a tracked-space origin. Planes and
 * images follow one pattern: take the provider's current list, look each entry up by its id in a
 * map of handles, create an object where there is none, write its local pose, then drop the
 * entries that this frame's list did not name. Since the poses are local, the origin's transform
 * carries them into the world; a raycast goes into the origin's space and back. When there is no
 * provider, shown planes stay as they are, while tracked images are removed.
 */
#include "engine/ar/ar_session.h"

#include "engine/core/maths/rotation.h"
#include "engine/core/runtime.h"

namespace Engine {

// Origin

void ArSessionOrigin::Describe(TypeBuilder<ArSessionOrigin>& type) {
    type.Field("camera", &ArSessionOrigin::camera)
        .Field("trackablesParent", &ArSessionOrigin::trackablesParent)
        .Field("planeTemplate", &ArSessionOrigin::planeTemplate);
}

void ArSessionOrigin::OnCreate() {
    // A camera that is already set is kept. The search includes inactive children, so one that is
    // switched off at creation is still found.
    if (!camera) camera = FindInChildren<Camera>(Inactive::Include);
}

Camera* ArSessionOrigin::ArCamera() const {
    return camera.Get();
}

SceneObject& ArSessionOrigin::Trackables() const {
    return trackablesParent ? *trackablesParent : Owner();
}

void ArSessionOrigin::MakeContentAppearAt(const SceneObject& content, Vec3 position, Quat rotation) {
    // The turn that takes the real thing's rotation onto the content's, about the real thing, then the move that
    // takes the real thing onto the content.
    const Quat turn = Normalized(content.Rotation() * Inverse(rotation));
    SceneObject& origin = Owner();
    origin.SetRotation(Normalized(turn * origin.Rotation()));
    // Turning about `position` leaves the real point where it is, so adding the content's offset
    // from it lands that point on the content. With no turn, an origin at (0, 0, 0), the real
    // thing at (1, 0, 2) and the content at (4, 0, 2), the origin moves to (3, 0, 0).
    origin.SetPosition(RotateAround(origin.Position(), position, turn) + (content.Position() - position));
}

void ArSessionOrigin::Track() {
    const ArProvider* provider = Service<ArTracking>().Provider();
    if (!provider) return;
    if (Camera* arCamera = ArCamera()) {
        const ArPose pose = provider->DevicePose();
        arCamera->Owner().SetLocalPosition(pose.position);
        arCamera->Owner().SetLocalRotation(pose.rotation);
        arCamera->fieldOfView = provider->DeviceFieldOfView();
    }
    SceneObject& parent = Trackables();
    std::set<std::string, std::less<>> seen;
    for (const ArPlane& plane : provider->Planes()) {
        seen.insert(plane.id);
        // An id not met before gets an empty handle from the map here, which the test below then
        // fills.
        Handle<SceneObject>& shown = planes[plane.id];
        if (!shown) {
            shown = planeTemplate ? &Instantiate(*planeTemplate, &parent) : &parent.AddChild({});
            shown->SetName("Plane " + plane.id);
        }
        shown->SetLocalPosition(plane.pose.position);
        shown->SetLocalRotation(plane.pose.rotation);
        // The plane's second size runs along z, and y keeps its thickness: a size of {2, 3} gives
        // the scale {2, 1, 3}.
        shown->SetLocalScale({plane.size.x, 1, plane.size.y});
    }
    for (auto it = planes.begin(); it != planes.end();) {
        if (seen.contains(it->first)) {
            ++it;
            continue;
        }
        // `erase` needs the entry's iterator and returns the next one, so the object is destroyed
        // first and only the kept branch advances by itself.
        Destroy(it->second);
        it = planes.erase(it);
    }
}

// Raycaster

void ArPlaneRaycaster::Describe(TypeBuilder<ArPlaneRaycaster>&) {}

bool ArPlaneRaycaster::Raycast(const Ray& worldRay, std::vector<ArRaycastHit>& hits, ArTrackableKinds kinds) const {
    // Cleared before the provider is looked at, so hits of an earlier cast do not survive a call
    // that returns false.
    hits.clear();
    const ArProvider* provider = Service<ArTracking>().Provider();
    if (!provider) return false;
    // The planes live in the origin's space, which may be scaled: the ray goes there, and the hits come back.
    const SceneObject& origin = Owner();
    const Ray local{origin.PointToLocal(worldRay.origin), Normalized(origin.VectorToLocal(worldRay.direction))};
    const std::vector<ArPlane> found = provider->Planes();
    for (ArRaycastHit hit : RaycastPlanes(local, found, kinds)) {
        hit.pose.position = origin.PointToWorld(hit.pose.position);
        hit.pose.rotation = Normalized(origin.Rotation() * hit.pose.rotation);
        // The distance from RaycastPlanes is in the origin's units and is measured again in the
        // world: below an origin scaled by 2, a hit 3 away locally is 6 away here.
        hit.distance = glm::length(hit.pose.position - worldRay.origin);
        hits.push_back(std::move(hit));
    }
    return !hits.empty();
}

// Images

void ArReferenceImage::Describe(TypeBuilder<ArReferenceImage>& type) {
    type.Field("name", &ArReferenceImage::name)
        .Field("guid", &ArReferenceImage::guid)
        .Field("texture", &ArReferenceImage::texture)
        .Field("size", &ArReferenceImage::size);
}

void ArReferenceImageLibrary::Describe(TypeBuilder<ArReferenceImageLibrary>& type) {
    type.Field("images", &ArReferenceImageLibrary::images);
}

const ArReferenceImage* ArReferenceImageLibrary::Find(std::string_view guid) const {
    // The first image with the guid wins when several share it, and an unknown guid gives null.
    for (const ArReferenceImage& image : images) {
        if (image.guid == guid) return &image;
    }
    return nullptr;
}

void ArTrackedImage::Describe(TypeBuilder<ArTrackedImage>& type) {
    type.Field("referenceImage", &ArTrackedImage::referenceImage)
        .Field("trackingState", &ArTrackedImage::trackingState);
}

void ArTrackedImageManager::Describe(TypeBuilder<ArTrackedImageManager>& type) {
    type.Field("library", &ArTrackedImageManager::library)
        .Field("trackedImageTemplate", &ArTrackedImageManager::trackedImageTemplate);
}

std::vector<ArTrackedImage*> ArTrackedImageManager::Trackables() const {
    std::vector<ArTrackedImage*> all;
    for (const auto& [guid, image] : known) {
        // Empty handles are skipped, so callers get no null pointers; the order is that of the
        // guids, as the map sorts them.
        if (image) all.push_back(image.Get());
    }
    return all;
}

void ArTrackedImageManager::OnAfterUpdate() {
    const ArProvider* provider = Service<ArTracking>().Provider();
    // An origin above this object goes before one found elsewhere in the scenes. Without either,
    // this frame neither adds nor removes images.
    auto* origin = FindInParents<ArSessionOrigin>();
    if (!origin) origin = FindInScenes<ArSessionOrigin>();
    if (!origin) return;
    ArTrackedImagesChanged changes;
    std::set<std::string, std::less<>> seen;
    for (const ArImageSighting& sighting : provider ? provider->Images() : std::vector<ArImageSighting>{}) {
        const ArReferenceImage* reference = library ? library->Find(sighting.guid) : nullptr;
        // Skipping before `seen` is filled means that an image whose reference has left the
        // library is removed by the loop below.
        if (!reference) continue;
        seen.insert(sighting.guid);
        Handle<ArTrackedImage>& image = known[sighting.guid];
        // Read before the handle is filled, because it decides further down between `added` and
        // `updated`.
        const bool isNew = !image;
        if (isNew) {
            SceneObject& parent = origin->Trackables();
            SceneObject& object =
                trackedImageTemplate ? Instantiate(*trackedImageTemplate, &parent) : parent.AddChild(reference->name);
            object.SetName(reference->name);
            image = &object.GetOrAdd<ArTrackedImage>();
            image->referenceImage = *reference;
        }
        image->Owner().SetLocalPosition(sighting.pose.position);
        image->Owner().SetLocalRotation(sighting.pose.rotation);
        image->trackingState = sighting.state;
        (isNew ? changes.added : changes.updated).push_back(image.Get());
    }
    for (auto it = known.begin(); it != known.end();) {
        if (seen.contains(it->first)) {
            ++it;
            continue;
        }
        if (it->second) {
            // Listeners of the event below find a removed image already at None. An entry whose
            // handle is empty is dropped without being reported.
            it->second->trackingState = ArTrackingState::None;
            changes.removed.push_back(it->second.Get());
            Destroy(it->second->Owner());
        }
        it = known.erase(it);
    }
    if (!changes.added.empty() || !changes.updated.empty() || !changes.removed.empty()) {
        onTrackedImagesChanged.Raise(changes);
    }
}

void ArTrackedImageManager::OnDisable() {
    for (auto& [guid, image] : known) {
        // No event is raised for these. With the map cleared, images that are still sighted after
        // enabling come back as added.
        if (image) Destroy(image->Owner());
    }
    known.clear();
}

ENGINE_REGISTER(ArPose, ArPlane, ArSessionOrigin, ArPlaneRaycaster, ArReferenceImage, ArReferenceImageLibrary,
                ArTrackedImage, ArTrackedImageManager);

}  // namespace Engine
