/*
 * Looks up curves and colour gradients by binary search over keys in ascending time, and fits the
 * slopes that shape each cubic span. Both Evaluate methods rely on that order: Add keeps it, while
 * code that writes to the vectors directly has to keep it itself. Straighten and Smooth work from
 * the keys present when called, so a later Add needs another call.
 */
#include "engine/core/maths/curve.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

float SlopeBetween(const Curve::Key& from, const Curve::Key& to) {
    return to.time == from.time ? 0 : (to.value - from.value) / (to.time - from.time);
}

float Hermite(const Curve::Key& from, const Curve::Key& to, float time) {
    // Returned early because an infinite slope times a zero weight at t = 0 would give NaN.
    if (std::isinf(from.outSlope) || std::isinf(to.inSlope)) return from.value;
    // Evaluate passes only spans with from.time <= time < to.time, so this is above 0.
    const float span = to.time - from.time;
    const float t = (time - from.time) / span;
    const float rise = to.value - from.value;
    // The straight line, plus what the two slopes bend it by: a straight span stays exact.
    const float bend = (1 - t) * (from.outSlope * span - rise) - t * (to.inSlope * span - rise);
    // With slopes 0, rise 1 and t 0.25, bend is -0.5 and the result 0.25 - 0.09375 = 0.15625.
    return from.value + t * rise + t * (1 - t) * bend;
}

}  // namespace

Curve Curve::Constant(float value) {
    return {{Key{0, value}}};
}

Curve Curve::Linear(float startTime, float startValue, float endTime, float endValue) {
    // With equal times the second key is refused, which leaves a constant at startValue.
    Curve curve = Eased(startTime, startValue, endTime, endValue);
    curve.Straighten();
    return curve;
}

Curve Curve::Eased(float startTime, float startValue, float endTime, float endValue) {
    Curve curve;
    curve.Add({startTime, startValue});
    curve.Add({endTime, endValue});
    return curve;
}

float Curve::Evaluate(float time) const {
    if (keys.empty()) return 0;
    const auto next = std::ranges::upper_bound(keys, time, {}, &Key::time);
    if (next == keys.begin()) return keys.front().value;
    if (next == keys.end()) return keys.back().value;
    return Hermite(next[-1], *next, time);
}

bool Curve::Add(Key key) {
    const auto place = std::ranges::lower_bound(keys, key.time, {}, &Key::time);
    if (place != keys.end() && place->time == key.time) return false;
    keys.insert(place, key);
    return true;
}

void Curve::Straighten() {
    for (std::size_t i = 1; i < keys.size(); ++i) {
        keys[i - 1].outSlope = keys[i].inSlope = SlopeBetween(keys[i - 1], keys[i]);
    }
}

void Curve::Smooth() {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // An end key stands in for its missing neighbour and so takes the slope of its only span;
        // a lone key gets 0.
        const Key& before = keys[i == 0 ? 0 : i - 1];
        const Key& after = keys[std::min(i + 1, keys.size() - 1)];
        keys[i].inSlope = keys[i].outSlope = SlopeBetween(before, after);
    }
}

Color Gradient::Evaluate(float time) const {
    if (stops.empty()) return Colors::White;
    // At a time shared by two stops this passes both, so the later colour wins there and the blend
    // never spans zero time.
    const auto next = std::ranges::upper_bound(stops, time, {}, &Stop::time);
    if (next == stops.begin()) return stops.front().color;
    if (next == stops.end()) return stops.back().color;
    return Lerp(next[-1].color, next->color, InverseLerp(next[-1].time, next->time, time));
}

}  // namespace Engine
