#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/maths/vectors.h"
#include "engine/core/types/type_builder.h"

namespace Engine {
class SceneObject;
}

namespace VornTools {

namespace Detail {
/// Integer arithmetic that wraps on overflow, as the vectors promise.
constexpr int Add(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
constexpr int Subtract(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
constexpr int Multiply(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}
/// Towards zero; NaN and values beyond int give 0 and the nearest limit.
int Truncate(float value);
}  // namespace Detail

/// A point or size on a grid. In JSON [x, y].
struct IntVector2 {
    int x = 0;
    int y = 0;

    static void Describe(Engine::TypeBuilder<IntVector2>& type);

    constexpr IntVector2() = default;
    constexpr IntVector2(int xValue, int yValue) : x(xValue), y(yValue) {}
    /// Each component truncated towards zero.
    explicit IntVector2(Engine::Vec2 v) : x(Detail::Truncate(v.x)), y(Detail::Truncate(v.y)) {}
    explicit operator Engine::Vec2() const { return {float(x), float(y)}; }

    static const IntVector2 zero, one, up, down, left, right;

    /// 0 and 1 are x and y; any other index is logged as an error and reads 0.
    int operator[](int index) const;
    /// Any other index is logged as an error and changes nothing.
    void Set(int index, int value);

    static IntVector2 Scale(IntVector2 a, IntVector2 b) {
        return {Detail::Multiply(a.x, b.x), Detail::Multiply(a.y, b.y)};
    }
    static float Distance(IntVector2 a, IntVector2 b);
    static int DistanceSquared(IntVector2 a, IntVector2 b);
    static IntVector2 Min(IntVector2 a, IntVector2 b);
    static IntVector2 Max(IntVector2 a, IntVector2 b);
    static IntVector2 Clamp(IntVector2 value, IntVector2 min, IntVector2 max);

    std::size_t GetHashCode() const;
    /// "Vector3i(1 2)"
    std::string ToString() const;

    friend constexpr bool operator==(IntVector2, IntVector2) = default;
    friend constexpr IntVector2 operator+(IntVector2 a, IntVector2 b) {
        return {Detail::Add(a.x, b.x), Detail::Add(a.y, b.y)};
    }
    friend constexpr IntVector2 operator-(IntVector2 a, IntVector2 b) {
        return {Detail::Subtract(a.x, b.x), Detail::Subtract(a.y, b.y)};
    }
    friend constexpr IntVector2 operator*(IntVector2 a, int k) {
        return {Detail::Multiply(a.x, k), Detail::Multiply(a.y, k)};
    }
    friend constexpr IntVector2 operator*(int k, IntVector2 a) { return a * k; }
};

/// A cell of a 3D grid. In JSON [x, y, z].
struct IntVector3 {
    int x = 0;
    int y = 0;
    int z = 0;

    static void Describe(Engine::TypeBuilder<IntVector3>& type);

    constexpr IntVector3() = default;
    constexpr IntVector3(int xValue, int yValue, int zValue = 0) : x(xValue), y(yValue), z(zValue) {}
    /// Each component truncated towards zero.
    explicit IntVector3(Engine::Vec3 v)
        : x(Detail::Truncate(v.x)), y(Detail::Truncate(v.y)), z(Detail::Truncate(v.z)) {}
    explicit operator Engine::Vec3() const { return {float(x), float(y), float(z)}; }

    static const IntVector3 zero, one, up, down, left, right, forward, back;

    /// 0, 1 and 2 are x, y and z; any other index is logged as an error and reads 0.
    int operator[](int index) const;
    /// Any other index is logged as an error and changes nothing.
    void Set(int index, int value);

    static IntVector3 Scale(IntVector3 a, IntVector3 b) {
        return {Detail::Multiply(a.x, b.x), Detail::Multiply(a.y, b.y), Detail::Multiply(a.z, b.z)};
    }
    static float Distance(IntVector3 a, IntVector3 b);
    static int DistanceSquared(IntVector3 a, IntVector3 b);
    static IntVector3 Min(IntVector3 a, IntVector3 b);
    static IntVector3 Max(IntVector3 a, IntVector3 b);
    static IntVector3 Clamp(IntVector3 value, IntVector3 min, IntVector3 max);

    std::size_t GetHashCode() const;
    /// "IntVector3(1 2 3)"
    std::string ToString() const;

    friend constexpr bool operator==(IntVector3, IntVector3) = default;
    friend constexpr IntVector3 operator+(IntVector3 a, IntVector3 b) {
        return {Detail::Add(a.x, b.x), Detail::Add(a.y, b.y), Detail::Add(a.z, b.z)};
    }
    friend constexpr IntVector3 operator-(IntVector3 a, IntVector3 b) {
        return {Detail::Subtract(a.x, b.x), Detail::Subtract(a.y, b.y), Detail::Subtract(a.z, b.z)};
    }
    friend constexpr IntVector3 operator*(IntVector3 a, int k) {
        return {Detail::Multiply(a.x, k), Detail::Multiply(a.y, k), Detail::Multiply(a.z, k)};
    }
    friend constexpr IntVector3 operator*(int k, IntVector3 a) { return a * k; }
};

/// One of the three axes or its opposite, as a designer picks it.
class AxisVector3 {
public:
    enum class AxisEnum { AxisX = 0, AxisY = 1, AxisZ = 2, InvertAxisX = 3, InvertAxisY = 4, InvertAxisZ = 5 };

    static void Describe(Engine::TypeBuilder<AxisVector3>& type);

    AxisEnum axis = AxisEnum::AxisX;

    AxisVector3() = default;
    explicit AxisVector3(AxisEnum value) : axis(value) {}

    /// The unit vector; (1, 0, 0) for a value outside the enumeration.
    Engine::Vec3 ToVector3() const;
    /// The object's own right, up or forward, or the opposite.
    Engine::Vec3 ToVector3(const Engine::SceneObject& target) const;
    operator Engine::Vec3() const { return ToVector3(); }

    /// The opposite axis; nothing for a value outside the enumeration.
    std::optional<AxisVector3> Inverted() const;
    AxisVector3 PositiveAxis() const;
    AxisVector3 NegativeAxis() const;
};

/// One of the two axes of a plane or its opposite.
class AxisVector2 {
public:
    enum class AxisEnum { AxisX = 0, AxisY = 1, InvertAxisX = 2, InvertAxisY = 3 };

    static void Describe(Engine::TypeBuilder<AxisVector2>& type);

    AxisEnum axis = AxisEnum::AxisX;

    AxisVector2() = default;
    explicit AxisVector2(AxisEnum value) : axis(value) {}

    /// The unit vector; (1, 0) for a value outside the enumeration.
    Engine::Vec2 ToVector2() const;
    operator Engine::Vec2() const { return ToVector2(); }
};

}  // namespace VornTools

template <>
struct std::hash<VornTools::IntVector2> {
    std::size_t operator()(VornTools::IntVector2 v) const { return v.GetHashCode(); }
};

template <>
struct std::hash<VornTools::IntVector3> {
    std::size_t operator()(VornTools::IntVector3 v) const { return v.GetHashCode(); }
};
