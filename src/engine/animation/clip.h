#pragma once

#include <string>
#include <vector>

#include "engine/core/data_asset.h"
#include "engine/core/maths/curve.h"

namespace Engine {

class Component;
class NodeAnimation;
struct Field;

/// What one track of a clip animates, on an object below the animated root.
struct ClipBinding {
    enum class Kind { Position, Rotation, Euler, Scale, Active, Field };

    SceneObject* object = nullptr;
    Kind kind = Kind::Position;
    Component* component = nullptr;  ///< For Kind::Field.
    const Field* field = nullptr;

    /// The value as it stands now: xyz, a rotation as x, y, z, w, a flag or a number as x.
    Vec4 Read() const;
    void Write(Vec4 value) const;

    bool operator==(const ClipBinding& other) const {
        return object == other.object && kind == other.kind && component == other.component && field == other.field;
    }
};

/// Values that one or more clips give their bindings at one moment, before they are written. Blending two poses
/// mixes every value they share; a value that only the other has is mixed with what its object shows now.
struct ClipPose {
    std::vector<std::pair<ClipBinding, Vec4>> values;

    void Set(const ClipBinding& binding, Vec4 value);
    /// Moves this pose towards `other` by `weight`, 0 to 1.
    void BlendTowards(const ClipPose& other, float weight);
    void Apply() const;
    void Clear() { values.clear(); }
};

/// One animated value of a clip. `property` is "position", "rotation" (Euler degrees), "scale" or "active" for the
/// object, or "Type.field" for a described field of one of its components: "Light.intensity".
struct ClipTrack {
    static void Describe(TypeBuilder<ClipTrack>& type);

    std::string path;  ///< Below the animated root, "Frame/Leaf"; empty for the root itself.
    std::string property;
    std::vector<Curve> curves;  ///< One for each component: x, y, z (or r, g, b, a); one for a number or a flag.
};

/// Key frames over the poses and described fields of an object and those below it. Written in JSON, or made of a
/// model's node animation (`"nodes": "models/door.glb#Open"`), or both. A DataAsset, shared by whatever plays it;
/// the playing state belongs to the player.
///
///   {"type": "AnimationClip", "loop": true, "tracks": [
///       {"path": "Blade", "property": "euler", "curves": [[], [], [[0, 0], [2, 360]]]},
///       {"property": "Light.intensity", "curves": [[[0, 0], [1, 2]]]}]}
class AnimationClip : public DataAsset {
public:
    static void Describe(TypeBuilder<AnimationClip>& type);

    std::vector<ClipTrack> tracks;
    Asset<NodeAnimation> nodes;
    /// Seconds; 0 takes the last key of the tracks and the length of the node animation.
    float length = 0;
    bool loop = false;

    float Length() const;

    /// A clip that plays a model's node animation, named as it is.
    static Asset<AnimationClip> Of(const Asset<NodeAnimation>& nodes);

    /// The time within the clip at which `time` seconds of playing arrive: wrapped when it loops, else held at the
    /// ends.
    float LocalTime(double time) const;

    /// Adds the clip's values at `time` seconds of the clip to `pose`. Tracks whose object or field is missing are
    /// skipped.
    void SampleInto(SceneObject& root, float time, ClipPose& pose) const;
    /// Writes the clip's values at that time at once.
    void Sample(SceneObject& root, float time) const;

private:
    void OnEnable() override;
    void OnFieldsChanged() override { OnEnable(); }

    float tracksEnd = 0;
};

}  // namespace Engine
