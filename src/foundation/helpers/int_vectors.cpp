/*
 * Implements whole-number grid vectors and axis choices that turn into unit vectors. Lists read
 * from data pass through ReadComponents into Set, one component at a time. Distances go from
 * Distance to DistanceSquared, which takes wrapping differences and hands them to SumOfSquares.
 * The axis types hold just an enumeration value, and the inversions of AxisVector3 are arithmetic
 * on its number, so they depend on the order in which the enumeration is declared.
 */
#include "foundation/helpers/int_vectors.h"

#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/types/value_io.h"

namespace VornTools {
namespace {

// Works in unsigned arithmetic because signed overflow is undefined. Negative differences still
// square correctly modulo 2^32: -3 gives 9. The result is exact as long as the true sum is at most
// 2147483647.
int SumOfSquares(std::initializer_list<int> differences) {
    std::uint32_t sum = 0;
    for (const int d : differences) sum += static_cast<std::uint32_t>(d) * static_cast<std::uint32_t>(d);
    return static_cast<int>(sum);
}

template <class V>
void ReadComponents(V& vector, const Engine::ValueReader& in) {
    const auto items = in.Items();
    constexpr std::size_t count = std::is_same_v<V, IntVector2> ? 2 : 3;
    // The count must match exactly, so [1, 2, 3] is refused for an IntVector2 just as [1] is.
    if (items.size() != count) in.Fail(fmt::format("This vector is a list of {} whole numbers.", count));
    for (std::size_t i = 0; i < count; ++i) vector.Set(int(i), items[i].template As<int>());
}

}  // namespace

int Detail::Truncate(float value) {
    // NaN compares false with everything, so without this test it would reach the cast, which is
    // undefined for it.
    if (std::isnan(value)) return 0;
    // The bound is 2^31 because a float can hold it exactly, unlike 2147483647. From there on the
    // cast would be undefined.
    if (value >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// The constexpr constructor and literal arguments make these constants ready before any dynamic
// initialisation, so other static objects can use them while they are being set up.
const IntVector2 IntVector2::zero{0, 0};
const IntVector2 IntVector2::one{1, 1};
const IntVector2 IntVector2::up{0, 1};
const IntVector2 IntVector2::down{0, -1};
const IntVector2 IntVector2::left{-1, 0};
const IntVector2 IntVector2::right{1, 0};

void IntVector2::Describe(Engine::TypeBuilder<IntVector2>& type) {
    type.Field("x", &IntVector2::x).Field("y", &IntVector2::y).Shorthand(&ReadComponents<IntVector2>);
}

// Returns a copy of the component, so writing by index has to go through Set.
int IntVector2::operator[](int index) const {
    if (index == 0) return x;
    if (index == 1) return y;
    Engine::Log::Error("Invalid IntVector2 index value of: {}", index);
    return 0;
}

void IntVector2::Set(int index, int value) {
    if (index == 0) {
        x = value;
    } else if (index == 1) {
        y = value;
    } else {
        Engine::Log::Error("Invalid IntVector2 index value of: {}", index);
    }
}

float IntVector2::Distance(IntVector2 a, IntVector2 b) {
    return std::sqrt(static_cast<float>(DistanceSquared(a, b)));
}

int IntVector2::DistanceSquared(IntVector2 a, IntVector2 b) {
    return SumOfSquares({Detail::Subtract(a.x, b.x), Detail::Subtract(a.y, b.y)});
}

// Works on each component by itself, so the result can be neither input: (1, 5) and (3, 2) give
// (1, 2).
IntVector2 IntVector2::Min(IntVector2 a, IntVector2 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y)};
}

IntVector2 IntVector2::Max(IntVector2 a, IntVector2 b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y)};
}

IntVector2 IntVector2::Clamp(IntVector2 value, IntVector2 min, IntVector2 max) {
    return {Engine::Clamp(value.x, min.x, max.x), Engine::Clamp(value.y, min.y, max.y)};
}

std::size_t IntVector2::GetHashCode() const {
    // (1, 2) gives 1 ^ 512 = 513. Different vectors can collide, as (256, 0) and (0, 1) do at 256,
    // so a lookup still needs operator==. The unsigned cast keeps a negative value from being
    // sign-extended into a wider size_t.
    return static_cast<std::uint32_t>(x ^ static_cast<int>(static_cast<std::uint32_t>(y) << 8));
}

std::string IntVector2::ToString() const {
    return fmt::format("Vector3i({} {})", x, y);
}

const IntVector3 IntVector3::zero{0, 0, 0};
const IntVector3 IntVector3::one{1, 1, 1};
const IntVector3 IntVector3::up{0, 1, 0};
const IntVector3 IntVector3::down{0, -1, 0};
const IntVector3 IntVector3::left{-1, 0, 0};
const IntVector3 IntVector3::right{1, 0, 0};
const IntVector3 IntVector3::forward{0, 0, 1};
const IntVector3 IntVector3::back{0, 0, -1};

void IntVector3::Describe(Engine::TypeBuilder<IntVector3>& type) {
    type.Field("x", &IntVector3::x)
        .Field("y", &IntVector3::y)
        .Field("z", &IntVector3::z)
        .Shorthand(&ReadComponents<IntVector3>);
}

int IntVector3::operator[](int index) const {
    if (index == 0) return x;
    if (index == 1) return y;
    if (index == 2) return z;
    Engine::Log::Error("Invalid IntVector3 index value of: {}", index);
    return 0;
}

void IntVector3::Set(int index, int value) {
    if (index == 0) {
        x = value;
    } else if (index == 1) {
        y = value;
    } else if (index == 2) {
        z = value;
    } else {
        Engine::Log::Error("Invalid IntVector3 index value of: {}", index);
    }
}

float IntVector3::Distance(IntVector3 a, IntVector3 b) {
    return std::sqrt(static_cast<float>(DistanceSquared(a, b)));
}

// The differences wrap before they are squared, so components far apart cause no signed overflow.
int IntVector3::DistanceSquared(IntVector3 a, IntVector3 b) {
    return SumOfSquares({Detail::Subtract(a.x, b.x), Detail::Subtract(a.y, b.y), Detail::Subtract(a.z, b.z)});
}

IntVector3 IntVector3::Min(IntVector3 a, IntVector3 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}

IntVector3 IntVector3::Max(IntVector3 a, IntVector3 b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

IntVector3 IntVector3::Clamp(IntVector3 value, IntVector3 min, IntVector3 max) {
    return {Engine::Clamp(value.x, min.x, max.x), Engine::Clamp(value.y, min.y, max.y),
            Engine::Clamp(value.z, min.z, max.z)};
}

std::size_t IntVector3::GetHashCode() const {
    const auto shifted = [](int v, int by) { return static_cast<int>(static_cast<std::uint32_t>(v) << by); };
    // Shifting as unsigned drops the high bits of y and z without overflow. (1, 2, 3) gives 1 ^
    // 512 ^ 196608 = 197121.
    return static_cast<std::uint32_t>(x ^ shifted(y, 8) ^ shifted(z, 16));
}

std::string IntVector3::ToString() const {
    return fmt::format("IntVector3({} {} {})", x, y, z);
}

void AxisVector3::Describe(Engine::TypeBuilder<AxisVector3>& type) {
    type.Field("axis", &AxisVector3::axis);
}

Engine::Vec3 AxisVector3::ToVector3() const {
    switch (axis) {
        case AxisEnum::AxisY:
            return Engine::Axes::Up;
        case AxisEnum::AxisZ:
            return Engine::Axes::Forward;
        case AxisEnum::InvertAxisX:
            return Engine::Axes::Left;
        case AxisEnum::InvertAxisY:
            return Engine::Axes::Down;
        case AxisEnum::InvertAxisZ:
            return Engine::Axes::Back;
        // AxisX has no case of its own and shares this branch with numbers outside the
        // enumeration.
        default:
            return Engine::Axes::Right;
    }
}

std::optional<AxisVector3> AxisVector3::Inverted() const {
    const int value = static_cast<int>(axis);
    if (value < 0 || value > 5) return std::nullopt;
    // Each opposite is numbered 3 above its axis: AxisY goes from 1 to 4, and InvertAxisZ from 5
    // to 2. Inverting twice gives the first axis back.
    return AxisVector3(static_cast<AxisEnum>(value < 3 ? value + 3 : value - 3));
}

AxisVector3 AxisVector3::PositiveAxis() const {
    const int value = static_cast<int>(axis);
    // The range test guarantees that Inverted holds a value before it is dereferenced. Positive
    // axes and numbers outside the enumeration come back unchanged.
    return value >= 3 && value <= 5 ? *Inverted() : *this;
}

AxisVector3 AxisVector3::NegativeAxis() const {
    const int value = static_cast<int>(axis);
    // The mirror of PositiveAxis: 0 to 2 are inverted, anything else keeps its number.
    return value >= 0 && value <= 2 ? *Inverted() : AxisVector3(axis);
}

void AxisVector2::Describe(Engine::TypeBuilder<AxisVector2>& type) {
    type.Field("axis", &AxisVector2::axis);
}

// The opposites here are numbered 2 above their axes, not 3, so a number does not carry over from
// AxisVector3: 2 is InvertAxisX here but AxisZ there.
Engine::Vec2 AxisVector2::ToVector2() const {
    switch (axis) {
        case AxisEnum::AxisY:
            return {0, 1};
        case AxisEnum::InvertAxisX:
            return {-1, 0};
        case AxisEnum::InvertAxisY:
            return {0, -1};
        default:
            return {1, 0};
    }
}

}  // namespace VornTools
