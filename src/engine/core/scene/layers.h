#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/types/value_io.h"

namespace Engine {

// Every object is on one of 32 layers. Beyond these three, a manifest names them: "layers": {"Walls": 8}.
inline constexpr int kLayerCount = 32;
inline constexpr int kDefaultLayer = 0;        ///< "Default"
inline constexpr int kIgnoreRaycastLayer = 2;  ///< "IgnoreRaycast"
inline constexpr int kUiLayer = 5;             ///< "UI"

std::optional<int> FindLayer(std::string_view name);
/// Gives a layer the name that a manifest has for it. Throws Error for a layer out of range, an empty name, a
/// name that another layer has, or a new name for one of the three above.
void NameLayer(int layer, std::string_view name);
/// Forgets the names that manifests gave, as when their content is unmounted. Every run starts so.
void ForgetLayerNames();
/// Empty for a layer without a name.
std::string LayerName(int layer);
/// From a number or a name.
int ReadLayer(const ValueReader& in);

/// A set of layers. In JSON: "all", a list of layers, {"except": [layers]}, or the bits as a number.
struct LayerMask {
    std::uint32_t bits = 0;

    static constexpr LayerMask All() { return {~0u}; }
    static constexpr LayerMask Of(int layer) { return {layer >= 0 && layer < kLayerCount ? 1u << layer : 0u}; }

    constexpr bool Contains(int layer) const { return (bits & Of(layer).bits) != 0; }
    constexpr LayerMask operator|(LayerMask other) const { return {bits | other.bits}; }
    constexpr LayerMask operator&(LayerMask other) const { return {bits & other.bits}; }
    constexpr LayerMask operator~() const { return {~bits}; }
    bool operator==(const LayerMask&) const = default;
};

void ReadValue(const ValueReader& in, LayerMask& mask);
void WriteValue(const ValueWriter& out, const LayerMask& mask);

}  // namespace Engine
