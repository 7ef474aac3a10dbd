#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/data_asset.h"
#include "engine/render/components/texture.h"
#include "engine/render/material_data.h"

namespace Engine {

/// The properties of a material as a scene or data file gives them: `{"_Color": "#C8B8A0", "_Glossiness": 0.4,
/// "_MainTex": "pictures/oak.jpg", "_MainTex_ST": [2, 2, 0, 0]}`. Each is read as the material's shader takes it.
struct MaterialValues {
    std::vector<std::pair<std::string, ValueReader>> entries;
};
void ReadValue(const ValueReader& in, MaterialValues& values);
void WriteValue(const ValueWriter& out, const MaterialValues& values);

/// How a surface looks: a shader by name and the values of its properties, keywords and a render queue. A shared,
/// counted DataAsset that code may change at any time; every renderer that uses it shows the change. A renderer's
/// instance materials are copies from Clone.
///
///   {"type": "Material", "shader": "Standard", "properties": {"_Color": [0.8, 0.2, 0.1]},
///    "keywords": ["_ALPHABLEND_ON"], "renderQueue": 3000}
///
/// Property names are interned: PropertyToId("_Color") once, then the PropertyId overloads cost no lookup.
/// Blending and depth writes follow "_SrcBlend", "_DstBlend" and "_ZWrite" (blend factor numbers: 0 zero, 1 one,
/// 5 source alpha, 10 one minus source alpha, ...).
class Material : public DataAsset {
public:
    static void Describe(TypeBuilder<Material>& type);

    /// A new material of a shader, such as "Standard" or "Unlit". Throws Error for an unknown shader.
    static Asset<Material> Make(std::string_view shaderName, std::string name = {});
    /// A copy with every value, keyword and queue, named "<name> (Instance)".
    Asset<Material> Clone() const;

    const std::string& ShaderName() const { return shaderName; }
    /// Keeps the values, which the new shader reads where it offers the same names. Logs an error and keeps the
    /// shader for an unknown name.
    void SetShader(std::string_view name);
    const Shader* GetShader() const { return data.GetShader(); }

    /// Whether the shader offers the property.
    bool HasProperty(std::string_view name) const { return data.HasProperty(PropertyToId(name)); }
    bool HasProperty(PropertyId id) const { return data.HasProperty(id); }

    float GetFloat(std::string_view name) const { return data.GetFloat(PropertyToId(name)); }
    float GetFloat(PropertyId id) const { return data.GetFloat(id); }
    void SetFloat(std::string_view name, float value) { SetFloat(PropertyToId(name), value); }
    void SetFloat(PropertyId id, float value);
    int GetInt(std::string_view name) const { return static_cast<int>(std::lround(GetFloat(name))); }
    void SetInt(std::string_view name, int value) { SetFloat(name, static_cast<float>(value)); }

    /// As seen (sRGB).
    Color GetColor(std::string_view name) const { return data.GetColor(PropertyToId(name)); }
    Color GetColor(PropertyId id) const { return data.GetColor(id); }
    void SetColor(std::string_view name, Color value) { SetColor(PropertyToId(name), value); }
    void SetColor(PropertyId id, Color value);
    /// "_Color", the main colour.
    Color MainColor() const { return GetColor(Properties::Color()); }
    void SetMainColor(Color value) { SetColor(Properties::Color(), value); }

    Vec4 GetVector(std::string_view name) const { return data.GetVector(PropertyToId(name)); }
    Vec4 GetVector(PropertyId id) const { return data.GetVector(id); }
    void SetVector(std::string_view name, Vec4 value) { SetVector(PropertyToId(name), value); }
    void SetVector(PropertyId id, Vec4 value) { data.SetVector(id, value); }

    /// Empty when none is set: the shader's default then shows.
    Asset<Texture> GetTexture(std::string_view name) const;
    void SetTexture(std::string_view name, Asset<Texture> texture);
    Vec2 GetTextureScale(std::string_view name) const;
    Vec2 GetTextureOffset(std::string_view name) const;
    void SetTextureScale(std::string_view name, Vec2 scale) { data.SetTextureScale(PropertyToId(name), scale); }
    void SetTextureOffset(std::string_view name, Vec2 offset) { data.SetTextureOffset(PropertyToId(name), offset); }

    void EnableKeyword(std::string_view keyword) { data.EnableKeyword(keyword); }
    void DisableKeyword(std::string_view keyword) { data.DisableKeyword(keyword); }
    bool IsKeywordEnabled(std::string_view keyword) const { return data.IsKeywordEnabled(keyword); }
    const std::vector<std::string>& Keywords() const { return data.Keywords(); }

    /// The queue it draws in: its own, or the shader's when that is -1.
    int RenderQueue() const { return data.RenderQueue(); }
    /// -1 for the shader's.
    int StoredRenderQueue() const { return data.StoredQueue(); }
    void SetRenderQueue(int queue) { data.SetQueue(queue); }

    /// Takes every value, keyword and the queue of `other`; this material stays the same object with its shader.
    void CopyPropertiesFrom(const Material& other);
    /// Becomes what `other` is, shader included, and stays the same object.
    void CopyFrom(const Material& other);

    /// What the renderer draws with, its textures in video memory. Main thread, with the OpenGL context.
    const MaterialData& Prepared();
    const MaterialData& Data() const { return data; }

private:
    void OnEnable() override;
    void ApplyValues();
    void TextureChanged(PropertyId id);

    std::string shaderName = "Standard";
    MaterialValues properties;
    std::vector<std::string> keywords;
    int renderQueue = -1;

    MaterialData data;
    std::vector<std::pair<PropertyId, Asset<Texture>>> textures;
};

/// The property names of the standard shader, as they are called in the "HdPipeline/" shaders: "_Color" becomes
/// "_BaseColor" for "HdPipeline/Lit" and "_UnlitColor" for "HdPipeline/Unlit". Any other name or shader: as it is.
std::string_view RemapPropertyForShader(std::string_view standardName, std::string_view shaderName);

}  // namespace Engine
