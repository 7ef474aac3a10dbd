/*
 * Finds shaders by name and keeps a material's values in the form the renderer draws from. Values
 * from a file wait unread in `properties` until OnEnable has a shader, whose property kinds decide
 * how ApplyValues reads them; from then on `data` holds what is in force. Textures live twice: as
 * assets in `textures`, and as video memory objects in `data`, which Prepared fills in just before
 * drawing. The setters for colours and textures also switch the shader keywords that depend on
 * them.
 */
#include "engine/render/components/material.h"

#include <nlohmann/json.hpp>

#include "engine/core/assets/content.h"

namespace Engine {

namespace {

/// A shader of the engine, or one that the mounted content brings as "shaders/NAME.glsl" (any file name; its
/// first line names it). Content shaders may include the engine's files.
const Shader* FindShader(std::string_view name) {
    // Asked first, so mounted content cannot replace a shader that is already known by this name.
    if (const Shader* shader = Shaders().Find(name)) return shader;
    if (!Runtime::Exists()) return nullptr;
    const Content& content = Service<Content>();
    // Filled completely before a candidate is built, since a shader may include a file that is
    // listed after it. The keys are bare file names, so a content file takes the place of an
    // engine file of the same name.
    std::map<std::string, std::string> files = EngineShaderFiles();
    std::vector<std::pair<std::string, std::string>> candidates;
    for (const std::string& path : content.List("shaders")) {
        if (!path.ends_with(".glsl")) continue;
        std::string text = content.Read(path);
        files[std::filesystem::path(path).filename().string()] = text;
        if (text.starts_with("//! shader")) candidates.emplace_back(path, std::move(text));
    }
    for (const auto& [path, text] : candidates) {
        // The marker "//! shader" is 10 characters long. For "//! shader Foo" the line break is at
        // 14, which leaves " Foo", and the leading space is skipped below. The name must match up
        // to the end of the line.
        const auto line = text.substr(10, text.find('\n') - 10);
        const auto first = line.find_first_not_of(' ');
        if (first == std::string::npos || line.substr(first) != name) continue;
        try {
            return &Shaders().Add(path, text, files);
        } catch (const Error& failure) {
            // A shader that fails to build is logged and the search goes on, so the caller sees
            // null unless another file brings the same name.
            Log::Error("{}", failure.what());
        }
    }
    return nullptr;
}

}  // namespace

void ReadValue(const ValueReader& in, MaterialValues& values) {
    values.entries.clear();
    // Kept raw, because how a value is read depends on the shader, which may not be known yet.
    for (const auto& [name, value] : in.Members()) values.entries.emplace_back(std::string(name), value);
}

void WriteValue(const ValueWriter& out, const MaterialValues& values) {
    out.BeginRecord();
    for (const auto& [name, value] : values.entries) out.Member(name).Raw() = value.Raw();
}

void Material::Describe(TypeBuilder<Material>& type) {
    type.Field("shader", &Material::shaderName, &Material::SetShader)
        .Field("properties", &Material::properties)
        .Field("keywords", &Material::keywords)
        .Field("renderQueue", &Material::renderQueue, &Material::SetRenderQueue)
        .Operation("EnableKeyword", Overload<std::string_view>(&Material::EnableKeyword))
        .Operation("DisableKeyword", Overload<std::string_view>(&Material::DisableKeyword))
        .Operation("SetMainColor", &Material::SetMainColor);
}

Asset<Material> Material::Make(std::string_view shaderName, std::string name) {
    const Shader* found = FindShader(shaderName);
    // Without one, Get throws, naming the shaders there are.
    const Shader& shader = found ? *found : Shaders().Get(shaderName);
    // Sets the name and the shader together, so that OnEnable finds a shader in `data` and does
    // not look it up again.
    return MakeAsset<Material>(std::move(name), [&](Material& material) {
        material.shaderName = shader.Name();
        material.data.SetShader(&shader);
    });
}

// The lists read from a file are not copied: what they set is already in `data` and `textures`.
// The texture assets themselves are shared with the copy.
Asset<Material> Material::Clone() const {
    return MakeAsset<Material>(Name() + " (Instance)", [this](Material& copy) {
        copy.shaderName = shaderName;
        copy.data = data;
        copy.textures = textures;
    });
}

void Material::OnEnable() {
    // The shader comes first, as ApplyValues dereferences it and asks it for the kinds. Keywords
    // and queue follow the values.
    if (!data.GetShader()) {
        if (const Shader* shader = FindShader(shaderName)) {
            data.SetShader(shader);
        } else {
            Log::Error("Material \"{}\" names the shader \"{}\", which does not exist; it is drawn with \"Standard\".",
                       Path().empty() ? Name() : Path(), shaderName);
            // Only `data` gets the replacement; shaderName still holds the name that was asked
            // for.
            data.SetShader(&Shaders().Get("Standard"));
        }
    }
    ApplyValues();
    for (const std::string& keyword : keywords) data.EnableKeyword(keyword);
    // -1 means that no queue was given, and the shader's stays in force.
    if (renderQueue >= 0) data.SetQueue(renderQueue);
}

void Material::ApplyValues() {
    const Shader& shader = *data.GetShader();
    for (const auto& [name, value] : properties.entries) {
        // Caught for each property, so one unreadable value is logged and the others still apply.
        try {
            if (name.ends_with("_ST")) {
                // "_MainTex_ST" loses its last three characters and addresses "_MainTex": [2, 2,
                // 0.5, 0] gives a scale of 2, 2 and an offset of 0.5, 0.
                const auto texture = PropertyToId(std::string_view(name).substr(0, name.size() - 3));
                const Vec4 st = value.As<Vec4>();
                data.SetTextureScale(texture, {st.x, st.y});
                data.SetTextureOffset(texture, {st.z, st.w});
                continue;
            }
            const PropertyId id = PropertyToId(name);
            const ShaderProperty* property = shader.FindProperty(id);
            // The shader's own kind wins: [0.8, 0.2, 0.1] is a colour where the shader declares
            // one. For a name it does not offer, the form of the value decides, and the same list
            // becomes a vector.
            const PropertyKind kind = property                                          ? property->kind
                                      : value.IsNumber()                                ? PropertyKind::Float
                                      : value.IsList()                                  ? PropertyKind::Vector
                                      : value.IsText() && value.Text().starts_with("#") ? PropertyKind::Color
                                                                                        : PropertyKind::Texture;
            switch (kind) {
                case PropertyKind::Float:
                    SetFloat(id, static_cast<float>(value.Number()));
                    break;
                case PropertyKind::Color:
                    // Goes through SetColor rather than `data`, so that a glowing colour from a
                    // file enables its keyword too.
                    SetColor(id, value.As<Color>());
                    break;
                case PropertyKind::Vector:
                    data.SetVector(id, value.As<Vec4>());
                    break;
                case PropertyKind::Texture:
                case PropertyKind::Cube:
                    SetTexture(name, value.As<Asset<Texture>>());
                    break;
            }
        } catch (const Error& failure) {
            Log::Error("{} (property \"{}\" of material \"{}\")", failure.what(), name, Name());
        }
    }
}

// `properties` is not applied again here; the new shader works with the values already in `data`.
void Material::SetShader(std::string_view name) {
    const Shader* shader = FindShader(name);
    if (!shader) {
        Log::Error("There is no shader \"{}\" for material \"{}\"; it keeps \"{}\".", name, Name(), shaderName);
        return;
    }
    shaderName = shader->Name();
    data.SetShader(shader);
}

void Material::SetFloat(PropertyId id, float value) {
    data.SetFloat(id, value);
}

void Material::SetColor(PropertyId id, Color value) {
    data.SetColor(id, value);
    // A surface that glows needs the variant that adds its emission.
    static const PropertyId emission = PropertyToId("_EmissionColor"), emissive = PropertyToId("_EmissiveColor");
    // Alpha does not count: black with alpha 1 leaves the keyword as it was.
    if ((id == emission || id == emissive) && (value.r > 0 || value.g > 0 || value.b > 0))
        data.EnableKeyword("_EMISSION");
}

Asset<Texture> Material::GetTexture(std::string_view name) const {
    const PropertyId id = PropertyToId(name);
    for (const auto& [slot, texture] : textures) {
        if (slot == id) return texture;
    }
    return {};
}

void Material::SetTexture(std::string_view name, Asset<Texture> texture) {
    const PropertyId id = PropertyToId(name);
    // Removing the old entry first keeps at most one per property, which GetTexture relies on when
    // it returns the first match. An empty texture thus only clears the slot.
    std::erase_if(textures, [id](const auto& entry) { return entry.first == id; });
    if (texture) textures.emplace_back(id, std::move(texture));
    // Must follow the change to the list, because TextureChanged asks GetTexture whether a texture
    // is now set.
    TextureChanged(id);
}

void Material::TextureChanged(PropertyId id) {
    // The texture goes to video memory when the material is next prepared; until then the slot is empty.
    data.SetTexture(id, nullptr);
    const std::string& name = PropertyName(id);
    const bool set = static_cast<bool>(GetTexture(name));
    // Follows the texture both ways: setting one enables the keyword, clearing it disables the
    // keyword.
    if (name == "_BumpMap" || name == "_NormalMap") data.SetKeyword("_NORMALMAP", set);
    if (name == "_DetailAlbedoMap") data.SetKeyword("_DETAIL_MULX2", set);
}

Vec2 Material::GetTextureScale(std::string_view name) const {
    const Vec4 st = data.GetTexture(PropertyToId(name)).scaleOffset;
    return {st.x, st.y};
}

Vec2 Material::GetTextureOffset(std::string_view name) const {
    const Vec4 st = data.GetTexture(PropertyToId(name)).scaleOffset;
    return {st.z, st.w};
}

void Material::CopyPropertiesFrom(const Material& other) {
    data.CopyPropertiesFrom(other.data);
    // The assets must go along with the data, or GetTexture and Prepared would still work with the
    // old ones.
    textures = other.textures;
}

void Material::CopyFrom(const Material& other) {
    shaderName = other.shaderName;
    data.SetShader(other.data.GetShader());
    CopyPropertiesFrom(other);
}

const MaterialData& Material::Prepared() {
    for (auto& [id, texture] : textures) {
        if (!texture) continue;
        const std::shared_ptr<GpuTexture>& gpu = texture->Gpu();
        // Differs after TextureChanged has emptied the slot, or when the texture has a new video
        // memory object; otherwise the slot is left alone.
        if (data.GetTexture(id).texture != gpu) data.SetTexture(id, gpu);
    }
    return data;
}

// The result points either into the constant table or at the characters of `standardName`, so the
// caller must keep those alive while using it.
std::string_view RemapPropertyForShader(std::string_view standardName, std::string_view shader) {
    struct Names {
        std::string_view standard, lit, unlit;
    };
    static constexpr Names table[] = {
        {"_MainTex", "_BaseColorMap", "_UnlitColorMap"},
        {"_Color", "_BaseColor", "_UnlitColor"},
        {"_BumpMap", "_NormalMap", "_NormalMap"},
        {"_EmissionMap", "_EmissiveColorMap", "_EmissiveColorMap"},
        {"_EmissionColor", "_EmissiveColor", "_EmissiveColor"},
    };
    const bool lit = shader == "HdPipeline/Lit", unlit = shader == "HdPipeline/Unlit";
    if (!lit && !unlit) return standardName;
    for (const Names& names : table) {
        // "_MainTex" becomes "_BaseColorMap" for the lit shader and "_UnlitColorMap" for the unlit
        // one; "_BumpMap" becomes "_NormalMap" for both.
        if (names.standard == standardName) return lit ? names.lit : names.unlit;
    }
    return standardName;
}

ENGINE_REGISTER(Material);

}  // namespace Engine
