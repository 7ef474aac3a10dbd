/*
 * Moves scene objects through small behaviours: drifting, noise shaking, clamping to a box,
 * copying a pose and temporary reparenting. The drifting, shaking and reparenting ones save a pose
 * when enabled and can write it back when disabled, so what they save belongs to one enabled
 * period. The clamp and, when so configured, the copy work in OnAfterUpdate, on positions that the
 * frame's updates have already written. Both the drift and the noise seed draw from one shared
 * random service.
 */
#include "scene/props/transform_behaviours.h"

#include "engine/core/loop/time.h"
#include "engine/core/maths/random.h"
#include "engine/core/maths/rotation.h"
#include "engine/core/runtime.h"

namespace Morvane {

namespace {

Engine::Random& Draws() {
    return Engine::Service<Engine::Random>();
}

}  // namespace

void FloatingTransform::Describe(Engine::TypeBuilder<FloatingTransform>& type) {
    type.Field("extendSize", &FloatingTransform::extendSize)
        .Field("lerpTime", &FloatingTransform::lerpTime)
        .Field("startPosition", &FloatingTransform::startPosition)
        .Field("targetPosition", &FloatingTransform::targetPosition)
        .Field("currentTime", &FloatingTransform::currentTime);
}

void FloatingTransform::OnEnable() {
    startPosition = Owner().Position();
    ChooseTarget();
}

// Restarts the timer together with the draw, so that a new target gets its full time. The offset
// is added to startPosition and not to the current position, which keeps successive targets around
// the same place. extendSize multiplies the draw axis by axis, so a zero there leaves that axis of
// the target at its start value.
void FloatingTransform::ChooseTarget() {
    currentTime = 0;
    targetPosition = startPosition + Draws().InBall() * extendSize;
}

void FloatingTransform::OnUpdate() {
    // Returning here freezes the timer as well as the position, so a target's time does not run
    // out while props are held still.
    if (Engine::Time::PropsStill()) return;
    // The test comes before the time is added and is strict. With lerpTime 1 and steps of 0.25,
    // the timer reads 1.0 at the fifth update, which still keeps the target, and 1.25 at the
    // sixth, which draws a new one.
    if (currentTime > lerpTime) ChooseTarget();
    // The blend starts from where the object is now, so a change of target alters its course
    // without a jump.
    Owner().SetPosition(Engine::Slerp(Owner().Position(), targetPosition, 0.1f));
    currentTime += Engine::Time::PropDelta();
}

void FloatingTransform::OnDisable() {
    Owner().SetPosition(startPosition);
}

void Noise::Describe(Engine::TypeBuilder<Noise>& type) {
    type.Field("amplitude", &Noise::amplitude).Field("frequency", &Noise::frequency);
}

void TransformNoise::Describe(Engine::TypeBuilder<TransformNoise>& type) {
    type.Field("useLocal", &TransformNoise::useLocal)
        .Field("positionX", &TransformNoise::positionX)
        .Field("positionY", &TransformNoise::positionY)
        .Field("positionZ", &TransformNoise::positionZ)
        .Field("rotationX", &TransformNoise::rotationX)
        .Field("rotationY", &TransformNoise::rotationY)
        .Field("rotationZ", &TransformNoise::rotationZ)
        .Field("defautPosition", &TransformNoise::defautPosition)
        .Field("defaultRotation", &TransformNoise::defaultRotation)
        .Field("restoreOnDisable", &TransformNoise::restoreOnDisable)
        .Field("seed", &TransformNoise::seed);
}

// The rest pose is captured anew at each enabling, in the space useLocal names at that moment.
// OnUpdate and OnDisable read useLocal again, so it must not change while enabled, or a local pose
// would be written as a world pose.
void TransformNoise::OnEnable() {
    seed = Draws().Fraction();
    defautPosition = useLocal ? Owner().LocalPosition() : Owner().Position();
    defaultRotation = useLocal ? Owner().LocalRotation() : Owner().Rotation();
}

// Maps a noise value n to amplitude * (2n - 1), which makes 0.5 the rest point: amplitude 0.2 and
// n = 0.75 give 0.1, and n = 0.25 gives -0.1. All channels use the same seed, so two with equal
// frequencies move in step, each by its own amplitude.
float TransformNoise::Channel(const Noise& noise, float t) const {
    return noise.amplitude * (2 * Engine::Noise(seed, t * noise.frequency) - 1);
}

// Both results are built from the saved rest pose, not from the current one, so offsets do not add
// up from frame to frame. For the same reason, a pose that other code writes while this is enabled
// gets replaced at the next update.
void TransformNoise::OnUpdate() {
    noiseClock += Engine::Time::PropDelta();
    const float t = noiseClock;
    const Engine::Vec3 position =
        defautPosition + Engine::Vec3(Channel(positionX, t), Channel(positionY, t), Channel(positionZ, t));
    // The noise turn is on the right of the product, so it acts about the axes of the rest pose
    // and not about those of the surrounding space.
    const Engine::Quat rotation =
        defaultRotation * Engine::FromEuler({Channel(rotationX, t), Channel(rotationY, t), Channel(rotationZ, t)});
    if (useLocal) {
        Owner().SetLocalPosition(position);
        Owner().SetLocalRotation(rotation);
    } else {
        Owner().SetPosition(position);
        Owner().SetRotation(rotation);
    }
}

void TransformNoise::OnDisable() {
    if (!restoreOnDisable) return;
    if (useLocal) {
        Owner().SetLocalPosition(defautPosition);
        Owner().SetLocalRotation(defaultRotation);
    } else {
        Owner().SetPosition(defautPosition);
        Owner().SetRotation(defaultRotation);
    }
}

void ClampBox::Describe(Engine::TypeBuilder<ClampBox>& type) {
    type.Field("center", &ClampBox::center).Field("extents", &ClampBox::extents);
}

// Points exactly on a face count as inside. Extents must not be negative: no point would then
// pass, and ClosestPoint would hand glm::clamp a minimum above its maximum.
bool ClampBox::Contains(Engine::Vec3 point) const {
    const Engine::Vec3 d = glm::abs(point - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

Engine::Vec3 ClampBox::ClosestPoint(Engine::Vec3 point) const {
    return glm::clamp(point, center - extents, center + extents);
}

void ClampTransformPosition::Describe(Engine::TypeBuilder<ClampTransformPosition>& type) {
    type.Field("space", &ClampTransformPosition::space)
        .Field("boxSize", &ClampTransformPosition::boxSize)
        .Field("clampedBox", &ClampTransformPosition::clampedBox)
        .Property("Position", &ClampTransformPosition::Position, &ClampTransformPosition::SetPosition)
        .Operation("ResetToBoxCenter", &ClampTransformPosition::ResetToBoxCenter);
}

Engine::Vec3 ClampTransformPosition::Position() const {
    return space == ClampSpace::localSpace ? Owner().LocalPosition() : Owner().Position();
}

void ClampTransformPosition::SetPosition(Engine::Vec3 value) {
    if (space == ClampSpace::localSpace) Owner().SetLocalPosition(value);
    else Owner().SetPosition(value);
}

// Derives the box in use once, from the pose at creation. Later edits to boxSize or turns of the
// object do not reach clampedBox, and a value set in clampedBox beforehand is overwritten here.
void ClampTransformPosition::OnCreate() {
    clampedBox = boxSize;
    if (space != ClampSpace::localSpace) return;
    // The box is written in the object's own frame; the local position it bounds lives in the parent's space.
    const Engine::Mat4 toParent = Owner().LocalMatrix();
    clampedBox.center = Engine::TransformPoint(toParent, boxSize.center);
    const glm::mat3 turn(toParent);
    // Absolute columns give the half-size of the axis-aligned box that encloses the turned and
    // scaled one. A quarter turn about z takes extents (2, 1, 1) to (1, 2, 1). A turn of 45
    // degrees makes the result larger than the original box, so the corners still fit.
    const glm::mat3 size{glm::abs(turn[0]), glm::abs(turn[1]), glm::abs(turn[2])};
    clampedBox.extents = size * boxSize.extents;
}

// Writes only when the object is outside, and moves only the axes that overshoot: with centre 0
// and extents 2, (5, 1, 0) becomes (2, 1, 0).
void ClampTransformPosition::OnAfterUpdate() {
    const Engine::Vec3 position = Position();
    if (!clampedBox.Contains(position)) SetPosition(clampedBox.ClosestPoint(position));
}

void CopyTransformFull::Describe(Engine::TypeBuilder<CopyTransformFull>& type) {
    type.Field("target", &CopyTransformFull::target)
        .Field("crossSceneReference", &CopyTransformFull::crossSceneReference)
        .Field("copyPosition", &CopyTransformFull::copyPosition)
        .Field("copyRotation", &CopyTransformFull::copyRotation)
        .Field("copyScale", &CopyTransformFull::copyScale)
        .Field("offsetPosition", &CopyTransformFull::offsetPosition)
        .Field("offsetPositionSpace", &CopyTransformFull::offsetPositionSpace)
        .Field("offsetRotation", &CopyTransformFull::offsetRotation)
        .Field("offsetRotationtionSpace", &CopyTransformFull::offsetRotationtionSpace)
        .Field("scaleMultiplier", &CopyTransformFull::scaleMultiplier)
        .Field("refreshCopy", &CopyTransformFull::refreshCopy)
        .Field("invertCopy", &CopyTransformFull::invertCopy)
        .Operation("Refresh", &CopyTransformFull::Refresh)
        .Operation("ChangeTarget", [](CopyTransformFull& self, Engine::SceneObject* other) { self.ChangeTarget(other); })
        .Operation("ProcessWithTargetOnce",
                   [](CopyTransformFull& self, Engine::SceneObject* other) { self.ProcessWithTargetOnce(other); });
}

// Position and rotation are copied in world space, while scale is copied as the local value, so
// parents of different scale still show different sizes.
void CopyTransformFull::Process(const Engine::SceneObject& source, Engine::SceneObject& destination) const {
    if (copyPosition) {
        const Engine::Vec3 offset =
            offsetPositionSpace == OffsetSpace::self ? source.VectorToWorld(offsetPosition) : offsetPosition;
        destination.SetPosition(source.Position() + offset);
    }
    if (copyRotation) {
        const Engine::Quat offset = Engine::FromEuler(offsetRotation);
        // The order of the product picks the axes: source * offset turns about the source's own
        // axes, offset * source about the world's.
        destination.SetRotation(offsetRotationtionSpace == OffsetSpace::self ? source.Rotation() * offset
                                                                             : offset * source.Rotation());
    }
    if (copyScale) destination.SetLocalScale(source.LocalScale());
}

// Handles target first and the object found by id second. When copying onto this object the second
// one therefore wins if both exist; with invertCopy both receive this object's pose. The object
// itself is skipped, since copying it onto itself would add the offsets again at each refresh.
void CopyTransformFull::Refresh() {
    Engine::SceneObject* referenced = crossSceneReference.empty() ? nullptr : Engine::FindById(crossSceneReference);
    for (Engine::SceneObject* other : {target.Get(), referenced}) {
        if (!other || other == &Owner()) continue;
        if (invertCopy) Process(Owner(), *other);
        else Process(*other, Owner());
    }
}

// Copies in the direction invertCopy sets, without storing the object in target, so later
// refreshes keep their own source.
void CopyTransformFull::ProcessWithTargetOnce(Engine::SceneObject* other) {
    if (!other) return;
    if (invertCopy) Process(Owner(), *other);
    else Process(*other, Owner());
}

void CopyTransformFull::OnStart() {
    if (refreshCopy == RefreshCopy::START) Refresh();
}

void CopyTransformFull::OnAfterUpdate() {
    if (refreshCopy == RefreshCopy::LATE_UPDATE) Refresh();
}

void SetParentBehaviour::Describe(Engine::TypeBuilder<SetParentBehaviour>& type) {
    type.Field("target", &SetParentBehaviour::target)
        .Field("previousParent", &SetParentBehaviour::previousParent)
        .Field("previousLocalPosition", &SetParentBehaviour::previousLocalPosition)
        .Field("previousLocalRotation", &SetParentBehaviour::previousLocalRotation)
        .Field("localPosition", &SetParentBehaviour::localPosition)
        .Field("localRotation", &SetParentBehaviour::localRotation);
}

// The old parent and local pose must be read before SetParent, because the lines after it
// overwrite them. With no target, or with itself as target, nothing is saved and attached stays
// false.
void SetParentBehaviour::OnEnable() {
    if (!target || target.Get() == &Owner()) return;
    previousParent = target->Parent();
    previousLocalPosition = target->LocalPosition();
    previousLocalRotation = target->LocalRotation();
    target->SetParent(&Owner(), Engine::Keep::LocalPose);
    target->SetLocalPosition(localPosition);
    target->SetLocalRotation(localRotation);
    attached = true;
}

// Without the attached check, an enabling that did nothing would be undone with default values,
// pulling the target from its parent. The flag is cleared before the target is tested, so a target
// that has gone still ends the attachment.
void SetParentBehaviour::OnDisable() {
    if (!attached) return;
    attached = false;
    if (!target) return;
    target->SetParent(previousParent.Get(), Engine::Keep::LocalPose);
    target->SetLocalPosition(previousLocalPosition);
    target->SetLocalRotation(previousLocalRotation);
}

}  // namespace Morvane

ENGINE_REGISTER(Morvane::FloatingTransform, Morvane::TransformNoise, Morvane::ClampTransformPosition,
                Morvane::CopyTransformFull, Morvane::SetParentBehaviour);
