#pragma once

#include <vector>

#include "engine/animation/clip.h"
#include "engine/core/behaviour.h"

namespace Engine {

class NodeAnimation;

/// Plays clips on its object by name, one at a time or several blended by weight, without a state machine. Each
/// clip has a state of its own: time, speed and weight, which code may set at any moment.
///
///   {"type": "ClipPlayer", "clips": ["anims/Route"], "playAutomatically": true}
class ClipPlayer : public Behaviour {
public:
    static void Describe(TypeBuilder<ClipPlayer>& type);

    /// The playing state of one clip.
    struct State {
        Asset<AnimationClip> clip;
        double time = 0;  ///< Seconds since it started; past the length for a clip that has played out.
        float speed = 1;
        float weight = 1;
        bool playing = false;

        const std::string& Name() const { return clip->Name(); }
        float Length() const { return clip->Length(); }
    };

    std::vector<Asset<AnimationClip>> clips;
    /// Node animations of models, which play as clips of their own names: "models/car.glb#Take 001".
    std::vector<Asset<NodeAnimation>> modelClips;
    bool playAutomatically = true;  ///< Plays the first clip when enabled.
    /// It moves one of the scene's props (a turntable, a flag): it holds its pose while props are held still.
    bool prop = false;

    /// Null if it has no clip of that name.
    State* FindState(std::string_view name);
    /// Stops the others and plays this one from its start. False if there is none.
    bool Play(std::string_view name);
    bool PlayFirst() { return !clips.empty() && Play(clips.front()->Name()); }
    /// Starts it beside the others.
    bool Blend(std::string_view name, float weight);
    void Stop();
    bool IsPlaying() const;
    /// Poses the object as the states have it now, without advancing time.
    void Evaluate();

private:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void Step();

    std::vector<State> states;
    Subscription step;
};

}  // namespace Engine
