/*
 * Plays a controller's layered state machines on a scene object. Build lists the parameters and
 * copies the state scripts, then Reset fills in the default values and starting states. Each frame
 * step calls Advance, which moves state times, takes at most one transition per layer, runs the
 * scripts and ends in Pose, where the layers' clips are blended and written to the object. The
 * lists run in parallel: values follows parameterInfos, and layers follows the controller's
 * layers, so one index serves both. Setters and Play carry out a pending reset first, while
 * getters still show the values from before it.
 */
#include "engine/animation/animator.h"

#include <cmath>

#include "engine/render/components/node_animation.h"

namespace Engine {

namespace {

/// A state without a clip still has a time: it counts in seconds.
float NormalisingLength(float length) {
    // Used as a divisor, so it must not be 0. Play multiplies by the same number: a state without
    // a clip played from 0.5 starts half a second in.
    return length > 0 ? length : 1;
}

// Maps a state's running time to a time within its clip. fmod keeps the sign of its input, so a
// state running backwards needs the extra length: -0.25 in a looping clip of 1 second becomes
// 0.75. Without looping, the time stays on the first or last moment.
float LocalTime(double time, float length, bool loop) {
    if (length <= 0) return 0;
    if (!loop) return static_cast<float>(std::clamp(time, 0.0, static_cast<double>(length)));
    const double wrapped = std::fmod(time, static_cast<double>(length));
    return static_cast<float>(wrapped < 0 ? wrapped + length : wrapped);
}

// Copies a script through its type description: a new object of the same dynamic type is created
// and the described fields are copied into it. A field that is not described keeps the value it
// has in a new object.
std::shared_ptr<StateScript> CopyScript(const StateScript& original) {
    const TypeInfo* type = FindType(typeid(original));
    if (!type || !type->create)
        throw Error("The state script {} cannot be copied: it is not described.", typeid(original).name());
    void* made = type->create();
    // The dynamic_cast to void yields the start of the whole object, which is what the derived
    // type's description refers to. The StateScript part may lie at another address.
    CopyFields({type, const_cast<void*>(dynamic_cast<const void*>(&original))}, {type, made});
    auto* script = static_cast<StateScript*>(type->Upcast(made, TypeOf<StateScript>()));
    // The deleter ignores the pointer it is given and destroys the object by the address and type
    // it was created with.
    return {script, [type, made](StateScript*) { type->destroy(made); }};
}

}  // namespace

void AnimatorParameter::Describe(TypeBuilder<AnimatorParameter>& type) {
    type.Field("name", &AnimatorParameter::name)
        .Field("kind", &AnimatorParameter::kind)
        .Field("defaultValue", &AnimatorParameter::defaultValue);
}

void TransitionCondition::Describe(TypeBuilder<TransitionCondition>& type) {
    type.Field("parameter", &TransitionCondition::parameter)
        .Field("mode", &TransitionCondition::mode)
        .Field("threshold", &TransitionCondition::threshold);
}

void StateTransition::Describe(TypeBuilder<StateTransition>& type) {
    type.Field("to", &StateTransition::to)
        .Field("conditions", &StateTransition::conditions)
        .Field("exitTime", &StateTransition::exitTime)
        .Field("duration", &StateTransition::duration);
}

void StateScript::Describe(TypeBuilder<StateScript>&) {}

void AnimatorState::Describe(TypeBuilder<AnimatorState>& type) {
    type.Field("name", &AnimatorState::name)
        .Field("clip", &AnimatorState::clip)
        .Field("modelClip", &AnimatorState::modelClip)
        .Field("speed", &AnimatorState::speed)
        .Field("speedParameter", &AnimatorState::speedParameter)
        .Field("loop", &AnimatorState::loop)
        .Field("transitions", &AnimatorState::transitions)
        .Field("scripts", &AnimatorState::scripts);
}

void AnimatorLayer::Describe(TypeBuilder<AnimatorLayer>& type) {
    type.Field("name", &AnimatorLayer::name)
        .Field("weight", &AnimatorLayer::weight)
        .Field("defaultState", &AnimatorLayer::defaultState)
        .Field("states", &AnimatorLayer::states)
        .Field("anyState", &AnimatorLayer::anyState);
}

void AnimatorController::Describe(TypeBuilder<AnimatorController>& type) {
    type.Field("parameters", &AnimatorController::parameters).Field("layers", &AnimatorController::layers);
}

void AnimatorController::OnEnable() {
    for (AnimatorLayer& layer : layers) {
        for (AnimatorState& state : layer.states) {
            // An explicit clip wins over a model's animation. Wrapping the latter in a clip here
            // lets the animator look at the clip field alone.
            if (!state.clip && state.modelClip) state.clip = AnimationClip::Of(state.modelClip);
        }
    }
}

bool AnimatorStateInfo::IsName(std::string_view nameOrPath) const {
    const std::int32_t hash = Animator::Hash(nameOrPath);
    return hash == shortNameHash || hash == fullPathHash;
}

// 32-bit FNV-1a: each byte is xored in, then the hash is multiplied, with unsigned arithmetic so
// that overflow wraps. "a" gives 3826002220, which is returned as -468965076.
std::int32_t Animator::Hash(std::string_view name) {
    std::uint32_t hash = 2166136261u;
    for (const char c : name) {
        // The cast gives bytes above 127 the same value whether or not char is signed on the
        // platform.
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 16777619u;
    }
    return static_cast<std::int32_t>(hash);
}

void Animator::Describe(TypeBuilder<Animator>& type) {
    type.Field("controller", &Animator::controller)
        .Field("speed", &Animator::speed, &Animator::SetSpeed)
        .Operation("SetTrigger", Overload<std::string_view>(&Animator::SetTrigger))
        .Operation("ResetTrigger", Overload<std::string_view>(&Animator::ResetTrigger))
        .Operation("Play", [](Animator& animator, std::string state) { animator.Play(state); })
        .Operation("SetSpeed", &Animator::SetSpeed);
}

void Animator::OnCreate() {
    Build();
}

void Animator::OnFieldsChanged() {
    // Only another controller starts it afresh; a new speed, say, keeps the states where they are.
    if (WasCreated() && controller != builtController) Build();
}

void Animator::Build() {
    // Set even when there is no controller, so that queries do not build again each time.
    built = true;
    builtController = controller;
    resetPending = false;
    parameterInfos.clear();
    layers.clear();
    if (!controller) return;
    for (const AnimatorParameter& parameter : controller->parameters) {
        parameterInfos.push_back({parameter.name, Hash(parameter.name), parameter.kind});
    }
    for (const AnimatorLayer& data : controller->layers) {
        Layer& layer = layers.emplace_back();
        for (const AnimatorState& state : data.states) {
            // Every state gets a list, also one without scripts, because RunScripts finds the list
            // by the state's index.
            auto& copies = layer.scripts.emplace_back();
            for (const auto& script : state.scripts) {
                if (script) copies.push_back(CopyScript(*script));
            }
        }
    }
    Reset();
}

// Returns parameters, states and layer weights to the controller's defaults. No exit scripts run,
// and the script copies stay as they are, with whatever they hold. It indexes the controller's
// layers by this animator's own, so Build must have run for the same controller.
void Animator::Reset() {
    values.clear();
    if (controller) {
        for (const AnimatorParameter& parameter : controller->parameters) values.push_back(parameter.defaultValue);
    }
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const AnimatorLayer& data = controller->layers[i];
        Layer& layer = layers[i];
        // The first state is the fallback, also when the default state's name is not found. A
        // layer without states gets -1, and both Advance and Pose skip it.
        layer.state = data.states.empty() ? -1 : 0;
        if (!data.defaultState.empty()) {
            const int chosen = FindState(static_cast<int>(i), Hash(data.defaultState));
            if (chosen >= 0) layer.state = chosen;
        }
        layer.time = 0;
        layer.next = -1;
        layer.weight = data.weight;
        // Leaves the enter scripts to the next Advance or Play, so none of them run during the
        // reset itself.
        layer.entered = false;
    }
}

// Build ends in a reset and clears the flag, so a first build is not reset twice.
void Animator::ResetIfPending() {
    if (!built) Build();
    if (std::exchange(resetPending, false)) Reset();
}

void Animator::OnEnable() {
    ResetIfPending();
    // The animator's speed is applied here and not inside Advance, so code that calls Advance
    // directly passes time that is already scaled.
    step = Runtime::Current().AddStep(Phase::Animation, [this] { Advance(Time::Delta() * speed); });
}

void Animator::OnDisable() {
    step.Reset();
    // Parameters and states stay readable until the next write, so that the disable callbacks that follow this one
    // can still save them.
    resetPending = true;
}

const std::vector<Animator::ParameterInfo>& Animator::Parameters() {
    if (!built) Build();
    return parameterInfos;
}

// Finds the slot of a parameter in values. A write carries out the pending reset first, since a
// later one would wipe out the new value. The pointer goes stale when values is refilled, so
// callers use it at once.
float* Animator::Value(std::int32_t hash, ParameterKind kind, bool write) {
    if (write) ResetIfPending();
    if (!built) Build();
    for (std::size_t i = 0; i < parameterInfos.size(); ++i) {
        const ParameterKind own = parameterInfos[i].kind;
        // Bool and Trigger stand in for each other, so GetBool can read a trigger. Float and Int
        // do not: GetFloat on an Int parameter warns and gives 0.
        const bool flags = (own == ParameterKind::Bool || own == ParameterKind::Trigger) &&
                           (kind == ParameterKind::Bool || kind == ParameterKind::Trigger);
        if (parameterInfos[i].hash == hash && (own == kind || flags)) return &values[i];
    }
    Log::Warning("The animator of \"{}\" has no parameter of kind {} with hash {}.", Owner().Path(), EnumName(kind),
                 hash);
    return nullptr;
}

float Animator::GetFloat(std::int32_t hash) {
    const float* value = Value(hash, ParameterKind::Float, false);
    return value ? *value : 0;
}

void Animator::SetFloat(std::int32_t hash, float value) {
    if (float* held = Value(hash, ParameterKind::Float, true)) *held = value;
}

int Animator::GetInteger(std::int32_t hash) {
    const float* value = Value(hash, ParameterKind::Int, false);
    // Rounds to the nearest whole number, as a default value may have a fraction: 2.6 reads as 3.
    return value ? static_cast<int>(std::lround(*value)) : 0;
}

void Animator::SetInteger(std::int32_t hash, int value) {
    // Kept as a float, which holds whole numbers exactly up to 16,777,216 in magnitude.
    if (float* held = Value(hash, ParameterKind::Int, true)) *held = static_cast<float>(value);
}

bool Animator::GetBool(std::int32_t hash) {
    const float* value = Value(hash, ParameterKind::Bool, false);
    return value && *value != 0;
}

void Animator::SetBool(std::int32_t hash, bool value) {
    if (float* held = Value(hash, ParameterKind::Bool, true)) *held = value ? 1.0f : 0.0f;
}

void Animator::SetTrigger(std::int32_t hash) {
    // Stays set over any number of frames until a transition that names it is taken, ResetTrigger
    // is called or the animator is reset.
    if (float* held = Value(hash, ParameterKind::Trigger, true)) *held = 1;
}

void Animator::ResetTrigger(std::int32_t hash) {
    if (float* held = Value(hash, ParameterKind::Trigger, true)) *held = 0;
}

const AnimatorLayer* Animator::LayerData(int layer) const {
    // The bound comes from the animator's own layers, which are empty before Build. A result that
    // is not null therefore also means that the same index is valid in layers.
    if (!controller || layer < 0 || layer >= static_cast<int>(layers.size())) return nullptr;
    return &controller->layers[static_cast<std::size_t>(layer)];
}

int Animator::LayerCount() {
    if (!built) Build();
    return static_cast<int>(layers.size());
}

float Animator::GetLayerWeight(int layer) {
    if (!built) Build();
    return LayerData(layer) ? layers[static_cast<std::size_t>(layer)].weight : 0;
}

void Animator::SetLayerWeight(int layer, float weight) {
    ResetIfPending();
    // The weight of layer 0 is stored and can be read back, but Pose counts that layer as 1.
    if (LayerData(layer)) layers[static_cast<std::size_t>(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
}

// Accepts the hash of a bare name or of the full path, such as "Closed" or "Base Layer.Closed".
// With duplicate names the first state wins, and -1 means that the layer or state does not exist.
int Animator::FindState(int layer, std::int32_t hash) const {
    const AnimatorLayer* data = LayerData(layer);
    if (!data) return -1;
    for (std::size_t i = 0; i < data->states.size(); ++i) {
        const std::string& name = data->states[i].name;
        if (Hash(name) == hash || Hash(data->name + "." + name) == hash) return static_cast<int>(i);
    }
    return -1;
}

float Animator::StateSpeed(const AnimatorState& state) {
    float multiplier = 1;
    if (!state.speedParameter.empty()) {
        const std::int32_t hash = Hash(state.speedParameter);
        for (std::size_t i = 0; i < parameterInfos.size(); ++i) {
            // The parameter's kind is not looked at, so a Bool works as a switch: while false it
            // makes the speed 0 and the state stands still. A name that matches nothing leaves the
            // multiplier at 1.
            if (parameterInfos[i].hash == hash) multiplier = values[i];
        }
    }
    return state.speed * multiplier;
}

float Animator::Length(const AnimatorState& state) const {
    return state.clip ? state.clip->Length() : 0;
}

bool Animator::Loops(const AnimatorState& state) const {
    return state.loop.value_or(state.clip && state.clip->loop);
}

// During a cross-fade this describes the state being left. The new one shows up once Finish has
// made it current.
AnimatorStateInfo Animator::CurrentState(int layer) {
    if (!built) Build();
    const AnimatorLayer* data = LayerData(layer);
    const Layer* run = data ? &layers[static_cast<std::size_t>(layer)] : nullptr;
    if (!run || run->state < 0) return {};
    const AnimatorState& state = data->states[static_cast<std::size_t>(run->state)];
    AnimatorStateInfo info;
    info.name = state.name;
    info.shortNameHash = Hash(state.name);
    info.fullPathHash = Hash(data->name + "." + state.name);
    info.length = Length(state);
    // Not wrapped: 5 seconds into a looping clip of 2 seconds gives 2.5.
    info.normalizedTime = static_cast<float>(run->time / NormalisingLength(info.length));
    info.speed = state.speed;
    // Divides the state's own speed back out: speed 2 with a parameter of 1.5 gives 3 / 2 = 1.5. A
    // speed of 0 is divided by 1 instead and reports 0.
    info.speedMultiplier = StateSpeed(state) / (state.speed != 0 ? state.speed : 1);
    info.loop = Loops(state);
    return info;
}

bool Animator::IsInTransition(int layer) {
    return LayerData(layer) && layers[static_cast<std::size_t>(layer)].next >= 0;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    Play(Hash(state), layer, normalizedTime);
}

void Animator::Play(std::int32_t stateHash, int layer, float normalizedTime) {
    ResetIfPending();
    // A negative layer means the first one.
    if (layer < 0) layer = 0;
    const int state = FindState(layer, stateHash);
    if (state < 0) {
        Log::Warning("The animator of \"{}\" has no state with hash {} in layer {}.", Owner().Path(), stateHash, layer);
        return;
    }
    Layer& run = layers[static_cast<std::size_t>(layer)];
    const AnimatorState& data = LayerData(layer)->states[static_cast<std::size_t>(state)];
    const double time = static_cast<double>(normalizedTime) * NormalisingLength(Length(data));
    // Ends a running fade first, so that the faded-in state is current and the old one gets its
    // exit call. Playing the state that was being faded to then runs no second enter call.
    if (run.next >= 0) Finish(layer);
    // Playing a state that is current and entered only moves its time. The second test covers a
    // state chosen by Reset, whose enter scripts have not run yet.
    if (run.state != state || !run.entered) {
        if (run.entered) RunScripts(layer, run.state, &StateScript::OnStateExit);
        run.state = state;
        // Set before the scripts run, so that a script which plays the same state again does not
        // enter it twice.
        run.entered = true;
        RunScripts(layer, state, &StateScript::OnStateEnter);
    }
    run.time = time;
    Pose();
}

// The time is not wrapped, so an exit time of 0.75 holds from three quarters of the first loop
// onwards, also at 1.1 in the second. All conditions must hold, and one that names an unknown
// parameter fails the transition.
bool Animator::Holds(const StateTransition& transition, float normalizedTime) {
    if (transition.exitTime && normalizedTime < *transition.exitTime) return false;
    // Without this test a transition with neither conditions nor an exit time would pass the empty
    // loop and be taken at once.
    if (!transition.exitTime && transition.conditions.empty()) return false;
    for (const TransitionCondition& condition : transition.conditions) {
        const std::int32_t hash = Hash(condition.parameter);
        const auto found = std::ranges::find(parameterInfos, hash, &ParameterInfo::hash);
        if (found == parameterInfos.end()) return false;
        const float value = values[static_cast<std::size_t>(found - parameterInfos.begin())];
        bool holds = false;
        switch (condition.mode) {
            case ConditionMode::If:
                holds = value != 0;
                break;
            case ConditionMode::IfNot:
                holds = value == 0;
                break;
            case ConditionMode::Greater:
                holds = value > condition.threshold;
                break;
            case ConditionMode::Less:
                holds = value < condition.threshold;
                break;
            case ConditionMode::Equals:
                // An exact comparison, suited to whole numbers and flags more than to computed
                // floats.
                holds = value == condition.threshold;
                break;
            case ConditionMode::NotEqual:
                holds = value != condition.threshold;
                break;
        }
        if (!holds) return false;
    }
    return true;
}

// Clears the triggers that the taken transition tests; parameters of other kinds keep their
// values. Advance calls it only once the target state is found, so a transition that leads nowhere
// does not use up its trigger.
void Animator::Consume(const StateTransition& transition) {
    for (const TransitionCondition& condition : transition.conditions) {
        const std::int32_t hash = Hash(condition.parameter);
        for (std::size_t i = 0; i < parameterInfos.size(); ++i) {
            if (parameterInfos[i].hash == hash && parameterInfos[i].kind == ParameterKind::Trigger) values[i] = 0;
        }
    }
}

void Animator::RunScripts(int layer, int state, void (StateScript::*call)(Animator&, int)) {
    if (state < 0) return;
    // Copied, as a script may replay the animator and so change what runs.
    const auto scripts = layers[static_cast<std::size_t>(layer)].scripts[static_cast<std::size_t>(state)];
    for (const auto& script : scripts) {
        // Each script has its own try block, so a failing one is logged and the rest still run.
        try {
            ((*script).*call)(*this, layer);
        } catch (const std::exception& failure) {
            Log::Error("A state script of the animator of \"{}\" failed: {}", Owner().Path(), failure.what());
        }
    }
}

// Without a fade, the exit scripts of the old state run before the enter scripts of the new one.
// With a fade, the new state is entered at its start and the old one is left only in Finish, so
// both count as entered in between.
void Animator::Enter(int layer, int state, double time, float fade) {
    Layer& run = layers[static_cast<std::size_t>(layer)];
    if (fade <= 0) {
        RunScripts(layer, run.state, &StateScript::OnStateExit);
        run.state = state;
        run.time = time;
        run.entered = true;
        RunScripts(layer, state, &StateScript::OnStateEnter);
        return;
    }
    // The only place that starts a fade, and it is reached only with a fade above 0. Pose relies
    // on that when it divides by it.
    run.next = state;
    run.nextTime = time;
    run.fade = fade;
    run.fadeElapsed = 0;
    RunScripts(layer, state, &StateScript::OnStateEnter);
}

// Makes the faded-in state current and keeps the time it has reached, so its motion does not jump.
// The switch comes before the exit scripts, which therefore already see the new state. Call it
// only while a next state is set.
void Animator::Finish(int layer) {
    Layer& run = layers[static_cast<std::size_t>(layer)];
    const int from = run.state;
    run.state = run.next;
    run.time = run.nextTime;
    run.next = -1;
    RunScripts(layer, from, &StateScript::OnStateExit);
}

void Animator::Advance(float seconds) {
    ResetIfPending();
    for (int index = 0; index < static_cast<int>(layers.size()); ++index) {
        Layer& run = layers[static_cast<std::size_t>(index)];
        const AnimatorLayer& data = *LayerData(index);
        if (run.state < 0) continue;
        if (!run.entered) {
            run.entered = true;
            RunScripts(index, run.state, &StateScript::OnStateEnter);
        }
        // Looked up after the enter scripts, as one of them may have played another state.
        const AnimatorState& state = data.states[static_cast<std::size_t>(run.state)];
        run.time += static_cast<double>(seconds) * StateSpeed(state);
        // Transitions are not tested during a fade, so a trigger set meanwhile waits for its end.
        // Both states move at their own speeds, while the fade counts plain seconds: a fade of
        // 0.25 ends on the third step of 0.1.
        if (run.next >= 0) {
            run.nextTime += static_cast<double>(seconds) * StateSpeed(data.states[static_cast<std::size_t>(run.next)]);
            run.fadeElapsed += seconds;
            if (run.fadeElapsed >= run.fade) Finish(index);
        } else {
            const float normalized = static_cast<float>(run.time / NormalisingLength(Length(state)));
            const StateTransition* taken = nullptr;
            for (const StateTransition& transition : data.anyState) {
                // These transitions come before the state's own. The name test keeps one whose
                // condition stays true from restarting its target every frame.
                if (transition.to != state.name && Holds(transition, normalized)) {
                    taken = &transition;
                    break;
                }
            }
            for (const StateTransition& transition : state.transitions) {
                if (taken) break;
                // The first that holds wins, so the order in the controller is a priority. A
                // state's own transition may lead back to itself and restart it.
                if (Holds(transition, normalized)) taken = &transition;
            }
            if (taken) {
                const int to = FindState(index, Hash(taken->to));
                if (to < 0) {
                    Log::Warning("A transition of the animator of \"{}\" leads to \"{}\", which layer {} lacks.",
                                 Owner().Path(), taken->to, index);
                } else {
                    Consume(*taken);
                    Enter(index, to, 0, taken->duration);
                }
            }
        }
        // After an instant switch this is the new state; during a fade it is still the one being
        // left.
        RunScripts(index, run.state, &StateScript::OnStateUpdate);
    }
    Pose();
}

void Animator::Pose() {
    if (!controller) return;
    // Everything is gathered here and written once at the end, so blending reads the object as it
    // was before this pose.
    ClipPose result;
    for (int index = 0; index < static_cast<int>(layers.size()); ++index) {
        const Layer& run = layers[static_cast<std::size_t>(index)];
        if (run.state < 0) continue;
        const AnimatorLayer& data = *LayerData(index);
        const auto sample = [&](int state, double time, ClipPose& into) {
            const AnimatorState& chosen = data.states[static_cast<std::size_t>(state)];
            // A state without a clip adds nothing. When one fades into a state with a clip,
            // BlendTowards starts from the object's present values.
            if (chosen.clip) chosen.clip->SampleInto(Owner(), LocalTime(time, Length(chosen), Loops(chosen)), into);
        };
        ClipPose own;
        sample(run.state, run.time, own);
        if (run.next >= 0) {
            ClipPose next;
            sample(run.next, run.nextTime, next);
            // The share of the new state: 0.1 seconds into a fade of 0.4 gives 0.25.
            own.BlendTowards(next, run.fadeElapsed / run.fade);
        }
        // Layers go on in order, each over the result so far. At weight 1 a layer replaces the
        // properties it animates and leaves the others alone.
        result.BlendTowards(own, index == 0 ? 1 : run.weight);
    }
    result.Apply();
}

ENGINE_REGISTER(AnimatorController, Animator);

}  // namespace Engine
