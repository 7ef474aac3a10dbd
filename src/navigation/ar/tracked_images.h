#pragma once

#include <map>
#include <string>

#include "engine/ar/ar_session.h"
#include "engine/core/behaviour.h"
#include "engine/render/components/renderers.h"
#include "foundation/data/references.h"
#include "foundation/data/variables.h"

// AR content anchored to printed images: a registry from reference images to the content that follows them, and
// placements that move the tracked-space origin so that the content lies on its image.

namespace Morvane::ArTracking {

class WorldSpaceTrackedImage;

/// Hands the tracked-image changes of the manager on its object to the content registered for each image. The
/// registry is shared by the whole process.
class WorldSpaceTrackedImageManager : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<WorldSpaceTrackedImageManager>& type);

    /// A second tracker for an image is ignored with a warning.
    static void Register(WorldSpaceTrackedImage& worldSpaceTrackedImage);
    /// Removes the tracker's image, whichever tracker it holds.
    static void Unregister(WorldSpaceTrackedImage& worldSpaceTrackedImage);
    /// The tracker of an image's guid, or null.
    static WorldSpaceTrackedImage* TrackerOf(const std::string& guid);

    void Dispatch(const Engine::ArTrackedImagesChanged& changes);

private:
    void OnCreate() override;
    void OnEnable() override;

    static std::map<std::string, Engine::Handle<WorldSpaceTrackedImage>, std::less<>>& Registry();
    Engine::Handle<Engine::ArTrackedImageManager> trackedImageManager;
};

/// Content that follows a printed image: while its image is tracked (or limited, when allowed), the tracked-space
/// origin is moved so that the content lies on the image, turned as the image is.
class WorldSpaceTrackedImage : public Engine::Behaviour {
public:
    enum class TrackedEventState { added = 0, updated = 1, removed = 2 };
    static void Describe(Engine::TypeBuilder<WorldSpaceTrackedImage>& type);

    Engine::Asset<Engine::ArReferenceImageLibrary> library;
    std::string _imageGuid;  ///< The reference image's guid, as text.
    bool forceSessionScale = true;
    bool allowLimitedTracking = false;
    DataType::BooleanReference trackingState;
    Engine::DesignerEvent<bool> onTrackingStateChange;

    /// The guid in its canonical form, lower case; empty when `_imageGuid` is no guid.
    std::string Image() const;
    bool HasLibrary() const { return static_cast<bool>(library); }

    virtual void UpdateTracker(Engine::ArTrackedImage& trackedImage, TrackedEventState eventState);
    void SetState(bool s);

protected:
    Engine::ArSessionOrigin* Origin();
    /// Whether an update in this state follows the image, setting the state as it goes.
    bool Follows(const Engine::ArTrackedImage& trackedImage, TrackedEventState eventState);
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Handle<Engine::ArSessionOrigin> origin;
};

/// Follows the image's place and its heading about the origin's up, but not its tilt, so the content stands upright.
class UprightWorldSpaceTrackedImage : public WorldSpaceTrackedImage {
public:
    static void Describe(Engine::TypeBuilder<UprightWorldSpaceTrackedImage>& type);

    void UpdateTracker(Engine::ArTrackedImage& trackedImage, TrackedEventState eventState) override;
    /// A world rotation in the frame of the target's parent.
    static Engine::Quat WorldToLocal(Engine::Quat worldRotation, const Engine::SceneObject& target);
    /// The scene's plane detection, found at the first call and kept; null when the scene has none.
    Engine::ArPlaneRaycaster* PlaneManager();

private:
    Engine::Handle<Engine::ArPlaneRaycaster> planeManager;
    bool planeManagerSought = false;
};

/// Sits on what the tracked-image manager shows on a recognised image, and moves the origin so that the model's
/// centre object for that image, "3D_Center_" and the image's name, lies on the image.
class FixArOriginLocation : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<FixArOriginLocation>& type);

    bool desactivateMarkerRenderer = true;
    Engine::Handle<Engine::MeshRenderer> renderer;  ///< Optional: shows the image.
    Engine::Asset<DataType::BooleanVariable> raOverlayState;
    std::string centerGoName = "3D_Center_";
    Engine::Asset<Engine::ArReferenceImageLibrary> serializedLibrary;
    static constexpr float fixScale = 0.1f;

    const std::string& MarkerName() const { return markerName; }
    Engine::SceneObject* Center() const { return center.Get(); }

private:
    void OnCreate() override;
    void OnEnable() override;
    void Changed(const Engine::ArTrackedImagesChanged& changes);

    std::string markerName = "Marqueur";
    Engine::Handle<Engine::ArTrackedImageManager> manager;
    Engine::Handle<Engine::ArSessionOrigin> origin;
    Engine::Handle<Engine::SceneObject> center;
    Engine::Asset<Engine::Material> markerMaterial;
};

/// A marker preview inside the model, for the one who builds the scene: it names its parent, the centre object, after
/// a library image and sizes itself to that image, and writes `scaleMarker` as the default of `scaleVariable`.
class SetMarkerScale : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<SetMarkerScale>& type);

    bool desactiveMarker = false;  ///< Hides the preview in the running application.
    Engine::Asset<Engine::ArReferenceImageLibrary> serializedLibrary;
    int index = 0;
    Engine::Handle<Engine::MeshRenderer> renderer;
    Engine::Asset<Engine::Texture> tex;
    float scaleMarker = 0;
    Engine::Asset<DataType::FloatVariable> scaleVariable;

    /// Clamps the index and applies the library entry; an editing operation.
    void Validate();
    void ShowPrevious();
    void ShowNext();

private:
    void OnCreate() override;

    Engine::Asset<Engine::Material> previewMaterial;
};

}  // namespace Morvane::ArTracking
