#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/gpu_texture.h"
#include "engine/render/shader.h"

namespace Engine {

/// The blend factors by their customary numbers, as "_SrcBlend" and "_DstBlend" hold them.
enum class BlendFactor {
    Zero = 0,
    One = 1,
    DstColor = 2,
    SrcColor = 3,
    OneMinusDstColor = 4,
    SrcAlpha = 5,
    OneMinusSrcColor = 6,
    DstAlpha = 7,
    OneMinusDstAlpha = 8,
    SrcAlphaSaturate = 9,
    OneMinusSrcAlpha = 10,
};

/// Which faces are not drawn, as "_Cull" holds it.
enum class CullFaces { None = 0, Front = 1, Back = 2 };

/// Whether a material draws only where the stencil holds its reference, as "_StencilTest" holds it.
enum class StencilTest { Off = 0, Equal = 1 };
/// What a material does to the stencil where it draws, as "_StencilWrite" holds it.
enum class StencilWrite { Keep = 0, Increment = 1, Decrement = 2 };

/// How a material's pixels meet what is drawn already.
struct BlendState {
    BlendFactor source = BlendFactor::One;
    BlendFactor destination = BlendFactor::Zero;
    bool depthWrite = true;
    CullFaces cull = CullFaces::Back;
    /// The stencil, for shapes that clip what is drawn inside them: "_StencilTest", "_StencilRef" (0 to 255) and
    /// "_StencilWrite". A write happens only where the test passes.
    StencilTest stencilTest = StencilTest::Off;
    int stencilReference = 0;
    StencilWrite stencilWrite = StencilWrite::Keep;
    bool colorWrite = true;  ///< "_ColorWrite": 0 draws into the stencil alone.

    bool Blends() const { return source != BlendFactor::One || destination != BlendFactor::Zero; }
    bool operator==(const BlendState&) const = default;
};

/// A texture property's value: the texture, or none for the shader's default, with its scale (xy) and offset (zw).
struct TextureSlot {
    std::shared_ptr<GpuTexture> texture;
    Vec4 scaleOffset{1, 1, 0, 0};
};

/// What a material is to the renderer: a shader, the values of its properties, keywords and a queue. A plain value;
/// copying it copies the values and shares the textures.
///
/// Properties are stored whether or not the shader offers them, so that a shader can be swapped and back without
/// loss; what is not stored reads as the shader's default.
class MaterialData {
public:
    explicit MaterialData(const Shader* shader = nullptr) : shader(shader) {}

    const Shader* GetShader() const { return shader; }
    void SetShader(const Shader* newShader);

    void SetFloat(PropertyId id, float value);
    void SetColor(PropertyId id, Color value);
    void SetVector(PropertyId id, Vec4 value);
    void SetTexture(PropertyId id, std::shared_ptr<GpuTexture> texture);
    void SetTextureScale(PropertyId id, Vec2 scale);
    void SetTextureOffset(PropertyId id, Vec2 offset);

    /// The stored value, else the shader's default, else 0 (black for a colour).
    float GetFloat(PropertyId id) const;
    Color GetColor(PropertyId id) const;
    Vec4 GetVector(PropertyId id) const;
    TextureSlot GetTexture(PropertyId id) const;

    /// Whether the shader offers the property.
    bool HasProperty(PropertyId id) const { return shader && shader->HasProperty(id); }
    /// Whether a value is stored for it.
    bool IsSet(PropertyId id) const { return Find(id) != nullptr; }

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    void SetKeyword(std::string_view keyword, bool on) { on ? EnableKeyword(keyword) : DisableKeyword(keyword); }
    bool IsKeywordEnabled(std::string_view keyword) const;
    const std::vector<std::string>& Keywords() const { return keywords; }
    /// The variant bits of the enabled keywords that the shader knows.
    std::uint64_t KeywordMask() const;

    /// -1 stands for the shader's own queue.
    int StoredQueue() const { return queue; }
    void SetQueue(int value);
    /// The queue it draws in.
    int RenderQueue() const;
    /// Drawn after the opaque queues, back to front.
    bool IsTransparent() const { return RenderQueue() > Queues::LastOpaque; }

    /// From "_SrcBlend", "_DstBlend", "_ZWrite" and "_Cull".
    BlendState Blend() const;

    /// Takes every stored value, keyword and the queue of `other`; the shader stays.
    void CopyPropertiesFrom(const MaterialData& other);

    /// Changes at every change, so that the renderer knows when to send the values again.
    std::uint64_t Version() const { return version; }

    struct Value {
        PropertyId id = 0;
        PropertyKind kind = PropertyKind::Float;
        Vec4 numbers{0};
        TextureSlot texture;
    };
    const std::vector<Value>& Values() const { return values; }

private:
    const Value* Find(PropertyId id) const;
    Value& Slot(PropertyId id, PropertyKind kind);
    void Changed();

    const Shader* shader = nullptr;
    std::vector<Value> values;
    std::vector<std::string> keywords;
    int queue = -1;
    std::uint64_t version = 0;
    mutable std::uint64_t maskVersion = ~std::uint64_t{0};
    mutable std::uint64_t mask = 0;
};

/// The names that the renderer itself reads from materials.
namespace Properties {
PropertyId SrcBlend();
PropertyId DstBlend();
PropertyId ZWrite();
PropertyId Cull();
PropertyId StencilTest();
PropertyId StencilRef();
PropertyId StencilWrite();
PropertyId ColorWrite();
PropertyId Color();
PropertyId MainTex();
}  // namespace Properties

}  // namespace Engine
