/*
 * Splits sound into frequency bands and moves pairs of columns with the level of their band.
 * OnStart creates one band per pair, and Listen installs EqualizerBands::Process as the filter of
 * the audio source. Process writes the levels while OnUpdate reads them and passes the settings
 * back, through atomics, so the two sides need no lock. OnDisable takes the filter off again.
 */
#include "scene/props/equalizer.h"

#include "engine/core/log.h"
#include "engine/core/loop/time.h"

namespace Morvane {

Filter::Filter(const Filter& other) {
    *this = other;
}

// Written by hand because an atomic can't be copied. Relaxed order is enough, as no other data
// depends on when `env` is seen.
Filter& Filter::operator=(const Filter& other) {
    cut = other.cut;
    bw = other.bw;
    falloff = other.falloff;
    lpf = other.lpf;
    bpf = other.bpf;
    gain = other.gain;
    env.store(other.env.load(std::memory_order_relaxed), std::memory_order_relaxed);
    return *this;
}

EqualizerBands::EqualizerBands(int count, float cutOffset) : bands(static_cast<std::size_t>(count)) {
    const float n = static_cast<float>(count);
    for (int k = 0; k < count; ++k) {
        Filter& band = bands[k];
        // The cube crowds the bands towards low frequencies: four bands with no offset get cuts of
        // 0.0156, 0.125, 0.4219 and 1. `count` must not be negative, as it becomes the size of the
        // vector.
        const float position = static_cast<float>(k + 1) / n;
        band.cut = position * position * position + cutOffset;
        band.bw = 1 / n;
        band.falloff = 0.9998f;
        // Can fall below zero, as for the last of four bands (1 - 1 - 0.25); the sign drops out
        // when Process squares the output.
        band.gain = 1 - band.cut - band.bw;
    }
}

void EqualizerBands::Process(std::span<float> samples, int channels) {
    // With zero channels the loop below would not advance and would never end.
    if (channels <= 0) return;
    const float gain = normalizeGain.load(std::memory_order_relaxed);
    const int monitored = monitor.load(std::memory_order_relaxed);
    // Index 0 means no monitoring, so the first band can't be heard alone. An index past the last
    // band is ignored.
    const bool listening = monitored > 0 && monitored < Count();
    // An incomplete frame at the end of the block is left untouched.
    for (std::size_t frame = 0; frame + channels <= samples.size(); frame += channels) {
        float input = 0;
        for (int c = 0; c < channels; ++c) input += samples[frame + c];
        if (gain > 0) {
            // A slow average of the loudness, kept from one block to the next. Dividing by it
            // evens out quiet and loud sound: a steady 0.5 settles near `gain`. The 0.001 prevents
            // division by zero in silence.
            inputEnv += (std::abs(input) - inputEnv) * 0.003f;
            input = input * gain / (inputEnv + 0.001f);
        }
        for (Filter& band : bands) {
            // The low-pass state is updated first because the band-pass step uses the new value.
            // Both carry over between calls, so a bank must serve a single stream, with its blocks
            // in order.
            band.lpf += band.cut * band.bpf;
            band.bpf += band.cut * (input - band.lpf - band.bpf * band.bw);
            const float out = band.gain * band.bpf;
            const float level = out * out;
            const float env = band.env.load(std::memory_order_relaxed);
            // The level jumps up at once and fades slowly, halving in about 3466 frames at 0.9998.
            // The separate load and store need Process to run one call at a time.
            band.env.store(level > env ? level : env * band.falloff, std::memory_order_relaxed);
        }
        if (listening) {
            for (int c = 0; c < channels; ++c) samples[frame + c] = bands[monitored].bpf;
        }
    }
}

void EqualizerAnimator::Advanced::Describe(Engine::TypeBuilder<Advanced>& type) {
    type.Field("cutOffset", &Advanced::cutOffset).Field("Monitor", &Advanced::Monitor);
}

void EqualizerAnimator::Describe(Engine::TypeBuilder<EqualizerAnimator>& type) {
    type.Field("scaleProportion", &EqualizerAnimator::scaleProportion)
        .Field("minimumHeight", &EqualizerAnimator::minimumHeight)
        .Field("maxHeight", &EqualizerAnimator::maxHeight)
        .Field("speed", &EqualizerAnimator::speed)
        .Field("topEqualizerColumns", &EqualizerAnimator::topEqualizerColumns)
        .Field("bottomEqualizerColumns", &EqualizerAnimator::bottomEqualizerColumns)
        .Field("advanced", &EqualizerAnimator::advanced)
        .Field("normalizeGain", &EqualizerAnimator::normalizeGain)
        .Field("envClipping", &EqualizerAnimator::envClipping)
        .Field("renderers", &EqualizerAnimator::renderers)
        .Property("initialized", &EqualizerAnimator::IsInitialized);
}

void EqualizerAnimator::OnStart() {
    // On either error `bands` stays null, and Listen and OnUpdate then do nothing.
    if (topEqualizerColumns.size() != bottomEqualizerColumns.size()) {
        Engine::Log::Error("Top and Bottom equalizers are not equal!");
        return;
    }
    if (topEqualizerColumns.empty()) {
        Engine::Log::Error("No equalizer columns assigned");
        return;
    }
    bands = std::make_shared<EqualizerBands>(static_cast<int>(topEqualizerColumns.size()), advanced.cutOffset);
    Listen();
}

void EqualizerAnimator::Listen() {
    if (!bands) return;
    // The settings go in before the filter is installed, so its first block already uses them.
    bands->SetNormalizeGain(normalizeGain);
    bands->SetMonitor(advanced.Monitor);
    auto* source = Get<Engine::AudioSource>();
    if (!source || source == listened.Get()) return;
    listened = source;
    // The lambda holds its own share of the bank, which therefore lives as long as the filter
    // does.
    source->SetFilter([shared = bands](std::span<float> samples, int channels) { shared->Process(samples, channels); });
}

void EqualizerAnimator::OnDisable() {
    if (listened) listened->ClearFilter();
    // Forgotten so that a later Listen installs the filter again instead of taking the source as
    // already served.
    listened = {};
}

void EqualizerAnimator::OnUpdate() {
    if (!bands) return;
    bands->SetNormalizeGain(normalizeGain);
    bands->SetMonitor(advanced.Monitor);
    // Held to 1 so that a long frame can't overshoot: speed 10 over 0.2 s would give 2.
    const float t = std::clamp(speed * Engine::Time::PropDelta(), 0.0f, 1.0f);
    for (int i = 0; i < bands->Count(); ++i) {
        // Indexed by the band count fixed in OnStart, so the column lists must not shrink
        // afterwards.
        Engine::SceneObject* top = topEqualizerColumns[i].Get();
        Engine::SceneObject* bottom = bottomEqualizerColumns[i].Get();
        if (!top || !bottom) continue;
        const Engine::Vec3 scale = top->LocalScale();
        const float level = std::min(std::max(bands->Level(i), 0.0f), envClipping);
        const float y = scale.y + (level - scale.y) * t;
        // The minimum is applied last and wins if it is larger than the maximum.
        const float height = std::max(minimumHeight, std::min(y * scaleProportion, maxHeight));
        const Engine::Vec3 next{scale.x, height, scale.z};
        top->SetLocalScale(next);
        bottom->SetLocalScale(next);
    }
}

}  // namespace Morvane

ENGINE_REGISTER(Morvane::EqualizerAnimator);
