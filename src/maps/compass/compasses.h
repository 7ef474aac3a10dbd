#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/render/components/camera.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "foundation/helpers/int_vectors.h"
#include "foundation/ranges/range.h"

/// Degrees from north to where the camera looks, about the vertical: the unsigned angle between the level forwards
/// of the north object and of the camera (its level up when it looks straight up or down), negative when the
/// camera looks west of north.
float HeadingFromNorth(const Engine::SceneObject& north, const Engine::SceneObject& camera);

/// The camera for a heading: the cached one while it stays active, else the first enabled camera that sees `layer`.
Engine::Camera* HeadingCamera(Engine::Handle<Engine::Camera>& cached, int layer);

/// A heading strip in a horizontal scroll view, scrolled every frame so that the camera's heading stands in the
/// middle of the view.
class Compass : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<Compass>& type);

    Engine::Handle<Engine::SceneObject> northTarget;  ///< Its forward is north.
    float rotationOffset = 0;                         ///< Degrees added to the heading.
    Engine::Handle<Engine::ScrollView> scrollRect;
    VornTools::RangeFloat clamp360{-180, 180};
    VornTools::RangeFloat clampScroll{0.34895834f, 0.6822917f};  ///< The strip's fractions for -180 and 180.

    float _c = 0;       ///< Last folded heading.
    float _h = 0;       ///< Last fraction of the strip.
    float centerX = 0;  ///< The strip's centre and width in the viewport's space.
    float sizeX = 0;
    float offset = 0;  ///< Last correction, viewport units.
    float scrollPos = 0;
    float result = 0;

    void UpdateRotation();
    Engine::Camera* TargetCamera();
    void Init() { isInit = true; }

private:
    void OnEnable() override { Init(); }
    void OnDisable() override { isInit = false; }
    void OnAfterUpdate() override { UpdateRotation(); }

    bool isInit = false;
    Engine::Handle<Engine::Camera> cachedCamera;
};

/// A ring of the eight compass points built once from a label template, turned each frame with the main camera.
class RoundCompass : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<RoundCompass>& type);

    struct Orientations {
        Engine::Handle<Engine::UiRect> north, northEast, east, southEast, south, southWest, West, northWest;
        static void Describe(Engine::TypeBuilder<Orientations>& type);
    };

    std::vector<Orientations> compassItems;
    int iteration = 1;    ///< How many times the eight labels go round.
    float lineSpace = 2;  ///< Degrees of gap at each end of a label's arc.
    bool invertRotation = false;
    Engine::Handle<Engine::SceneObject> northTr;
    Engine::Handle<Engine::SceneObject> orientationParent;
    Engine::Asset<Engine::Template> orientationTemplate;
    Engine::Handle<Engine::UiRect> parentToRotate;
    std::string prefixLoc = "Orientations/";
    float stepAngle = 0;

    /// Builds the ring again: an authoring step.
    void Refresh();
    Engine::UiRect* Create(const std::string& label, int index, int currentIteration);

private:
    void OnAfterUpdate() override;
};

/// An arrow that points north as the camera turns, with children that keep their own orientation and a wedge for
/// the camera's field of view.
class NorthCameraArrowRotation : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<NorthCameraArrowRotation>& type);

    Engine::Handle<Engine::SceneObject> northTarget;
    float rotationOffset = 0;
    VornTools::AxisVector3 rotationAxis{VornTools::AxisVector3::AxisEnum::AxisZ};
    bool useLocalSpace = true;
    std::vector<Engine::Handle<Engine::SceneObject>> fixRotationChildren;
    Engine::Handle<Engine::Circle> cameraFieldOfView;

    Engine::Camera* TargetCamera();

private:
    void OnUpdate() override;
    Engine::Handle<Engine::Camera> cachedCamera;
};

/// The share of a full turn that a field of view covers, in whole percent, halves to even.
int FieldOfViewPercent(float fieldOfView);
