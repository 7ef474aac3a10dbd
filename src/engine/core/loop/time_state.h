#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/loop/time.h"

namespace Engine::Detail {

/// The time of one run, which the runtime moves on at the start of each frame and for each fixed step.
struct TimeState {
    explicit TimeState(std::shared_ptr<Clock> source);

    /// Reads the clock and moves every time on by one frame.
    void BeginFrame();
    /// True while another fixed step is due in this frame; it then counts as running.
    bool BeginFixedStep();
    void EndFixedStep() { inFixedStep = false; }
    double Real() const { return clock->Seconds() - startReal; }

    std::shared_ptr<Clock> clock;
    double startReal = 0;
    double lastReal = 0;

    double now = 0;
    double unscaled = 0;
    float delta = 0;
    float smoothDelta = 0;
    float unscaledDelta = 0;
    std::int64_t frame = 0;

    float scale = 1;
    float fixedDelta = 0.02f;
    int targetFrameRate = 0;
    int captureRate = 0;
    bool propsStill = false;

    double fixedNow = 0;  ///< Where fixed steps have got to; behind `now` by less than a step.
    bool inFixedStep = false;
};

/// The run's time, or null when there is no run.
TimeState* CurrentTime();
void SetCurrentTime(TimeState* time);

}  // namespace Engine::Detail
