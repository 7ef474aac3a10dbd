/*
 * Turns the frame's pointers into taps, drags, turns and pinches on scene objects. Once a frame,
 * Process copies the pointers from Input, asks the listed layers in order who claims a held
 * pointer that has no owner, and then updates the enabled gestures. A gesture follows the pointers
 * whose claimed target is its object or lies below it, and hears through PointersChanged what
 * joined, left or moved. The list of owners links the two halves: it is brought up to date before
 * the gestures run, and keeps a pointer through the frame of its release so that they can still
 * hear the lift.
 */
#include "engine/input/gestures.h"

#include "engine/core/loop/time.h"
#include "engine/render/components/render_system.h"
#include "engine/render/components/renderers.h"

namespace Engine {

namespace {

/// The id of the finger that the mouse's mirror image stands for.
constexpr int kMirrorPointer = -1;

// Asking for the service when a run starts brings it to life, so that its step runs even if
// nothing else asks for it.
const bool started = AtStartOfRun([] { Service<Gestures>(); });

/// How far along the ray the renderer first shows a face, as it draws them: the faces that its materials cull are
/// passed over, and so are those of blending materials unless `withBlended`, since what lies behind them shows.
std::optional<float> FirstFaceAlong(const Ray& ray, MeshRenderer& renderer, bool withBlended) {
    const MeshFilter* filter = renderer.Get<MeshFilter>();
    if (!filter || !filter->mesh) return std::nullopt;
    const MeshData& mesh = filter->mesh->Data();
    const Mat4& world = renderer.Owner().WorldMatrix();
    const Mat4 toLocal = glm::inverse(world);
    // The direction keeps its length's ratio, so a distance along the local ray is one along the world ray.
    const Vec3 origin(toLocal * Vec4(ray.origin, 1));
    // The w of 0 keeps the translation out of the direction. Normalising it here would make the
    // distances below local ones: with an object scaled by 2, a hit 10 away in the world would
    // read as 5.
    const Vec3 direction(toLocal * Vec4(ray.direction, 0));
    // A negative determinant means that the object's scale mirrors it, which reverses the winding
    // of its corners in the world. The facing test below works in local space, so its answer is
    // flipped to match.
    const bool mirrored = glm::determinant(Mat3(world)) < 0;
    const auto& materials = renderer.SharedMaterials();
    std::optional<float> nearest;
    for (int sub = 0; sub < mesh.SubMeshCount(); ++sub) {
        BlendState blend;
        if (!materials.empty()) {
            // Submeshes beyond the last material share that one: with two materials, submesh 3
            // takes index 1. With no materials, or an empty one, the default blend state applies.
            const auto& material = materials[std::min<std::size_t>(sub, materials.size() - 1)];
            if (material) blend = material->Data().Blend();
        }
        if (!blend.colorWrite || (blend.Blends() && !withBlended)) continue;
        const SubMesh run = mesh.SubMeshAt(sub);
        // Stops before an incomplete triangle: a run of 7 indices gives triangles at offsets 0 and
        // 3 and leaves the last index out.
        for (std::uint32_t i = run.start; i + 2 < run.start + run.count; i += 3) {
            const Vec3 a = mesh.positions[mesh.indices[i]];
            const Vec3 e1 = mesh.positions[mesh.indices[i + 1]] - a;
            const Vec3 e2 = mesh.positions[mesh.indices[i + 2]] - a;
            // Corners that run clockwise face the viewer.
            const bool front = (Dot(Cross(e1, e2), direction) < 0) != mirrored;
            if ((front && blend.cull == CullFaces::Front) || (!front && blend.cull == CullFaces::Back)) continue;
            // Solves origin + t * direction = a + u * e1 + v * e2 by the Möller-Trumbore method.
            // The ray meets the triangle where u and v are not negative and add up to at most 1.
            const Vec3 p = Cross(direction, e2);
            const float det = Dot(e1, p);
            // Close to zero when the ray runs along the triangle's plane or the triangle has no
            // area; the divisions by det need both ruled out.
            if (std::abs(det) < 1e-12f) continue;
            const Vec3 s = origin - a;
            const float u = Dot(s, p) / det;
            if (u < 0 || u > 1) continue;
            const Vec3 q = Cross(s, e1);
            const float v = Dot(direction, q) / det;
            if (v < 0 || u + v > 1) continue;
            const float t = Dot(e2, q) / det;
            if (t >= 0 && (!nearest || t < *nearest)) nearest = t;
        }
    }
    return nearest;
}

// No pointers give zero instead of a division by zero.
Vec2 Mean(const std::vector<Pointer>& pointers) {
    Vec2 sum(0);
    for (const Pointer& pointer : pointers) sum += pointer.position;
    return pointers.empty() ? sum : sum / static_cast<float>(pointers.size());
}

// The cross and dot products give atan2 a signed angle in degrees, positive for counter-clockwise
// with y up: from (1, 0) to (0, 1) they are 1 and 0, hence 90. The lengths of the vectors cancel
// out.
float AngleBetween(Vec2 from, Vec2 to) {
    return glm::degrees(std::atan2(from.x * to.y - from.y * to.x, from.x * to.x + from.y * to.y));
}

}  // namespace

// Layers

void TouchLayer::Describe(TypeBuilder<TouchLayer>& type) {
    type.Field("layerName", &TouchLayer::layerName).Field("addOnEnable", &TouchLayer::addOnEnable);
}

// Leaves the target as it came, which is empty from Process. A pointer claimed by this answer
// alone has an owner but no gesture follows it, since Gesture::Update passes over an empty target.
LayerHit TouchLayer::HitTest(const Pointer&, Handle<SceneObject>&) {
    return IsActiveAndEnabled() ? LayerHit::Hit : LayerHit::Miss;
}

void TouchLayer::OnEnable() {
    if (layerName.empty()) layerName = Owner().Name();
    // A layer that was already placed by hand keeps its place, as it is not moved when listed.
    if (addOnEnable) Service<Gestures>().AddLayer(*this, -1, false);
}

void TouchLayer::OnDisable() {
    Service<Gestures>().RemoveLayer(*this);
}

LayerHit FullscreenLayer::HitTest(const Pointer& pointer, Handle<SceneObject>& target) {
    if (TouchLayer::HitTest(pointer, target) == LayerHit::Miss) return LayerHit::Miss;
    target = &Owner();
    return LayerHit::Hit;
}

void CameraLayer::Describe(TypeBuilder<CameraLayer>& type) {
    type.Base<TouchLayer>().Field("mask", &CameraLayer::mask);
}

LayerHit CameraLayer::HitTest(const Pointer& pointer, Handle<SceneObject>& target) {
    if (TouchLayer::HitTest(pointer, target) == LayerHit::Miss) return LayerHit::Miss;
    Camera* camera = LayerCamera();
    RenderSystem* system = RenderSystem::Find();
    if (!camera || !system) return LayerHit::Miss;
    const Ray ray = camera->ScreenPointToRay(pointer.position);
    // What the finger lands on is the nearest face that the camera draws there; it is claimed when it belongs to
    // one of the layer's objects, so neither the empty corners of an object's box nor an object behind a wall count.
    float best = std::numeric_limits<float>::max();
    SceneObject* found = nullptr;
    for (MeshRenderer* renderer : system->renderers) {
        if (!renderer->IsActiveAndEnabled() || !camera->cullingMask.Contains(renderer->Owner().Layer())) continue;
        // The box is the cheap test: one entered no nearer than the best face so far cannot hold a
        // nearer face, so its triangles are not walked.
        const auto enters = renderer->WorldBounds().Intersect(ray);
        if (!enters || *enters >= best) continue;
        // Blending faces count only for the layer's own objects; those of others are looked
        // through.
        const bool ours = mask.Contains(renderer->Owner().Layer());
        if (const auto distance = FirstFaceAlong(ray, *renderer, ours); distance && *distance < best) {
            best = *distance;
            // A nearer face of another object clears the find. With a wall at 3 and an object of
            // the mask at 5, the result is a miss in whichever order the two are visited.
            found = ours ? &renderer->Owner() : nullptr;
        }
    }
    if (!found) return LayerHit::Miss;
    target = found;
    return LayerHit::Hit;
}

// The recogniser

Gestures::Gestures() {
    // After the UI has heard the pointers, before the updates.
    step = Runtime::Current().AddStep(Phase::Input, [this] { Process(); }, 100);
}

void Gestures::AddLayer(TouchLayer& layer, int index, bool moveIfListed) {
    const Handle<TouchLayer> handle(&layer);
    const auto listed = std::ranges::find(layers, handle);
    if (listed != layers.end()) {
        if (!moveIfListed) return;
        layers.erase(listed);
    }
    // Worked out after the erase, which invalidates iterators and shifts the places: with A, B, C
    // listed, moving A to index 1 gives B, A, C.
    const auto at = index < 0 || index >= static_cast<int>(layers.size()) ? layers.end() : layers.begin() + index;
    layers.insert(at, handle);
}

// Pointers that the layer has already claimed stay owned until they are let go; only new claims
// stop.
void Gestures::RemoveLayer(TouchLayer& layer) {
    std::erase(layers, Handle<TouchLayer>(&layer));
}

// Passes over layers that are gone, whose handles may stay in the list until the next Process.
std::vector<TouchLayer*> Gestures::Layers() const {
    std::vector<TouchLayer*> all;
    for (const auto& layer : layers) {
        if (layer) all.push_back(layer.Get());
    }
    return all;
}

// The result points into the list of owners, so it holds only until Process next changes that
// list.
const Gestures::Owned* Gestures::OwnerOf(int pointerId) const {
    for (const Owned& entry : owned) {
        if (entry.pointer == pointerId) return &entry;
    }
    return nullptr;
}

bool Gestures::IsTaken(int pointerId) const {
    return std::ranges::any_of(gestures, [pointerId](const Gesture* gesture) {
        return gesture->HasBegun() && std::ranges::any_of(gesture->ActivePointers(),
                                                          [pointerId](const Pointer& p) { return p.id == pointerId; });
    });
}

void Gestures::Process() {
    Input& input = Service<Input>();
    // A copy, so that the mirror image can be added without Input seeing it.
    pointers = input.Pointers();
    // The mouse's mirror image, about the place where it was pressed.
    if (input.IsHeld(twoFingerKey)) {
        // The frame of the release still gets a mirror, so that both fingers are seen to lift
        // together.
        if (const Pointer* mouse = input.Mouse(); mouse && (mouse->AnyHeld() || mouse->buttons[0].released)) {
            Pointer mirror = *mouse;
            mirror.id = kMirrorPointer;
            // Reflects the mouse about the press: pressed at (100, 100) and now at (130, 110), it
            // puts the second finger at (70, 90). The previous position is reflected too, so the
            // mirror's movement is the mouse's reversed.
            mirror.position = mouse->pressPosition * 2.0f - mouse->position;
            mirror.previousPosition = mouse->pressPosition * 2.0f - mouse->previousPosition;
            pointers.push_back(mirror);
        }
    }
    // The loop below calls through these handles unchecked, so the empty ones must go first.
    std::erase_if(layers, [](const Handle<TouchLayer>& layer) { return !layer; });
    // Pointers that went, or no longer hold a button, are let go.
    std::erase_if(owned, [&](const Owned& entry) {
        // A pointer released in this frame keeps its owner for one more update, in which its
        // gestures hear the lift; in the next frame it is neither held nor released and goes.
        const auto found = std::ranges::find(pointers, entry.pointer, &Pointer::id);
        return found == pointers.end() ||
               (!found->AnyHeld() && !found->buttons[0].released && !found->buttons[1].released);
    });
    for (const Pointer& pointer : pointers) {
        // A held pointer that no layer took has no owner, so the layers are asked about it again
        // in the next frame.
        if (!pointer.AnyHeld() || OwnerOf(pointer.id)) continue;
        for (const auto& layer : layers) {
            Handle<SceneObject> target;
            // The list is being walked, so a HitTest must not add or remove layers.
            const LayerHit hit = layer->HitTest(pointer, target);
            if (hit == LayerHit::Miss) continue;
            if (hit == LayerHit::Hit) owned.push_back({pointer.id, layer, target});
            // Reached for a discard as well, which ends the search without giving the pointer an
            // owner.
            break;
        }
    }
    // Walks a copy, since listeners may enable or disable gestures and so change the list. One
    // disabled on the way is passed over; one enabled on the way waits for the next frame.
    for (Gesture* gesture : std::vector<Gesture*>(gestures)) {
        if (gesture->IsActiveAndEnabled()) gesture->Update(pointers);
    }
    onPointersUpdated.Raise();
}

// Gestures

void Gesture::OnEnable() {
    Service<Gestures>().gestures.push_back(this);
}

void Gesture::OnDisable() {
    std::erase(Service<Gestures>().gestures, this);
    active.clear();
    // Reset comes before begun is cleared, because TransformGesture reads the flag there to decide
    // whether to raise its completion.
    Reset();
    begun = false;
}

void Gesture::Update(const std::vector<Pointer>& all) {
    const Gestures& recogniser = Service<Gestures>();
    std::vector<Pointer> now;
    bool released = false;
    for (const Pointer& pointer : all) {
        const Gestures::Owned* owner = recogniser.OwnerOf(pointer.id);
        if (!owner || !owner->target || !owner->target->IsWithin(Owner())) continue;
        // Taken from released pointers too, so that a tap is timed to its lift.
        eventTime = std::max(eventTime, pointer.time);
        if (pointer.AnyHeld()) {
            now.push_back(pointer);
        } else {
            released = true;
        }
    }
    auto ids = [](const std::vector<Pointer>& list) {
        std::vector<int> out;
        for (const Pointer& p : list) out.push_back(p.id);
        return out;
    };
    const auto before = ids(active);
    const auto after = ids(now);
    const bool joined =
        std::ranges::any_of(after, [&](int id) { return std::ranges::find(before, id) == before.end(); });
    const bool left = std::ranges::any_of(before, [&](int id) { return std::ranges::find(after, id) == after.end(); });
    if (left) {
        // Rebuilds the previous set at the newest positions, while `active` still holds it. A
        // pointer that is no longer listed keeps the place where it was last seen.
        std::vector<Pointer> last = active;
        bool moved = false;
        for (Pointer& pointer : last) {
            const auto found = std::ranges::find(all, pointer.id, &Pointer::id);
            if (found == all.end()) continue;
            moved = moved || found->position != pointer.position;
            pointer.position = found->position;
        }
        if (moved) MovedBeforeLifting(std::move(last));
    }
    const bool had = !active.empty();
    active = std::move(now);
    if (active.empty()) {
        // The subclass hears of the lift with `active` already empty but its own state intact;
        // Reset wipes that state only afterwards.
        if (had || released) PointersChanged(false, true);
        if (had) {
            Reset();
            begun = false;
        }
        return;
    }
    PointersChanged(joined, left);
}

void TapGesture::Describe(TypeBuilder<TapGesture>& type) {
    type.Field("timeLimit", &TapGesture::timeLimit)
        .Field("distanceLimit", &TapGesture::distanceLimit)
        .Field("onTapped", &TapGesture::onTapped)
        .Property("screenPosition", &TapGesture::ScreenPosition);
}

void TapGesture::PointersChanged(bool joined, bool left) {
    if (joined && active.size() == 1) {
        // Where and when the finger came down, which a slow frame may have heard later and elsewhere.
        const Pointer& first = active.front();
        const bool leftButton = first.buttons[0].held;
        // Only the left button records where and when it was pressed; for the others the pointer's
        // present values have to do.
        start = leftButton ? first.pressPosition : first.position;
        startTime = leftButton ? first.pressTime : first.time;
        failed = false;
    } else if (joined) {
        failed = true;  // A second finger makes it no tap.
    }
    // Measured from the start, and it sticks: a finger that strays past the limit and comes back
    // is still no tap.
    if (!active.empty() && Length(Mean(active) - start) > distanceLimit) failed = true;
    if (left && active.empty()) {
        // Event times, not frame times: down at 1.0 and up at 1.4 makes 0.4 seconds, within a
        // limit of 0.5, even if a slow frame hears the lift much later.
        const bool quick = eventTime - startTime <= timeLimit;
        if (!failed && quick) {
            position = start;
            tapTime = eventTime;
            // Set before the event, so that HasBegun is already true for its listeners.
            begun = true;
            onTapped.Raise(position);
        }
        failed = false;
    }
}

void TransformGesture::Describe(TypeBuilder<TransformGesture>& type) {
    type.Field("kinds", &TransformGesture::kinds)
        .Field("threshold", &TransformGesture::threshold)
        .Field("minPointers", &TransformGesture::minPointers)
        .Field("onTransformStarted", &TransformGesture::onTransformStarted)
        .Field("onTransformed", &TransformGesture::onTransformed)
        .Field("onTransformCompleted", &TransformGesture::onTransformCompleted)
        .Property("deltaPosition", &TransformGesture::DeltaPosition)
        .Property("deltaRotation", &TransformGesture::DeltaRotation)
        .Property("deltaScale", &TransformGesture::DeltaScale)
        .Property("screenPosition", &TransformGesture::ScreenPosition);
}

bool TransformGesture::Allows(TransformKind kind) const {
    return std::ranges::find(kinds, kind) != kinds.end();
}

Vec2 TransformGesture::NormalizedScreenPosition() const {
    // Without a render system the size is 1, which leaves the position in pixels. On a 1920 by
    // 1080 screen, (480, 270) gives (0.25, 0.25).
    const Vec2 size = RenderSystem::Find() ? Vec2(RenderSystem::Find()->ScreenSize()) : Vec2(1);
    return centre / size;
}

Vec2 TransformGesture::PreviousNormalizedScreenPosition() const {
    const Vec2 size = RenderSystem::Find() ? Vec2(RenderSystem::Find()->ScreenSize()) : Vec2(1);
    return previousCentre / size;
}

void TransformGesture::PointersChanged(bool joined, bool left) {
    // Cleared first, so that an early return leaves no movement of the last frame to be read
    // again.
    deltaPosition = Vec2(0);
    deltaRotation = 0;
    deltaScale = 1;
    if (active.empty()) return;
    const Vec2 now = Mean(active);
    // Only the first two fingers turn and scale; further ones count through the mean alone.
    const Vec2 span = active.size() >= 2 ? active[1].position - active[0].position : Vec2(0);
    if (joined || left) {
        // A new set of fingers: its values become the reference, and nothing moves in this frame.
        if (!begun) startCentre = joined && active.size() == 1 ? now : startCentre;
        // With a finger at x = 100 and a second joining at x = 200, the mean jumps to 150; taking
        // that as the new reference keeps it from reading as a drag of 50.
        centre = previousCentre = now;
        lastSpan = span;
        return;
    }
    previousCentre = centre;
    centre = now;
    if (Allows(TransformKind::Translation)) deltaPosition = centre - previousCentre;
    // Fingers on one spot give no direction to turn from and no length to divide by, as with the
    // mouse and its mirror at the moment of the press.
    if (active.size() >= 2 && Length(lastSpan) > 0 && Length(span) > 0) {
        if (Allows(TransformKind::Rotation)) deltaRotation = AngleBetween(lastSpan, span);
        if (Allows(TransformKind::Scaling)) deltaScale = Length(span) / Length(lastSpan);
    }
    lastSpan = span;
    if (!begun) {
        // Turning and spreading count towards the threshold as the distance the fingers travel.
        moved += Length(deltaPosition) + std::abs(deltaRotation) / 360 * Length(span) * 3.14159f +
                 std::abs(deltaScale - 1) * Length(span) / 2;
        // Movement made with too few fingers is kept, so the gesture can start as soon as enough
        // have joined. What was spent on the threshold is not passed on; listeners get this
        // frame's change only.
        if (moved < threshold || static_cast<int>(active.size()) < minPointers) return;
        begun = true;
        onTransformStarted.Raise();
    }
    if (deltaPosition != Vec2(0) || deltaRotation != 0 || deltaScale != 1) {
        Transformed();
        onTransformed.Raise();
    }
}

void TransformGesture::MovedBeforeLifting(std::vector<Pointer> last) {
    active = std::move(last);
    // Heard as ordinary movement by the old set. Update then puts the remaining pointers in
    // `active` and calls again with `left`, which sets the new reference.
    PointersChanged(false, false);
}

void TransformGesture::Reset() {
    const bool wasBegun = begun;
    begun = false;
    moved = 0;
    deltaPosition = Vec2(0);
    deltaRotation = 0;
    deltaScale = 1;
    // Raised last, when the deltas are already neutral, and only if the start was raised.
    if (wasBegun) onTransformCompleted.Raise();
}

void Transform3DGesture::Describe(TypeBuilder<Transform3DGesture>& type) {
    type.Base<TransformGesture>()
        .Field("planeNormal", &Transform3DGesture::planeNormal)
        .Property("worldDeltaPosition", &Transform3DGesture::WorldDeltaPosition);
}

void Transform3DGesture::Transformed() {
    worldDelta = Vec3(0);
    // The first pointer decides which layer's camera is used; the main camera steps in when that
    // layer has none.
    const Gestures::Owned* owner = active.empty() ? nullptr : Service<Gestures>().OwnerOf(active.front().id);
    Camera* camera = owner && owner->layer ? owner->layer->LayerCamera() : nullptr;
    if (!camera) camera = Camera::Main();
    if (!camera) return;
    usedNormal = planeNormal != Vec3(0) ? Normalized(planeNormal) : -camera->Owner().Forward();
    const Plane plane = Plane::FromNormalAndPoint(usedNormal, Owner().Position());
    auto onPlane = [&](Vec2 screen) -> std::optional<Vec3> {
        const Ray ray = camera->ScreenPointToRay(screen);
        const float along = Dot(plane.normal, ray.direction);
        if (std::abs(along) < 1e-6f) return std::nullopt;
        // The signed distance to the plane over the speed of approach: from 5 above it with
        // `along` at -0.5, the plane is 10 along the ray. A negative result lies behind the origin
        // and is refused.
        const float distance = -plane.SignedDistance(ray.origin) / along;
        if (distance < 0) return std::nullopt;
        return ray.PointAt(distance);
    };
    const auto now = onPlane(centre);
    const auto before = onPlane(previousCentre);
    // Both points lie on one plane, so the difference runs within it. If either ray misses, the
    // delta stays zero.
    if (now && before) worldDelta = *now - *before;
}

ENGINE_REGISTER(TouchLayer, FullscreenLayer, CameraLayer, TapGesture, TransformGesture, Transform3DGesture);

}  // namespace Engine
