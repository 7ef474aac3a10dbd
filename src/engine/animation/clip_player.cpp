/*
 * Plays animation clips on the owner, keeping a time, speed and weight for each. OnCreate builds
 * the states; Play, Blend and Stop only change them, and the Animation step advances the playing
 * ones before Evaluate mixes them and writes one pose. While nothing plays, the step writes
 * nothing, so the object is left in its last pose.
 */
#include "engine/animation/clip_player.h"

#include "engine/render/components/node_animation.h"

namespace Engine {

void ClipPlayer::Describe(TypeBuilder<ClipPlayer>& type) {
    type.Field("clips", &ClipPlayer::clips)
        .Field("modelClips", &ClipPlayer::modelClips)
        .Field("playAutomatically", &ClipPlayer::playAutomatically)
        .Field("prop", &ClipPlayer::prop)
        .Operation("Play", &ClipPlayer::Play)
        .Operation("PlayFirst", &ClipPlayer::PlayFirst)
        .Operation("Stop", &ClipPlayer::Stop);
}

void ClipPlayer::OnCreate() {
    for (const Asset<NodeAnimation>& nodes : modelClips) clips.push_back(AnimationClip::Of(nodes));
    modelClips.clear();
    // Null entries get no state, since State::Name and State::Length dereference the clip.
    for (const Asset<AnimationClip>& clip : clips) {
        if (clip) states.push_back({.clip = clip});
    }
}

void ClipPlayer::OnEnable() {
    step = Runtime::Current().AddStep(Phase::Animation, [this] { Step(); });
    if (playAutomatically) PlayFirst();
}

void ClipPlayer::OnDisable() {
    step.Reset();
}

ClipPlayer::State* ClipPlayer::FindState(std::string_view name) {
    for (State& state : states) {
        if (state.Name() == name) return &state;
    }
    return nullptr;
}

bool ClipPlayer::Play(std::string_view name) {
    State* chosen = FindState(name);
    if (!chosen) return false;
    for (State& state : states) state.playing = false;
    chosen->playing = true;
    chosen->time = 0;
    chosen->weight = 1;
    return true;
}

bool ClipPlayer::Blend(std::string_view name, float weight) {
    State* chosen = FindState(name);
    if (!chosen) return false;
    // Only an idle clip restarts, so the weight of a running one can be changed repeatedly without
    // a jump in time.
    if (!chosen->playing) chosen->time = 0;
    chosen->playing = true;
    chosen->weight = weight;
    return true;
}

void ClipPlayer::Stop() {
    for (State& state : states) state.playing = false;
}

bool ClipPlayer::IsPlaying() const {
    // A finished clip that does not loop keeps its flag, and Evaluate still poses its end, but it
    // no longer counts here.
    return std::ranges::any_of(
        states, [](const State& state) { return state.playing && (state.clip->loop || state.time < state.Length()); });
}

void ClipPlayer::Evaluate() {
    ClipPose pose;
    float total = 0;
    for (const State& state : states) {
        if (!state.playing || state.weight <= 0) continue;
        ClipPose own;
        state.clip->SampleInto(Owner(), state.clip->LocalTime(state.time), own);
        total += state.weight;
        // Dividing by the running total gives a weighted average: weights 1 and 3 blend at 1/1,
        // then at 3/4, which leaves 1/4 of the first.
        pose.BlendTowards(own, state.weight / total);
    }
    pose.Apply();
}

void ClipPlayer::Step() {
    bool any = false;
    const double delta = prop ? Time::PropDelta() : Time::Delta();
    for (State& state : states) {
        if (!state.playing) continue;
        state.time += delta * state.speed;
        any = true;
    }
    if (any) Evaluate();
}

ENGINE_REGISTER(ClipPlayer);

}  // namespace Engine
