#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/ar/ar_tracking.h"
#include "engine/core/behaviour.h"
#include "engine/render/components/camera.h"
#include "engine/render/components/texture.h"

// The tracked space in the scene. Its origin is an object with the device's camera and every found trackable below
// it: moving, turning or scaling the origin moves the real world against the scene, which is how AR content is
// placed without moving it.
//
//   { "name": "ArOrigin", "components": [
//       { "type": "ArSessionOrigin", "trackablesParent": "./Trackables", "planeTemplate": "templates/ar_plane" },
//       { "type": "ArPlaneRaycaster" }, { "type": "ArTrackedImageManager", "library": "data/ArImages" } ],
//     "children": [ { "name": "Camera", "components": [ { "type": "Camera" } ] }, { "name": "Trackables" } ] }

namespace Engine {

/// The origin of the tracked space: every frame, after the updates, it poses its camera and the found planes from the
/// provider's tracked space. It knows nothing of what the scene shows.
class ArSessionOrigin : public Behaviour {
public:
    static void Describe(TypeBuilder<ArSessionOrigin>& type);

    Handle<Camera> camera;                 ///< The device's camera; the first camera below the origin when empty.
    Handle<SceneObject> trackablesParent;  ///< Where found planes and images go; the origin itself when empty.
    Asset<Template> planeTemplate;         ///< Shows a found plane as a unit square in x-z; bare objects without.

    Camera* ArCamera() const;
    SceneObject& Trackables() const;

    /// Moves and turns the origin so that what the scene shows at `content`'s pose is seen at `position` and
    /// `rotation`, which are world poses of real things now. The content stays where it is.
    void MakeContentAppearAt(const SceneObject& content, Vec3 position, Quat rotation);

    /// Poses the camera and the planes now; the frame does it after the updates.
    void Track();

private:
    void OnCreate() override;
    void OnAfterUpdate() override { Track(); }

    std::map<std::string, Handle<SceneObject>, std::less<>> planes;
};

/// Casts world rays at the found planes. It sits on the origin's object.
class ArPlaneRaycaster : public Behaviour {
public:
    static void Describe(TypeBuilder<ArPlaneRaycaster>& type);

    /// Replaces `hits` with the world poses where the ray meets the found planes, nearest first; false for none.
    bool Raycast(const Ray& worldRay, std::vector<ArRaycastHit>& hits,
                 ArTrackableKinds kinds = ArTrackableKinds::Planes) const;
};

/// A printed image that the device can recognise: its name, picture and size on paper.
struct ArReferenceImage {
    static void Describe(TypeBuilder<ArReferenceImage>& type);
    std::string name;
    std::string guid;  ///< As "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx".
    Asset<Texture> texture;
    Vec2 size{0.2f, 0.2f};  ///< Metres: width and height.
};

/// The images a session looks for.
class ArReferenceImageLibrary : public DataAsset {
public:
    static void Describe(TypeBuilder<ArReferenceImageLibrary>& type);
    std::vector<ArReferenceImage> images;

    int Count() const { return static_cast<int>(images.size()); }
    const ArReferenceImage& operator[](int index) const { return images.at(index); }
    const ArReferenceImage* Find(std::string_view guid) const;
};

/// A recognised image in the scene: an object below the origin's trackables, posed where the image lies.
class ArTrackedImage : public Behaviour {
public:
    static void Describe(TypeBuilder<ArTrackedImage>& type);
    ArReferenceImage referenceImage;
    ArTrackingState trackingState = ArTrackingState::None;
};

/// The images that came, moved or went in a frame.
struct ArTrackedImagesChanged {
    std::vector<ArTrackedImage*> added;
    std::vector<ArTrackedImage*> updated;
    std::vector<ArTrackedImage*> removed;  ///< Destroyed at the end of the frame.
};

/// Follows the recognised images of the library: a new sighting makes a tracked image below the origin's
/// trackables (from `trackedImageTemplate`, or a bare object), every known one is updated each frame, and one that
/// the device no longer reports is removed. Sightings of images outside the library are ignored.
class ArTrackedImageManager : public Behaviour {
public:
    static void Describe(TypeBuilder<ArTrackedImageManager>& type);

    Asset<ArReferenceImageLibrary> library;
    Asset<Template> trackedImageTemplate;
    Event<const ArTrackedImagesChanged&> onTrackedImagesChanged;

    std::vector<ArTrackedImage*> Trackables() const;

private:
    void OnAfterUpdate() override;
    void OnDisable() override;

    std::map<std::string, Handle<ArTrackedImage>, std::less<>> known;
};

}  // namespace Engine
