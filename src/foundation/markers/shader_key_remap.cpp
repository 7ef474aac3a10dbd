/*
 * Translates standard shader property names into those of the HdPipeline shaders. The shader's
 * name chooses the lit or the unlit column of one fixed table, and a key or shader that is not
 * known leaves the key unchanged.
 */
#include "foundation/markers/shader_key_remap.h"

#include <array>

namespace VornTools {
namespace {

struct Remap {
    std::string_view standard;
    std::string_view lit;
    std::string_view unlit;
};

constexpr std::array<Remap, 5> kRemaps{{
    {"_MainTex", "_BaseColorMap", "_UnlitColorMap"},
    {"_Color", "_BaseColor", "_UnlitColor"},
    {"_BumpMap", "_NormalMap", "_NormalMap"},
    {"_EmissionMap", "_EmissiveColorMap", "_EmissiveColorMap"},
    {"_EmissionColor", "_EmissiveColor", "_EmissiveColor"},
}};

// The result points into the constant table, so it stays valid; null means that the key has no
// row.
const Remap* Find(std::string_view key) {
    for (const Remap& remap : kRemaps) {
        if (remap.standard == key) return &remap;
    }
    return nullptr;
}

}  // namespace

std::string HdPipelineShaderKeyRemap::RemapStd2HdPipelineLit(std::string_view key) {
    const Remap* remap = Find(key);
    return std::string(remap ? remap->lit : key);
}

std::string HdPipelineShaderKeyRemap::RemapStd2HdPipelineUnlit(std::string_view key) {
    const Remap* remap = Find(key);
    return std::string(remap ? remap->unlit : key);
}

std::string HdPipelineShaderKeyRemap::RemapStd2HdPipeline(std::string_view key, std::string_view shaderName) {
    // Names must match in full and in letter case. "_Color" becomes "_BaseColor" for the lit
    // shader and "_UnlitColor" for the unlit one.
    if (shaderName == "HdPipeline/Lit") return RemapStd2HdPipelineLit(key);
    if (shaderName == "HdPipeline/Unlit") return RemapStd2HdPipelineUnlit(key);
    return std::string(key);
}

}  // namespace VornTools
