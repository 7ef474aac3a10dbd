/*
 * Samples animation clips and blends the results before they reach the scene. SampleInto goes
 * through a clip's node tracks and curve tracks, finds the target of each and puts its value into
 * a ClipPose. BlendTowards mixes one pose into another, and only Apply writes to the objects.
 * Every value travels as a Vec4, whatever its real type, and ClipBinding converts it when reading
 * and writing.
 */
#include "engine/animation/clip.h"

#include <cmath>

#include "engine/core/behaviour.h"
#include "engine/render/components/node_animation.h"

namespace Engine {

namespace {

template <class V>
bool Holds(const Field& field) {
    return field.type->Id() == typeid(V);
}

int Components(const Field& field) {
    if (Holds<Vec2>(field)) return 2;
    if (Holds<Vec3>(field)) return 3;
    if (Holds<Vec4>(field) || Holds<Color>(field)) return 4;
    return 1;
}

// Decides which fields may reach ReadField and WriteField. Both treat whatever is left after their
// tests as a Color, so a type added here needs a branch in each of them.
bool Animatable(const Field& field) {
    return field.IsWritable() &&
           (Holds<float>(field) || Holds<double>(field) || Holds<int>(field) || Holds<bool>(field) ||
            Holds<Vec2>(field) || Holds<Vec3>(field) || Holds<Vec4>(field) || Holds<Color>(field));
}

Vec4 ReadField(Component& component, const Field& field) {
    const Instance owner = InstanceOf(component);
    // The argument's type picks V, and its value serves as the buffer that the field is read into.
    // Unused components of the result are 0.
    const auto read = [&]<class V>(V value) {
        field.GetFrom(owner, &value);
        return value;
    };
    if (Holds<float>(field)) return Vec4(read(0.0f), 0, 0, 0);
    if (Holds<double>(field)) return Vec4(static_cast<float>(read(0.0)), 0, 0, 0);
    if (Holds<int>(field)) return Vec4(static_cast<float>(read(0)), 0, 0, 0);
    if (Holds<bool>(field)) return Vec4(read(false) ? 1.0f : 0.0f, 0, 0, 0);
    if (Holds<Vec2>(field)) return Vec4(read(Vec2(0)), 0, 0);
    if (Holds<Vec3>(field)) return Vec4(read(Vec3(0)), 0);
    if (Holds<Vec4>(field)) return read(Vec4(0));
    const Color color = read(Color{});
    return Vec4(color.r, color.g, color.b, color.a);
}

void WriteField(Component& component, const Field& field, Vec4 value) {
    const Instance owner = InstanceOf(component);
    const auto write = [&]<class V>(V converted) { field.SetOn(owner, &converted); };
    if (Holds<float>(field)) return write(value.x);
    if (Holds<double>(field)) return write(static_cast<double>(value.x));
    // Rounds instead of cutting off, so a curve passing 2.6 sets 3. Bools switch above 0.5.
    if (Holds<int>(field)) return write(static_cast<int>(std::lround(value.x)));
    if (Holds<bool>(field)) return write(value.x > 0.5f);
    if (Holds<Vec2>(field)) return write(Vec2(value));
    if (Holds<Vec3>(field)) return write(Vec3(value));
    if (Holds<Vec4>(field)) return write(value);
    write(Color{value.x, value.y, value.z, value.w});
}

Vec4 FromQuat(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
Quat ToQuat(Vec4 v) {
    // The Quat constructor takes w first, while the Vec4 keeps it last. Interpolated components
    // seldom have unit length, hence the normalising.
    return glm::normalize(Quat(v.w, v.x, v.y, v.z));
}

/// Whether a track's property names something that a clip can drive, whatever object it is bound to.
bool KnownProperty(std::string_view property) {
    if (property == "position" || property == "rotation" || property == "euler" || property == "scale" ||
        property == "active")
        return true;
    // Splits at the last dot, so the type name may contain dots itself: "A.B.c" is field "c" of
    // type "A.B".
    const auto dot = property.rfind('.');
    const TypeInfo* type = dot == std::string_view::npos ? nullptr : FindType(property.substr(0, dot));
    const Field* field = type ? type->FindField(property.substr(dot + 1)) : nullptr;
    return field && Animatable(*field);
}

/// Finds what a track animates, or nothing.
std::optional<ClipBinding> Bind(SceneObject& root, const std::string& path, const std::string& property) {
    // An empty path means the root itself.
    SceneObject* object = path.empty() ? &root : root.Find(path);
    if (!object) return std::nullopt;
    ClipBinding binding{.object = object};
    // Returned with the kind a new binding has, so that default must stay Position.
    if (property == "position") return binding;
    // In a curve track, "rotation" means Euler angles just as "euler" does. Quaternions come only
    // from node tracks.
    if (property == "rotation" || property == "euler") return binding.kind = ClipBinding::Kind::Euler, binding;
    if (property == "scale") return binding.kind = ClipBinding::Kind::Scale, binding;
    if (property == "active") return binding.kind = ClipBinding::Kind::Active, binding;
    const auto dot = property.rfind('.');
    if (dot == std::string::npos) return std::nullopt;
    const TypeInfo* type = FindType(std::string_view(property).substr(0, dot));
    Component* component = type ? object->Get(*type) : nullptr;
    // Looked up on the type of the component found, not on the type that the track names.
    const Field* field = component ? component->Type().FindField(std::string_view(property).substr(dot + 1)) : nullptr;
    if (!field || !Animatable(*field)) return std::nullopt;
    binding.kind = ClipBinding::Kind::Field;
    binding.component = component;
    binding.field = field;
    return binding;
}

}  // namespace

Vec4 ClipBinding::Read() const {
    switch (kind) {
        case Kind::Position:
            return Vec4(object->LocalPosition(), 0);
        case Kind::Rotation:
            return FromQuat(object->LocalRotation());
        case Kind::Euler:
            return Vec4(object->LocalEuler(), 0);
        case Kind::Scale:
            return Vec4(object->LocalScale(), 0);
        case Kind::Active:
            return Vec4(object->IsActive() ? 1.0f : 0.0f, 0, 0, 0);
        case Kind::Field:
            return ReadField(*component, *field);
    }
    return Vec4(0);
}

void ClipBinding::Write(Vec4 value) const {
    switch (kind) {
        case Kind::Position:
            return object->SetLocalPosition(Vec3(value));
        case Kind::Rotation:
            return object->SetLocalRotation(ToQuat(value));
        case Kind::Euler:
            return object->SetLocalEuler(Vec3(value));
        case Kind::Scale:
            return object->SetLocalScale(Vec3(value));
        case Kind::Active:
            return object->SetActive(value.x > 0.5f);
        case Kind::Field:
            // The component may have gone since the pose was sampled, even though its object is
            // still there. Apply checks only the object.
            if (component->IsAlive()) WriteField(*component, *field, value);
            return;
    }
}

// Keeps one entry per binding, the last value winning. BlendTowards and Apply rely on there being
// no duplicates.
void ClipPose::Set(const ClipBinding& binding, Vec4 value) {
    for (auto& [bound, held] : values) {
        if (bound == binding) {
            held = value;
            return;
        }
    }
    values.emplace_back(binding, value);
}

// Moves this pose towards the other by weight: a held 2 and a target of 6 at 0.25 give 3. Entries
// that the other pose lacks stay unchanged.
void ClipPose::BlendTowards(const ClipPose& other, float weight) {
    weight = std::clamp(weight, 0.0f, 1.0f);
    for (const auto& [binding, target] : other.values) {
        auto found =
            std::find_if(values.begin(), values.end(), [&](const auto& entry) { return entry.first == binding; });
        // A property not yet in this pose starts from the object's present value, so a weight of 0
        // adds an entry that changes nothing.
        const Vec4 from = found != values.end() ? found->second : binding.Read();
        Vec4 mixed;
        // Quaternions are turned along the arc between them. Euler angles take the plain mix
        // below, so going from 350 to 10 passes through 180.
        if (binding.kind == ClipBinding::Kind::Rotation) {
            mixed = FromQuat(glm::slerp(ToQuat(from), ToQuat(target), weight));
        } else if (binding.kind == ClipBinding::Kind::Active ||
                   (binding.kind == ClipBinding::Kind::Field && Holds<bool>(*binding.field))) {
            // An on-off value has nothing in between, so it switches at half the weight.
            mixed = weight >= 0.5f ? target : from;
        } else {
            mixed = glm::mix(from, target, weight);
        }
        if (found != values.end()) {
            found->second = mixed;
        } else {
            values.emplace_back(binding, mixed);
        }
    }
}

void ClipPose::Apply() const {
    for (const auto& [binding, value] : values) {
        if (binding.object->IsAlive()) binding.Write(value);
    }
}

void ClipTrack::Describe(TypeBuilder<ClipTrack>& type) {
    type.Field("path", &ClipTrack::path).Field("property", &ClipTrack::property).Field("curves", &ClipTrack::curves);
}

void AnimationClip::Describe(TypeBuilder<AnimationClip>& type) {
    type.Field("tracks", &AnimationClip::tracks)
        .Field("nodes", &AnimationClip::nodes)
        .Field("length", &AnimationClip::length)
        .Field("loop", &AnimationClip::loop);
}

void AnimationClip::OnEnable() {
    // Starts from 0 because the end time is found afresh on each call. Curves of a track that gets
    // the warning still count towards it.
    tracksEnd = 0;
    for (const ClipTrack& track : tracks) {
        if (!KnownProperty(track.property))
            Log::Warning("The clip {} has a track of \"{}\", which no clip can drive: it is left out.", Name(),
                         track.property);
        for (const Curve& curve : track.curves) tracksEnd = std::max(tracksEnd, curve.EndTime());
    }
}

float AnimationClip::Length() const {
    // A length set in the clip wins, even over longer tracks. Otherwise the longest part counts:
    // curves ending at 1.5 and nodes lasting 2 seconds give 2.
    if (length > 0) return length;
    return std::max(tracksEnd, nodes ? nodes->duration : 0.0f);
}

Asset<AnimationClip> AnimationClip::Of(const Asset<NodeAnimation>& nodes) {
    if (!nodes) return {};
    return MakeAsset<AnimationClip>(nodes->Name(), [&](AnimationClip& clip) { clip.nodes = nodes; });
}

float AnimationClip::LocalTime(double time) const {
    const double span = Length();
    if (span <= 0) return 0;
    if (loop) {
        const double wrapped = std::fmod(time, span);
        return static_cast<float>(wrapped < 0 ? wrapped + span : wrapped);
    }
    return static_cast<float>(std::clamp(time, 0.0, span));
}

// Adds the clip's values at a time that the caller has already wrapped or clamped. Node tracks go
// first, so a curve track for the same binding replaces their value. Targets are looked up on
// every call, and a track whose target is not found is skipped.
void AnimationClip::SampleInto(SceneObject& root, float time, ClipPose& pose) const {
    if (nodes) {
        for (const NodeAnimation::Track& track : nodes->tracks) {
            SceneObject* object = track.path.empty() ? &root : root.Find(track.path);
            if (!object) continue;
            ClipBinding binding{.object = object};
            switch (track.keys.path) {
                case ModelAnimation::Path::Position:
                    binding.kind = ClipBinding::Kind::Position;
                    break;
                case ModelAnimation::Path::Rotation:
                    binding.kind = ClipBinding::Kind::Rotation;
                    break;
                case ModelAnimation::Path::Scale:
                    binding.kind = ClipBinding::Kind::Scale;
                    break;
                default:
                    // Leaves out channels of any other kind; the continue belongs to the loop over
                    // the tracks.
                    continue;
            }
            pose.Set(binding, SampleChannel(track.keys, time));
        }
    }
    for (const ClipTrack& track : tracks) {
        if (track.curves.empty()) continue;
        const auto binding = Bind(root, track.path, track.property);
        if (!binding) continue;
        // A component without a curve keeps the value it has.
        Vec4 value = binding->Read();
        // Each curve drives one component in order, and those past the fourth are ignored. With
        // keys only in the second curve of a position track, y moves while x and z stay.
        for (std::size_t i = 0; i < std::min<std::size_t>(track.curves.size(), 4); ++i) {
            if (!track.curves[i].keys.empty()) value[static_cast<int>(i)] = track.curves[i].Evaluate(time);
        }
        // Extra curves on a single-number field would otherwise leave stray values in the pose,
        // where ReadField gives 0.
        if (binding->kind == ClipBinding::Kind::Field && Components(*binding->field) == 1)
            value = Vec4(value.x, 0, 0, 0);
        pose.Set(*binding, value);
    }
}

// Poses the object at once and at full strength, with no blending. The time is used as given, so a
// looping caller passes it through LocalTime first.
void AnimationClip::Sample(SceneObject& root, float time) const {
    ClipPose pose;
    SampleInto(root, time, pose);
    pose.Apply();
}

ENGINE_REGISTER(AnimationClip);

}  // namespace Engine
