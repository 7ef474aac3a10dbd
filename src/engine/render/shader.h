#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/maths/color.h"
#include "engine/core/maths/vectors.h"

namespace Engine {

/// A shader property's name as a small number: "_Color" is looked up once and compared as an integer from then on.
/// The numbers are the same for the whole run and shared by every shader.
using PropertyId = std::uint32_t;
PropertyId PropertyToId(std::string_view name);
const std::string& PropertyName(PropertyId id);

/// What a shader property holds.
enum class PropertyKind {
    Float,    ///< Also integers and switches, as "_ZWrite".
    Color,    ///< Given as seen (sRGB); the shader receives it linear.
    Vector,   ///< Four floats, passed as they are.
    Texture,  ///< With "<name>_ST", its scale and offset.
    Cube,
};

/// A texture that a shader falls back on when a material gives none.
enum class DefaultTexture { White, Black, Gray, Bump };

/// A property that a shader offers, with its value when a material leaves it unset.
struct ShaderProperty {
    PropertyId id = 0;
    std::string name;
    PropertyKind kind = PropertyKind::Float;
    Vec4 defaultValue{0};  ///< Float: x. Colour: straight RGBA.
    DefaultTexture defaultTexture = DefaultTexture::White;
};

/// Render queues, as materials and shaders give them: lower numbers draw first, and above kAlphaTestQueue they
/// draw back to front with depth writes as the material says.
namespace Queues {
inline constexpr int Background = 1000;
inline constexpr int Geometry = 2000;
inline constexpr int AlphaTest = 2450;
inline constexpr int LastOpaque = 2500;
inline constexpr int Transparent = 3000;
inline constexpr int Overlay = 4000;
}  // namespace Queues

class ShaderLibrary;
struct ShaderVariant;

/// What a lit shader's code needs for one draw, as the renderer knows it from the frame's lights and shadow maps,
/// its quality level and the draw's lightmap. Each is a define of the same name; code that only runs under one
/// that is off is left out, which a software driver would otherwise run for every pixel whatever the branch.
namespace LightingFeatures {
inline constexpr std::uint32_t SunShadowMap = 1u << 0;
inline constexpr std::uint32_t SpotShadowMap = 1u << 1;
inline constexpr std::uint32_t PointShadowMap = 1u << 2;
inline constexpr std::uint32_t SoftShadows = 1u << 3;
inline constexpr std::uint32_t ReflectionCubes = 1u << 4;
inline constexpr std::uint32_t Lightmapped = 1u << 5;
inline constexpr std::uint32_t LightmapDirection = 1u << 6;
inline constexpr std::uint32_t ShadowMask = 1u << 7;
/// The material's cross-section plane is set, so the surface may cut itself away. Only then does the program discard
/// fragments, which would otherwise stop a software rasteriser from testing depth before it shades.
inline constexpr std::uint32_t SectionCut = 1u << 8;
inline constexpr std::uint32_t All = (1u << 9) - 1;
}  // namespace LightingFeatures

/// A named GLSL program in any of its keyword variants: "Standard", "Unlit", "StandardSection", "Outline",
/// "HdPipeline/Lit", "HdPipeline/Unlit". Its file starts with lines that declare it:
///
///     //! shader Standard
///     //! queue 2000
///     //! keyword _ALPHATEST_ON
///     //! property _Color color 1 1 1 1
///     //! property _MainTex texture white
///
/// and is compiled twice, with VERTEX and with FRAGMENT defined, and with a define for each keyword that is on.
/// The library owns shaders; materials refer to them by pointer, which stays valid for the run.
class Shader {
public:
    const std::string& Name() const { return name; }
    /// The queue that a material with queue -1 draws in.
    int Queue() const { return queue; }

    std::span<const ShaderProperty> Properties() const { return properties; }
    const ShaderProperty* FindProperty(PropertyId id) const;
    bool HasProperty(PropertyId id) const { return FindProperty(id) != nullptr; }

    /// The keywords that change its code; others that a material names are kept but change nothing.
    std::span<const std::string> Keywords() const { return keywords; }
    /// The bit of a keyword in a variant mask, or 0 for one that the shader does not know.
    std::uint64_t KeywordBit(std::string_view keyword) const;

    /// The program for a set of keyword bits, compiled and linked on first use and then kept. A shader that is lit
    /// also takes the renderer's LightingFeatures, which leave out of its code what no draw with them can reach;
    /// others ignore them. Throws Error, with the compiler's message, if the code is faulty. Needs the OpenGL
    /// context.
    const ShaderVariant& Variant(std::uint64_t keywordMask, std::uint32_t lightingFeatures = ~0u) const;
    /// It shades surfaces with the frame's lights, through lighting.glsl.
    bool IsLit() const { return lit; }
    /// How many variants have been compiled so far.
    int CompiledVariants() const { return static_cast<int>(variants.size()); }
    /// Whether Variant has been asked for these bits already: it returns at once, with the program or its error.
    bool HasVariant(std::uint64_t keywordMask, std::uint32_t lightingFeatures = ~0u) const;

private:
    friend class ShaderLibrary;

    std::string name;
    std::string file;
    std::string source;  ///< With its includes resolved.
    int queue = Queues::Geometry;
    std::vector<ShaderProperty> properties;
    std::vector<std::string> keywords;
    bool lit = false;
    /// By keyword bits and lighting features.
    mutable std::map<std::pair<std::uint64_t, std::uint32_t>, std::unique_ptr<ShaderVariant>> variants;
    /// The variants that do not compile or link, with why: they are not tried again.
    mutable std::map<std::pair<std::uint64_t, std::uint32_t>, std::string> faulty;
};

/// Every shader, by name: `Shaders()`. Reading them needs no OpenGL context; their programs are made in the
/// current one when first used, and the renderer drops them before its context ends.
class ShaderLibrary {
public:
    /// Reads the shaders that come with the engine.
    ShaderLibrary();
    ~ShaderLibrary();
    ShaderLibrary(const ShaderLibrary&) = delete;
    ShaderLibrary& operator=(const ShaderLibrary&) = delete;

    /// Null for an unknown name.
    const Shader* Find(std::string_view shaderName) const;
    /// Throws Error naming the shaders there are.
    const Shader& Get(std::string_view shaderName) const;
    std::vector<std::string> Names() const;

    /// Adds a shader from the text of its file. `files` resolves its #include lines. Throws Error for a faulty
    /// declaration, and for a name that is taken: materials hold on to the shaders there are.
    const Shader& Add(std::string_view fileName, std::string_view text,
                      const std::map<std::string, std::string>& files);

    /// Drops every compiled variant, which are made again when next used.
    void ReleasePrograms();

private:
    std::map<std::string, std::unique_ptr<Shader>, std::less<>> shaders;
};

/// The shaders of the run, read from the engine's own files on first use.
ShaderLibrary& Shaders();

/// The engine's GLSL files by name, for #include lines of shaders that content brings.
const std::map<std::string, std::string>& EngineShaderFiles();

}  // namespace Engine
