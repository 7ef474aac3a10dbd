#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace Engine {

/// Where a run gets its time from. Any thread may read it.
class Clock {
public:
    virtual ~Clock() = default;
    /// Steady, from an arbitrary start.
    virtual double Seconds() const = 0;
    virtual std::chrono::system_clock::time_point Date() const = 0;
};

class SystemClock : public Clock {
public:
    double Seconds() const override;
    std::chrono::system_clock::time_point Date() const override;
};

/// A clock that moves only when told to, for tests and journeys.
class ManualClock : public Clock {
public:
    /// Starts at 2025-06-21 10:00 UTC.
    ManualClock();
    explicit ManualClock(std::chrono::system_clock::time_point startDate) : start(startDate) {}

    void Advance(double seconds) { elapsed = elapsed + seconds; }
    double Seconds() const override { return elapsed; }
    std::chrono::system_clock::time_point Date() const override;

private:
    std::chrono::system_clock::time_point start;
    std::atomic<double> elapsed = 0;
};

/// The time of the current run, in seconds from its start. Scaled and unscaled time hold still during a frame.
namespace Time {

/// Scaled time. Inside a fixed step, Delta is the length of the step. One frame counts for a third of a second
/// at most, so that a stall does not make things jump.
float Delta();
double Now();

/// Scaled frame time smoothed over the last frames, each new frame weighing a fifth; the first frame's own.
float SmoothDelta();

float UnscaledDelta();
double Unscaled();

/// Read from the clock at every call.
double Real();
std::chrono::system_clock::time_point Date();

/// 0 before the first frame.
std::int64_t Frame();

float Scale();
void SetScale(float scale);

float FixedDelta();
void SetFixedDelta(float seconds);

/// Frames a second that the host aims for; 0 or less leaves it to the display.
int TargetFrameRate();
void SetTargetFrameRate(int rate);

/// While above 0, every frame advances scaled time by exactly 1/rate, however long it took.
int CaptureRate();
void SetCaptureRate(int rate);

/// Whether the scene's props hold still: what makes a scene feel alive without anybody asking (traffic, clocks,
/// particles, floating and swaying things, slideshows). A journey holds them still so that two pictures of an
/// unchanged view are equal; everything else runs on.
bool PropsStill();
void SetPropsStill(bool still);
/// Delta() for a prop: 0 while props hold still.
float PropDelta();

}  // namespace Time

}  // namespace Engine
