/*
 * Maps the 0-to-1 value that TweenBase moves onto a sound's volume, onto colours of one or several
 * materials, or onto a float of a material. Init finds the source or the materials before a play
 * or a sample writes its first value, and SetValue then writes to what was found, doing nothing
 * where that is missing. GetValue tells a new play where to start: the volume and the float are
 * read back from the scene, so a change made elsewhere moves the start, while the colour tweens
 * answer with the last value they were given.
 */
#include "ui/motion/scene_tweens.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/maths/color.h"
#include "engine/core/maths/scalars.h"

namespace Morvane {

using namespace Engine;

namespace {

/// The renderer's own material, after logging and disabling `tween` when there is no renderer.
Asset<Material> OwnMaterial(TweenBase& tween, Handle<MeshRenderer>& target) {
    // The handle is taken by reference, so the renderer found here stays in the tween's own field.
    if (!target) target = tween.Get<MeshRenderer>();
    if (!target) {
        Log::Error("Target not set");
        tween.SetEnabled(false);
        return nullptr;
    }
    return target->InstanceMaterial();
}

}  // namespace

// The volume of a source

void TweenAudioSource::Describe(TypeBuilder<TweenAudioSource>& type) {
    type.Base<TweenBase>()
        .Field("source", &TweenAudioSource::source)
        .Field("fromVolume", &TweenAudioSource::fromVolume)
        .Field("toVolume", &TweenAudioSource::toVolume);
}

void TweenAudioSource::Init() {
    if (!source) source = Get<AudioSource>();
    if (source) return;
    Log::Error("Audio not set");
    SetEnabled(false);
}

float TweenAudioSource::GetValue() const {
    // Equal volumes would divide by zero, so they count as the start of the run. Otherwise the
    // volume's place between the two levels is returned: from 0.2 to 0.8 a volume of 0.5 gives
    // 0.5, and a forward play of 2 seconds begins 1 second in.
    if (!source || fromVolume == toVolume) return 0;
    return std::clamp((source->volume - fromVolume) / (toVolume - fromVolume), 0.0f, 1.0f);
}

void TweenAudioSource::SetValue(float value) {
    // The clamp comes before the unclamped interpolation and keeps the volume between the two
    // levels, whichever of them is the larger.
    if (source) source->SetVolume(LerpUnclamped(fromVolume, toVolume, std::clamp(value, 0.0f, 1.0f)));
}

void TweenAudioSource::TweewAudio(SceneObject& go, float _fromVolume, float _toVolume, float _duration) {
    auto& tween = go.GetOrAdd<TweenAudioSource>();
    // The volumes have to be set before the play, because PlayForward calls GetValue, which
    // measures the present volume against them. The duration is stored as well, so that a later
    // Toggle runs as long.
    tween.fromVolume = _fromVolume;
    tween.toVolume = _toVolume;
    tween.duration = _duration;
    tween.PlayForward(_duration);
}

// A colour of one material

void TweenMaterialColor::Describe(TypeBuilder<TweenMaterialColor>& type) {
    type.Base<TweenBase>()
        .Field("target", &TweenMaterialColor::target)
        .Field("propertyName", &TweenMaterialColor::propertyName)
        .Field("color1", &TweenMaterialColor::color1)
        .Field("color2", &TweenMaterialColor::color2)
        .Property("MaterialProperty", &TweenMaterialColor::MaterialProperty, &TweenMaterialColor::SetMaterialProperty);
}

void TweenMaterialColor::Init() {
    _material = OwnMaterial(*this, target);
}

void TweenMaterialColor::SetValue(float value) {
    // Kept even without a material, since GetValue has nothing else to answer with.
    currentValueCached = value;
    if (_material) _material->SetColor(propertyName, Lerp(color1, color2, value));
}

// Colours of several materials

void TweenMaterialColorMulti::MaterialTarget::Describe(TypeBuilder<MaterialTarget>& type) {
    type.Field("mRenderer", &MaterialTarget::mRenderer)
        .Field("materialId", &MaterialTarget::materialId)
        .Field("propertyName", &MaterialTarget::propertyName)
        .Field("useSharedMaterial", &MaterialTarget::useSharedMaterial)
        .Field("color1", &MaterialTarget::color1)
        .Field("color2", &MaterialTarget::color2)
        .Field("curve", &MaterialTarget::curve);
}

void TweenMaterialColorMulti::MaterialTarget::Init() {
    // Cleared first, so that a target which fails a check below holds no material and Set passes
    // over it, while the other targets go on working.
    _material = nullptr;
    if (!mRenderer) {
        Log::Error("Target not set");
        return;
    }
    const auto& shared = mRenderer->SharedMaterials();
    if (materialId < 0 || materialId >= static_cast<int>(shared.size()) || !shared[materialId]) {
        Log::Error("[TweenMaterialColorMulti] {} has no material {}", mRenderer->Owner().Path(), materialId);
        return;
    }
    const Asset<Material> source = shared[materialId];
    if (useSharedMaterial) {
        _material = source;
        return;
    }
    // Cloning keeps the colour changes away from other users of the shared material.
    _material = source->Clone();
    _material->SetName(source->Name() + " (Tween Copy)");
    // The whole list goes back with one entry replaced, so the renderer's other slots keep their
    // materials.
    std::vector<Asset<Material>> slots = shared;
    slots[materialId] = _material;
    mRenderer->SetSharedMaterials(std::move(slots));
}

void TweenMaterialColorMulti::MaterialTarget::Set(float value) const {
    // The curve bends the common value for this target alone, so at 0.5 two targets can stand at
    // different shares of their colours.
    if (_material) _material->SetColor(propertyName, Lerp(color1, color2, curve.Evaluate(value)));
}

void TweenMaterialColorMulti::Describe(TypeBuilder<TweenMaterialColorMulti>& type) {
    type.Base<TweenBase>().Field("targets", &TweenMaterialColorMulti::targets);
}

void TweenMaterialColorMulti::Init() {
    for (MaterialTarget& each : targets) each.Init();
}

void TweenMaterialColorMulti::SetValue(float value) {
    // The same value again changes nothing, so an idle tween does not touch the materials.
    const float larger = std::max(std::abs(value), std::abs(currentValueCached));
    // The tolerance is relative: after 0.5, a value of 0.5000004 is skipped, as the difference of
    // 0.0000004 is below 0.0000005. The initial -1 is far enough from 0 for a first 0 to pass.
    if (std::abs(value - currentValueCached) <= larger * 1e-6f) return;
    currentValueCached = value;
    for (const MaterialTarget& each : targets) each.Set(value);
}

// A float of one material

void TweenMaterialValue::Describe(TypeBuilder<TweenMaterialValue>& type) {
    type.Base<TweenBase>()
        .Field("target", &TweenMaterialValue::target)
        .Field("propertyName", &TweenMaterialValue::propertyName)
        .Field("propertyRange", &TweenMaterialValue::propertyRange);
}

void TweenMaterialValue::Init() {
    _material = OwnMaterial(*this, target);
}

float TweenMaterialValue::GetValue() const {
    // The inverse of SetValue: with a range of 2 to 6, a property at 4 stands at 0.5. Without a
    // material a play starts from 0.
    return _material ? propertyRange.InverseLerp(_material->GetFloat(propertyName)) : 0;
}

void TweenMaterialValue::SetValue(float value) {
    if (_material) _material->SetFloat(propertyName, propertyRange.Lerp(value));
}

ENGINE_REGISTER(TweenAudioSource, TweenMaterialColor, TweenMaterialColorMulti, TweenMaterialValue);

}  // namespace Morvane
