/*
 * Spawns animated traffic and turns its wheels. AnimatedItemSpawner makes a first batch when
 * enabled, then a timed routine calls CreateNewItem, which draws a path and a model from its
 * lists, hangs the model below the path, paints it if asked and adds an AnimatedItemLife that
 * destroys the path later. The weighted lists work in pairs of calls: a draw below GetCount() is
 * handed to GetData. WheelAnimation does not know the spawner: it measures how its object and
 * parent move in each update, smooths the steering with a KalmanFilter and writes the rotation
 * after the update.
 */
#include "scene/props/traffic.h"

#include "engine/core/log.h"
#include "engine/core/maths/random.h"
#include "engine/core/maths/rotation.h"
#include "engine/core/runtime.h"
#include "engine/core/scene/template.h"
#include "engine/render/components/renderers.h"
#include "engine/render/components/texture.h"

namespace Morvane {

namespace {

/// The entry of `list` whose weight range holds `index`, as both weighted lists look it up.
template <class Entry>
const Entry* WeightedEntry(const std::vector<Entry>& list, int index, std::string_view kind) {
    if (list.empty()) return nullptr;
    int end = 0;
    // Each positive weight takes the next stretch of whole numbers. Weights 2, 0 and 3 give [0,
    // 2), nothing and [2, 5), so index 3 finds the third entry.
    for (const Entry& entry : list) {
        if (entry.weight <= 0) continue;
        const int start = end;
        end += entry.weight;
        if (index >= start && index < end) return &entry;
    }
    // Reached when the index is negative or not below the total weight, or when no weight is
    // positive. The first entry is then returned whatever its own weight.
    Engine::Log::Info("[{} - GetData] Return default value :: index = {}", kind, index);
    return &list.front();
}

// Has to count weights as WeightedEntry does, with negative ones as 0. A larger total would send
// some draws to the fallback entry, a smaller one would make the last entries rarer or
// unreachable.
template <class Entry>
int WeightTotal(const std::vector<Entry>& list) {
    int total = 0;
    for (const Entry& entry : list) total += std::max(entry.weight, 0);
    return total;
}

Engine::Random& Draws() {
    return Engine::Service<Engine::Random>();
}

// CreateNewItem sets the start time of the state with this name, and AnimatedItemLife::Init reads
// its length, so both must use the same name.
constexpr std::string_view kPathState = "Take 001";

}  // namespace

void ObjectData::Describe(Engine::TypeBuilder<ObjectData>& type) {
    type.Field("obj", &ObjectData::obj).Field("weight", &ObjectData::weight);
}

void Objects::Describe(Engine::TypeBuilder<Objects>& type) {
    type.Field("objList", &Objects::objList).Property("GetCount", &Objects::GetCount);
}

int Objects::GetCount() const {
    return WeightTotal(objList);
}

// The result points into objList and holds only until that list is changed.
const ObjectData* Objects::GetData(int index) const {
    return WeightedEntry(objList, index, "ObjectData");
}

void ColorData::Describe(Engine::TypeBuilder<ColorData>& type) {
    type.Field("color", &ColorData::color).Field("weight", &ColorData::weight);
}

void Colors::Describe(Engine::TypeBuilder<Colors>& type) {
    type.Field("colorList", &Colors::colorList).Property("GetCount", &Colors::GetCount);
}

int Colors::GetCount() const {
    return WeightTotal(colorList);
}

const ColorData* Colors::GetData(int index) const {
    return WeightedEntry(colorList, index, "ColorData");
}

void KalmanFilter::Describe(Engine::TypeBuilder<KalmanFilter>& type) {
    type.Field("Q", &KalmanFilter::Q)
        .Field("R", &KalmanFilter::R)
        .Field("P", &KalmanFilter::P)
        .Field("K", &KalmanFilter::K)
        .Field("X", &KalmanFilter::X);
}

// Adds the process noise to the variance, then derives gain and new variance from that sum. With
// the defaults the first gain is about 0.99 and P drops to about 0.0099, so the second gain is
// about 0.5; in the long run it settles near 0.01. Q and R must not both be 0: P would become 0
// after one update and the next would divide 0 by 0.
void KalmanFilter::measurementUpdate() {
    const float p = P + Q;
    K = p / (p + R);
    P = R * p / (p + R);
}

float KalmanFilter::update(float measurement) {
    // The gain must be renewed before it is used. From X = 0, a first measurement of 10 gives
    // about 9.9.
    measurementUpdate();
    X += K * (measurement - X);
    return X;
}

// K can stay, since update() computes it anew before using it. With P back at 1, the next
// measurement again replaces nearly all of the estimate.
void KalmanFilter::Reset() {
    P = 1;
    X = 0;
}

void KalmanFilterVector3::Describe(Engine::TypeBuilder<KalmanFilterVector3>& type) {
    type.Field("Q", &KalmanFilterVector3::Q)
        .Field("R", &KalmanFilterVector3::R)
        .Field("P", &KalmanFilterVector3::P)
        .Field("K", &KalmanFilterVector3::K)
        .Field("X", &KalmanFilterVector3::X);
}

// The arithmetic of KalmanFilter::measurementUpdate; a change to one belongs in the other too.
void KalmanFilterVector3::measurementUpdate() {
    const float p = P + Q;
    K = p / (p + R);
    P = R * p / (p + R);
}

Engine::Vec3 KalmanFilterVector3::update(Engine::Vec3 measurement) {
    measurementUpdate();
    X += K * (measurement - X);
    return X;
}

void KalmanFilterVector3::Reset() {
    P = 1;
    X = Engine::Vec3(0);
}

void AnimatedItemSpawner::Describe(Engine::TypeBuilder<AnimatedItemSpawner>& type) {
    type.Field("numberOfModelsAtStart", &AnimatedItemSpawner::numberOfModelsAtStart)
        .Field("spawnTime", &AnimatedItemSpawner::spawnTime)
        .Field("curves", &AnimatedItemSpawner::curves)
        .Field("models", &AnimatedItemSpawner::models)
        .Field("randomTexture", &AnimatedItemSpawner::randomTexture)
        .Field("isHdPipelineP", &AnimatedItemSpawner::isHdPipelineP)
        .Field("slotTextureName", &AnimatedItemSpawner::slotTextureName)
        .Field("partialMaterialName", &AnimatedItemSpawner::partialMaterialName)
        .Field("textures", &AnimatedItemSpawner::textures)
        .Field("colors", &AnimatedItemSpawner::colors)
        .Field("timeBeforeNextModel", &AnimatedItemSpawner::timeBeforeNextModel)
        .Field("modelCreatedCount", &AnimatedItemSpawner::modelCreatedCount)
        .Operation("CreateNewItem", [](AnimatedItemSpawner& self, float percent) { self.CreateNewItem(percent); })
        .Operation("NewCarIsReady", &AnimatedItemSpawner::NewCarIsReady);
}

// The first models start at random points of their paths, in hundredths of the length, so that
// they do not all set out from the beginning. Numbering restarts at each enabling.
void AnimatedItemSpawner::OnEnable() {
    modelCreatedCount = 0;
    for (int i = 0; i < numberOfModelsAtStart; ++i) CreateNewItem(static_cast<float>(Draws().Range(0, 100)) / 100);
    // Held still, the first models stay where they stand and no others come.
    if (!Engine::Time::PropsStill()) NewCarIsReady();
}

// Without this, enabling again would add a new loop to the old ones and the traffic would grow
// denser each time. Items already spawned keep their own timers.
void AnimatedItemSpawner::OnDisable() {
    for (Engine::RoutineHandle& loop : loops) loop.Stop();
    loops.clear();
}

// Loops run side by side, so a second call about doubles the spawn rate. Handles of ended loops
// are dropped first, which keeps the list from growing.
void AnimatedItemSpawner::NewCarIsReady() {
    std::erase_if(loops, [](const Engine::RoutineHandle& loop) { return !loop.IsRunning(); });
    loops.push_back(StartRoutine(SpawnLoop()));
}

Engine::Routine AnimatedItemSpawner::SpawnLoop() {
    while (true) {
        // The wait comes before the spawn, so nothing appears at the moment the loop starts. The
        // delay is drawn afresh each round and kept in a field where it can be read.
        timeBeforeNextModel = Draws().Range(spawnTime.x, spawnTime.y);
        co_await Engine::Seconds(timeBeforeNextModel);
        CreateNewItem(0);
    }
}

Engine::SceneObject* AnimatedItemSpawner::CreateNewItem(float percent) {
    // Models whose weights are all 0 or less count as none here, because GetCount() is then 0.
    if (curves.empty() || models.GetCount() <= 0) {
        Engine::Log::Error("{}: AnimatedItemSpawner has no {} to spawn; add some to its \"{}\".", Owner().Path(),
                           curves.empty() ? "paths" : "models", curves.empty() ? "curves" : "models");
        return nullptr;
    }
    // Counted before the templates are checked, so a spawn that fails below still uses up a number
    // and the names can skip one.
    ++modelCreatedCount;
    const Engine::Asset<Engine::Template>& curve = curves[Draws().Range(0, static_cast<int>(curves.size()))];
    const ObjectData* model = models.GetData(Draws().Range(0, models.GetCount()));
    const int textureIndex = Draws().Range(0, textures.GetCount());
    const int colorIndex = Draws().Range(0, colors.GetCount());
    const auto* modelTemplate = model ? dynamic_cast<const Engine::Template*>(model->obj.Get()) : nullptr;
    if (!curve || !modelTemplate) {
        Engine::Log::Error("{}: AnimatedItemSpawner has a missing path or a model that is no template.", Owner().Path());
        return nullptr;
    }

    Engine::SceneObject& path = Engine::Instantiate(*curve, &Owner());
    path.SetName(fmt::format("{}_{}", path.Name(), modelCreatedCount));
    // The model hangs on the path's first child, or on the path itself if it has none. Either way
    // it lies below the path and goes when the path is destroyed.
    Engine::SceneObject* seat = path.ChildCount() > 0 ? &path.Child(0) : &path;
    Engine::SceneObject& car = Engine::Instantiate(*modelTemplate, seat);
    if (randomTexture) Paint(car, textureIndex, colorIndex);

    // The path starts where it is asked to before its life is counted, so that a late start also ends on time.
    auto* player = path.Get<Engine::ClipPlayer>();
    if (player) {
        if (Engine::ClipPlayer::State* state = player->FindState(kPathState)) {
            // With a 10 second clip and percent 0.25 the state starts at 2.5 seconds, and Init
            // below schedules the end 7.5 seconds later. Evaluate is called here so that the pose
            // matches the new time at once.
            state->time = state->Length() * percent;
            if (Engine::Time::PropsStill()) state->speed = 0;
            player->Evaluate();
        }
    }
    // Init must get the same percent as the state above, or the path would be destroyed too early
    // or too late.
    path.Add<AnimatedItemLife>([player](AnimatedItemLife& life) { life.animation = player; }).Init(percent);
    return &path;
}

void AnimatedItemSpawner::Paint(Engine::SceneObject& model, int textureIndex, int colorIndex) const {
    if (isHdPipelineP) {
        const ColorData* drawn = colors.GetData(colorIndex);
        if (!drawn) return;
        const Engine::Color paint = drawn->color;
        // A paint of (0.8, 0.1, 0.1) gives an inverse of (0.2, 0.9, 0.9).
        const Engine::Color inverse{1 - paint.r, 1 - paint.g, 1 - paint.b, 1 - paint.a};
        for (Engine::SceneObject* child : model.Children()) {
            // This search goes through everything below each child, inactive objects included,
            // whereas the texture branch looks at the direct children alone.
            for (Engine::MeshRenderer* renderer : child->FindAllInChildren<Engine::MeshRenderer>(Engine::Inactive::Include)) {
                for (const Engine::Asset<Engine::Material>& material : renderer->Materials()) {
                    // Limits the paint to materials with this text in their name; an empty
                    // partialMaterialName matches every name.
                    if (material->Name().find(partialMaterialName) == std::string::npos) continue;
                    material->SetColor("Color_CF7B3627", paint);
                    material->SetColor("Color_F141EB95", inverse);
                }
            }
        }
        return;
    }
    const ObjectData* drawn = textures.GetData(textureIndex);
    if (!drawn) return;
    Engine::Asset<Engine::Texture> texture = drawn->obj.As<Engine::Texture>();
    for (Engine::SceneObject* child : model.Children()) {
        auto* renderer = child->Get<Engine::MeshRenderer>();
        if (!renderer) continue;
        if (Engine::Asset<Engine::Material> material = renderer->InstanceMaterial()) {
            material->EnableKeyword("_DETAIL_MULX2");
            material->SetTexture(slotTextureName, texture);
        }
    }
}

void AnimatedItemLife::Describe(Engine::TypeBuilder<AnimatedItemLife>& type) {
    type.Field("animation", &AnimatedItemLife::animation)
        .Operation("Init", [](AnimatedItemLife& self, float percent) { self.Init(percent); })
        .Operation("AnimationIsOver", &AnimatedItemLife::AnimationIsOver);
}

void AnimatedItemLife::Init(float percent) {
    // The spawner sets the player before calling Init; the lookup serves other callers. Without
    // the named state the first clip gives the length, and without a player or a clip it stays 0,
    // so the end is due with no delay.
    if (!animation) animation = Get<Engine::ClipPlayer>();
    float length = 0;
    if (animation) {
        if (const Engine::ClipPlayer::State* state = animation->FindState(kPathState)) length = state->Length();
        else if (!animation->clips.empty() && animation->clips.front()) length = animation->clips.front()->Length();
    }
    // Cancels the end set by an earlier Init, so that at most one is pending. It comes before the
    // return below, so a model held still loses its old deadline too.
    end.Stop();
    if (Engine::Time::PropsStill()) return;  // a model held still never reaches its end
    end = CallAfter((1 - percent) * length, [this] { AnimationIsOver(); });
}

// The owner is the path instance, so the model below it goes as well.
void AnimatedItemLife::AnimationIsOver() {
    Engine::Destroy(Owner());
}

void WheelAnimation::Describe(Engine::TypeBuilder<WheelAnimation>& type) {
    type.Field("wheelsDiameter", &WheelAnimation::wheelsDiameter)
        .Field("parentForwardAxis", &WheelAnimation::parentForwardAxis)
        .Field("wheelRotateAxis", &WheelAnimation::wheelRotateAxis)
        .Field("doWheelAngle", &WheelAnimation::doWheelAngle)
        .Field("parentUpAxis", &WheelAnimation::parentUpAxis)
        .Field("wheelUpAxis", &WheelAnimation::wheelUpAxis)
        .Field("previousPosition", &WheelAnimation::previousPosition)
        .Field("previousSpeed", &WheelAnimation::previousSpeed)
        .Field("previousForward", &WheelAnimation::previousForward)
        .Field("currentWheelRotation", &WheelAnimation::currentWheelRotation)
        .Field("currentWheelAngle", &WheelAnimation::currentWheelAngle)
        .Field("angleError", &WheelAnimation::angleError)
        .Field("speedUpdateFactor", &WheelAnimation::speedUpdateFactor)
        .Field("angleUpdateFactor", &WheelAnimation::angleUpdateFactor)
        .Field("angleMultiplier", &WheelAnimation::angleMultiplier)
        .Field("initialRotation", &WheelAnimation::initialRotation)
        .Field("directionRotation", &WheelAnimation::directionRotation)
        .Field("speedRotation", &WheelAnimation::speedRotation)
        .Field("kf", &WheelAnimation::kf);
}

// Without a parent the axis itself is taken as a world direction, so it never turns.
Engine::Vec3 WheelAnimation::BodyForward() const {
    const Engine::SceneObject* body = Owner().Parent();
    const Engine::Vec3 axis = parentForwardAxis.ToVector3();
    return body ? body->DirectionToWorld(axis) : axis;
}

// Takes the present position and heading as the previous ones, so that the first update does not
// read a jump from the origin as speed. The local rotation at this moment becomes the base for the
// rotations that follow.
void WheelAnimation::OnEnable() {
    previousForward = BodyForward();
    previousPosition = Owner().Position();
    previousSpeed = Engine::Vec3(0);
    currentWheelRotation = 0;
    currentWheelAngle = 0;
    angleError = 0;
    initialRotation = Owner().LocalRotation();
    directionRotation = speedRotation = Engine::Quat(1, 0, 0, 0);
    kf.Reset();
}

void WheelAnimation::OnUpdate() {
    const float dt = Engine::Time::PropDelta();
    if (dt <= 0) return;  // A paused clock: speeds and turn rates would be divided by nothing.
    const Engine::Vec3 position = Owner().Position();
    const Engine::Vec3 raw = (position - previousPosition) / dt;
    // With the default factor 0.9, a jump from 0 to 10 metres a second reads as 9 in the first
    // frame and 9.9 in the next.
    const Engine::Vec3 v = Engine::Lerp(previousSpeed, raw, speedUpdateFactor);
    const Engine::Vec3 forward = BodyForward();
    const float s = Engine::Dot(forward, v);
    // Only the part of the speed along the body's forward axis turns the wheel, and driving
    // backwards turns it back. With diameter 0.5 the circumference is about 1.57, so 10 metres a
    // second for 0.02 seconds is 0.2 metres, or about 46 degrees. The diameter must not be 0.
    currentWheelRotation = Engine::Wrap(currentWheelRotation + dt * s / (wheelsDiameter * Engine::Pi) * 360, 360);
    previousPosition = position;
    previousSpeed = v;
    speedRotation = Engine::AngleAxis(currentWheelRotation, wheelRotateAxis.ToVector3());

    if (!doWheelAngle) return;
    const Engine::SceneObject* body = Owner().Parent();
    // The last heading seen from the body's present frame. Had the body not turned it would equal
    // the forward axis, so the angle between the two is the turn made since then.
    const Engine::Vec3 before = body ? body->DirectionToLocal(previousForward) : previousForward;
    const Engine::Vec3 axis = parentForwardAxis.ToVector3();
    const float a = Engine::Angle(axis, before);
    const float sign = Engine::Dot(parentUpAxis.ToVector3(), Engine::Cross(axis, before)) >= 0 ? 1.0f : -1.0f;
    // Dividing by dt makes the steering independent of the frame rate: 0.6 degrees in 0.02 seconds
    // is 30 degrees a second, which the default multiplier turns into a measurement of 15 degrees.
    currentWheelAngle = kf.update(a * sign * angleMultiplier / dt);
    previousForward = forward;
    directionRotation = Engine::AngleAxis(currentWheelAngle, wheelUpAxis.ToVector3());
}

// Read from right to left: the wheel spins about its own axle, the spinning wheel is steered, and
// the result is placed in its initial pose. Swapping the last two factors would make the steering
// axis spin with the wheel.
void WheelAnimation::OnAfterUpdate() {
    Owner().SetLocalRotation(initialRotation * directionRotation * speedRotation);
}

}  // namespace Morvane

// The weighted lists and the filter are no behaviours; they are reached as fields of the spawner
// and the wheel.
ENGINE_REGISTER(Morvane::AnimatedItemSpawner, Morvane::AnimatedItemLife, Morvane::WheelAnimation);
