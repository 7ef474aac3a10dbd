/*
 * Moves a run's time on one frame at a time and answers the Time queries from it. Once a state has
 * been set as current, a frame starts with BeginFrame; BeginFixedStep is then called until it
 * returns false, with EndFixedStep after each step it grants. While a step runs, Delta and Now
 * give the step's time instead of the frame's. With no current state the queries give plain
 * defaults and the setters do nothing.
 */
#include "engine/core/loop/time.h"

#include <algorithm>
#include <cmath>

#include "engine/core/loop/time_state.h"

namespace Engine {

namespace {

/// The longest that one frame counts for in scaled time.
constexpr double kLongestFrame = 1.0 / 3;
constexpr float kLargestScale = 100;

Detail::TimeState* current = nullptr;

}  // namespace

namespace Detail {

TimeState::TimeState(std::shared_ptr<Clock> source) : clock(std::move(source)) {
    // Both marks share one reading, so the first frame's elapsed time counts from construction.
    startReal = lastReal = clock->Seconds();
}

void TimeState::BeginFrame() {
    const double real = clock->Seconds();
    // A clock that steps back counts as no time passed, so no time runs backwards.
    double elapsed = std::max(0.0, real - lastReal);
    lastReal = real;
    double scaledElapsed = std::min(elapsed, kLongestFrame);
    // A capture rate replaces both measured lengths: at 50, a frame that took a whole second still
    // counts as 0.02. The last reading has already moved on, so switching capture off causes no
    // jump.
    if (captureRate > 0) elapsed = scaledElapsed = 1.0 / captureRate;
    ++frame;
    unscaledDelta = static_cast<float>(elapsed);
    unscaled += elapsed;
    delta = static_cast<float>(scaledElapsed * scale);
    // The frame number was raised above, so 1 is the first frame. Later ones close a fifth of the
    // gap: from 0.010, a delta of 0.020 gives 0.012.
    smoothDelta = frame == 1 ? delta : smoothDelta + (delta - smoothDelta) * 0.2f;
    now += scaledElapsed * scale;
}

bool TimeState::BeginFixedStep() {
    // A small tolerance keeps a step that rounding put a hair short of its time in its frame.
    if (fixedNow + fixedDelta > now + 1e-9) return false;
    // With scaled time at 0.05 and steps of 0.02, steps end at 0.02 and 0.04; the next would end
    // at 0.06 and is refused. The 0.01 left over carries into the next frame.
    fixedNow += fixedDelta;
    inFixedStep = true;
    return true;
}

TimeState* CurrentTime() {
    return current;
}

void SetCurrentTime(TimeState* time) {
    current = time;
}

}  // namespace Detail

namespace Time {

float Delta() {
    if (!current) return 0;
    return current->inFixedStep ? current->fixedDelta : current->delta;
}

double Now() {
    if (!current) return 0;
    return current->inFixedStep ? current->fixedNow : current->now;
}

float SmoothDelta() {
    return current ? current->smoothDelta : 0;
}

float UnscaledDelta() {
    return current ? current->unscaledDelta : 0;
}

double Unscaled() {
    return current ? current->unscaled : 0;
}

double Real() {
    return current ? current->Real() : 0;
}

std::chrono::system_clock::time_point Date() {
    return current ? current->clock->Date() : std::chrono::system_clock::now();
}

std::int64_t Frame() {
    return current ? current->frame : 0;
}

float Scale() {
    return current ? current->scale : 1;
}

void SetScale(float scale) {
    // NaN fails the comparison and becomes 0, as a negative scale does.
    if (current) current->scale = scale >= 0 ? std::min(scale, kLargestScale) : 0;
}

float FixedDelta() {
    return current ? current->fixedDelta : 0.02f;
}

void SetFixedDelta(float seconds) {
    // Far shorter steps would let one frame run thousands of them.
    if (current && std::isfinite(seconds)) current->fixedDelta = std::clamp(seconds, 0.0001f, 1.0f);
}

int TargetFrameRate() {
    return current ? current->targetFrameRate : 0;
}

void SetTargetFrameRate(int rate) {
    if (current) current->targetFrameRate = rate;
}

int CaptureRate() {
    return current ? current->captureRate : 0;
}

void SetCaptureRate(int rate) {
    if (current) current->captureRate = std::max(rate, 0);
}

bool PropsStill() {
    return current && current->propsStill;
}

void SetPropsStill(bool still) {
    if (current) current->propsStill = still;
}

float PropDelta() {
    return PropsStill() ? 0 : Delta();
}

}  // namespace Time

double SystemClock::Seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::chrono::system_clock::time_point SystemClock::Date() const {
    return std::chrono::system_clock::now();
}

ManualClock::ManualClock() : start(std::chrono::sys_days(std::chrono::year(2025) / 6 / 21) + std::chrono::hours(10)) {}

std::chrono::system_clock::time_point ManualClock::Date() const {
    // Derived from the same counter as Seconds, so both move together.
    return start + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                       std::chrono::duration<double>(elapsed.load()));
}

}  // namespace Engine
