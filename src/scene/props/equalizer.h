#pragma once

#include <atomic>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/media/audio_source.h"
#include "engine/render/components/renderers.h"

namespace Morvane {

/// One band of the equalizer: a state-variable band-pass filter and the envelope of its output. Its level `env`
/// is written by the sound thread and read by the main thread, whole; the rest belongs to the sound thread.
struct Filter {
    float cut = 0;
    float bw = 0;
    float falloff = 0.9998f;  ///< Release of the envelope, a sample.
    float lpf = 0;
    float bpf = 0;
    float gain = 1;
    std::atomic<float> env = 0;

    Filter() = default;
    Filter(const Filter& other);
    Filter& operator=(const Filter& other);
};

/// The sound-thread half of the equalizer: N bands spread from low to high cut-off frequencies, an optional input
/// normaliser, and which band to listen to alone. Plain data, shared by the behaviour and its sound filter.
class EqualizerBands {
public:
    EqualizerBands(int count, float cutOffset);

    int Count() const { return static_cast<int>(bands.size()); }
    const Filter& Band(int index) const { return bands[index]; }
    /// The latest level of a band, from any thread.
    float Level(int index) const { return bands[index].env.load(std::memory_order_relaxed); }

    /// From the main thread: the target level of the input normaliser (0 or less for none) and the band to listen
    /// to alone (0 for none; one that names no band leaves the sound as it is).
    void SetNormalizeGain(float value) { normalizeGain.store(value, std::memory_order_relaxed); }
    void SetMonitor(int band) { monitor.store(band, std::memory_order_relaxed); }

    /// On the sound thread: analyses interleaved samples and, while a band is monitored, replaces them by it.
    void Process(std::span<float> samples, int channels);

private:
    std::vector<Filter> bands;
    std::atomic<float> normalizeGain = 0;
    std::atomic<int> monitor = 0;
    float inputEnv = 1;  ///< Running mean of the absolute input; the sound thread's alone.
};

/// Bars that follow the sound played on the object's AudioSource: each band of the sound lifts one top bar and its
/// mirrored bottom bar. The analysis runs on the sound thread; the bars move on the main thread.
///
///   {"type": "EqualizerAnimator", "topEqualizerColumns": ["./Top/0", "./Top/1"], "bottomEqualizerColumns": [...]}
class EqualizerAnimator : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<EqualizerAnimator>& type);

    struct Advanced {
        static void Describe(Engine::TypeBuilder<Advanced>& type);
        float cutOffset = 0.003f;
        int Monitor = 0;  ///< 0 off; k listens to band k alone.
    };

    float scaleProportion = 0.6f;  ///< From band level to bar height.
    float minimumHeight = 0.2f;
    float maxHeight = 1;
    float speed = 10;  ///< Of the bars' approach to their level, a second.
    std::vector<Engine::Handle<Engine::SceneObject>> topEqualizerColumns;
    std::vector<Engine::Handle<Engine::SceneObject>> bottomEqualizerColumns;  ///< As many as the top ones.
    Advanced advanced;
    float normalizeGain = 0;  ///< Target level of the input; 0 or less leaves it.
    float envClipping = 5;    ///< Upper bound of a band's level.
    std::vector<Engine::Handle<Engine::MeshRenderer>> renderers;

    bool IsInitialized() const { return bands != nullptr; }
    /// Null before start or when the columns are wrong.
    const EqualizerBands* Bands() const { return bands.get(); }

private:
    void OnStart() override;
    void OnEnable() override { Listen(); }
    void OnDisable() override;
    void OnUpdate() override;
    void Listen();

    std::shared_ptr<EqualizerBands> bands;
    Engine::Handle<Engine::AudioSource> listened;
};

}  // namespace Morvane
