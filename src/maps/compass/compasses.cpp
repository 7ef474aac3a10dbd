/*
 * Turns the angle between a north object and a camera into the motion of three kinds of compass: a
 * scrolled strip, a ring of labels and an arrow. The strip and the arrow share one signed heading
 * and one camera lookup, with the found camera cached in each component. The ring instead compares
 * the yaw of north with that of the main camera, and needs its labels built beforehand by
 * `Refresh`. Each component skips the frame when its camera or a needed reference is missing.
 */
#include "maps/compass/compasses.h"

#include <cmath>

#include "engine/text/localisation.h"
#include "engine/ui/label.h"
#include "maps/poi/poi_overlay.h"

using namespace Engine;

// The arc cosine gives 0 to 180 degrees and the cross product gives the side. With north along (0,
// 0, 1), a camera facing (1, 0, 0) gives a cross product with y = 1 and so 90; one facing (-1, 0,
// 0) gives -90.
float HeadingFromNorth(const SceneObject& north, const SceneObject& camera) {
    Vec3 f = camera.Forward();
    f.y = 0;
    // A squared length under 0.01 means a level part shorter than 0.1, a view within about 6
    // degrees of the vertical, where the forward's direction is too weak to use.
    if (glm::dot(f, f) < 0.01f) {
        f = camera.Up();
        f.y = 0;
    }
    Vec3 n = north.Forward();
    n.y = 0;
    // A zero vector cannot be normalised, so a north that points straight up or down gives heading
    // 0.
    if (glm::length(f) == 0 || glm::length(n) == 0) return 0;
    // Rounding can put the dot product of two unit vectors just past 1, where the arc cosine is
    // not a number.
    const float cosine = std::clamp(glm::dot(glm::normalize(n), glm::normalize(f)), -1.0f, 1.0f);
    const float angle = glm::degrees(std::acos(cosine));
    return glm::cross(n, f).y < 0 ? -angle : angle;
}

Camera* HeadingCamera(Handle<Camera>& cached, int layer) {
    // A cached camera is only tested for being active; its culling mask is not looked at again.
    if (cached && cached->Owner().IsActiveInHierarchy()) return cached.Get();
    // Cleared first, so that the result is null when no camera sees the layer.
    cached = nullptr;
    for (Camera* camera : Camera::AllCameras()) {
        if (camera->cullingMask.Contains(layer)) {
            cached = camera;
            break;
        }
    }
    return cached.Get();
}

int FieldOfViewPercent(float fieldOfView) {
    // One percent of a turn is 3.6 degrees: 90 gives 25, and 60 gives 16.67, rounded to 17.
    return static_cast<int>(std::nearbyint(fieldOfView / 3.6f));
}

// ------------------------------------------------------------------------------------------------------------------

void Compass::Describe(TypeBuilder<Compass>& type) {
    type.Field("northTarget", &Compass::northTarget)
        .Field("rotationOffset", &Compass::rotationOffset)
        .Field("scrollRect", &Compass::scrollRect)
        .Field("clamp360", &Compass::clamp360)
        .Field("clampScroll", &Compass::clampScroll)
        .Property("_c", [](const Compass& c) { return c._c; })
        .Property("_h", [](const Compass& c) { return c._h; })
        .Property("result", [](const Compass& c) { return c.result; })
        .Operation("UpdateRotation", &Compass::UpdateRotation);
}

Camera* Compass::TargetCamera() {
    return HeadingCamera(cachedCamera, Owner().Layer());
}

void Compass::UpdateRotation() {
    Camera* camera = TargetCamera();
    if (!camera || !northTarget || !scrollRect || !scrollRect->content) return;
    // The heading is folded before it is mapped, since the strip covers one turn only. With the
    // default ranges, -180 lands at 0.349 of the strip's width and 180 at 0.682.
    const float c = clamp360.Clamp180(rotationOffset + HeadingFromNorth(*northTarget, camera->Owner()));
    _c = c;
    const float t = clamp360.Map(c, clampScroll);
    _h = t;

    // A scroll view without a viewport of its own is measured against its own rectangle.
    UiRect& viewport = scrollRect->viewport ? *scrollRect->viewport : scrollRect->Owner().Require<UiRect>();
    float minX = Infinity, maxX = -Infinity;
    // The corners are measured in the viewport's space, so the strip's scale and present scroll
    // position are already part of the numbers.
    for (const Vec3& corner : scrollRect->content->WorldCorners()) {
        const float x = viewport.Owner().PointToLocal(corner).x;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
    }
    sizeX = maxX - minX;
    centerX = (minX + maxX) * 0.5f;
    // Centre the strip's fraction t in the viewport.
    offset = viewport.LocalRect().Center().x - (minX + sizeX * t);
    const float hidden = sizeX - viewport.LocalRect().width;
    // A strip no wider than the viewport cannot scroll, and the division below needs a positive
    // width.
    if (hidden <= 0) return;
    const float p = scrollRect->NormalizedPosition().x;
    // Raising the position moves the strip left, hence the minus. With a viewport of 200 centred
    // on 0, a strip of 1000 starting at -500 and t = 0.6, the offset is -100 and 800 is hidden, so
    // a position of 0.5 becomes 0.625.
    scrollPos = p - offset / hidden;
    // At either end of the strip the clamp wins, and the heading then stands off the middle.
    result = std::clamp(scrollPos, 0.0f, 1.0f);
    scrollRect->SetNormalizedPositionAlong(0, result);
}

// ------------------------------------------------------------------------------------------------------------------

void RoundCompass::Orientations::Describe(TypeBuilder<Orientations>& type) {
    type.Field("north", &Orientations::north)
        .Field("northEast", &Orientations::northEast)
        .Field("east", &Orientations::east)
        .Field("southEast", &Orientations::southEast)
        .Field("south", &Orientations::south)
        .Field("southWest", &Orientations::southWest)
        .Field("West", &Orientations::West)
        .Field("northWest", &Orientations::northWest);
}

void RoundCompass::Describe(TypeBuilder<RoundCompass>& type) {
    type.Field("compassItems", &RoundCompass::compassItems)
        .Field("iteration", &RoundCompass::iteration)
        .Field("lineSpace", &RoundCompass::lineSpace)
        .Field("invertRotation", &RoundCompass::invertRotation)
        .Field("northTr", &RoundCompass::northTr)
        .Field("orientationParent", &RoundCompass::orientationParent)
        .Field("orientationTemplate", &RoundCompass::orientationTemplate)
        .Field("parentToRotate", &RoundCompass::parentToRotate)
        .Field("prefixLoc", &RoundCompass::prefixLoc)
        .Field("stepAngle", &RoundCompass::stepAngle)
        .Operation("Refresh", &RoundCompass::Refresh);
}

// Destroys the labels recorded in `compassItems` before building new ones, so repeated calls do
// not pile up rings. The old labels go even when a missing template or parent then stops the
// building.
void RoundCompass::Refresh() {
    for (const Orientations& turn : compassItems) {
        for (const auto* label : {&turn.north, &turn.northEast, &turn.east, &turn.southEast, &turn.south,
                                  &turn.southWest, &turn.West, &turn.northWest}) {
            if (*label) DestroyNow((*label)->Owner());
        }
    }
    compassItems.clear();
    if (!orientationTemplate || !orientationParent || iteration < 1) return;
    // Must be set before the first `Create`, which reads it for angles and arcs. Two iterations
    // give 360 / 16 = 22.5 degrees a label.
    stepAngle = 360.0f / (iteration * 8);
    for (int k = 0; k < iteration; ++k) {
        Orientations& turn = compassItems.emplace_back();
        turn.north = Create("N", 0, k);
        turn.northEast = Create("NE", 1, k);
        turn.east = Create("E", 2, k);
        turn.southEast = Create("SE", 3, k);
        turn.south = Create("S", 4, k);
        turn.southWest = Create("SW", 5, k);
        turn.West = Create("W", 6, k);
        turn.northWest = Create("NW", 7, k);
    }
}

UiRect* RoundCompass::Create(const std::string& label, int index, int currentIteration) {
    SceneObject& made = Instantiate(*orientationTemplate, orientationParent.Get());
    // Counter-clockwise, as the ring is drawn.
    made.SetLocalEuler(Vec3(0, 0, stepAngle * index + stepAngle * 8 * currentIteration));
    if (auto* text = made.FindInChildren<RichLabel>(Inactive::Include)) text->SetText(label);
    // The term is the prefix and the short label together, such as "Orientations/NE".
    if (auto* term = made.FindInChildren<TermLabel>(Inactive::Include)) term->SetTerm(prefixLoc + label);
    for (Image* image : made.FindAllInChildren<Image>(Inactive::Include)) {
        if (image->fillMethod != FillMethod::Radial) continue;
        // With a step of 45 and a gap of 2, the arc fills 41 of 360 degrees and is turned by 43.
        // Only the first radial image found is treated this way.
        image->SetFillAmount((stepAngle - 2 * lineSpace) / 360);
        image->Owner().SetLocalEuler(Vec3(0, 0, stepAngle - lineSpace));
        break;
    }
    return made.Get<UiRect>();
}

void RoundCompass::OnAfterUpdate() {
    // Without a main camera the frame is skipped and the compass keeps its turn.
    Camera* camera = Camera::Main();
    if (!camera || !northTr || !parentToRotate || iteration < 1) return;
    const float s = invertRotation ? 1.0f : -1.0f;
    const float turn = northTr->Euler().y - camera->Owner().Euler().y;
    // A full camera turn moves the ring by one set of eight labels, so 90 degrees with two
    // iterations turn it by 45. When a yaw wraps from 360 to 0, the ring jumps by exactly one such
    // set and looks the same.
    parentToRotate->Owner().SetLocalEuler(Vec3(0, 0, s * turn / iteration));
}

// ------------------------------------------------------------------------------------------------------------------

void NorthCameraArrowRotation::Describe(TypeBuilder<NorthCameraArrowRotation>& type) {
    type.Field("northTarget", &NorthCameraArrowRotation::northTarget)
        .Field("rotationOffset", &NorthCameraArrowRotation::rotationOffset)
        .Field("rotationAxis", &NorthCameraArrowRotation::rotationAxis)
        .Field("useLocalSpace", &NorthCameraArrowRotation::useLocalSpace)
        .Field("fixRotationChildren", &NorthCameraArrowRotation::fixRotationChildren)
        .Field("cameraFieldOfView", &NorthCameraArrowRotation::cameraFieldOfView);
}

Camera* NorthCameraArrowRotation::TargetCamera() {
    return HeadingCamera(cachedCamera, Owner().Layer());
}

void NorthCameraArrowRotation::OnUpdate() {
    Camera* camera = TargetCamera();
    if (!camera || !northTarget) return;
    // The heading turns about the chosen axis, in the parent's space or the world's according to
    // `useLocalSpace`.
    const Quat q = glm::angleAxis(glm::radians(rotationOffset + HeadingFromNorth(*northTarget, camera->Owner())),
                                  rotationAxis.ToVector3());
    if (useLocalSpace) {
        Owner().SetLocalRotation(q);
    } else {
        Owner().SetRotation(q);
    }
    // Done after the arrow has turned, because its turn carries the objects below it; they are set
    // back to the rotation of the arrow's parent, or to none at the root.
    const Quat parent = Owner().Parent() ? Owner().Parent()->Rotation() : Quat(1, 0, 0, 0);
    for (const auto& child : fixRotationChildren) {
        if (child) child->SetRotation(parent);
    }
    // An orthographic camera has no opening angle, so the wedge then stays as it was.
    if (!camera->orthographic && cameraFieldOfView) {
        // Turning back by half the angle centres the wedge: a field of view of 60 gives -30
        // degrees and a fill of 17 percent.
        cameraFieldOfView->Owner().SetLocalEuler(Vec3(0, 0, -0.5f * camera->fieldOfView));
        cameraFieldOfView->fillPercent = FieldOfViewPercent(camera->fieldOfView);
        cameraFieldOfView->SetVerticesDirty();
    }
}

ENGINE_REGISTER(Compass, RoundCompass, NorthCameraArrowRotation);
