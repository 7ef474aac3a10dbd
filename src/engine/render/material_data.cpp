/*
 * Keeps a material's property values in one flat list, searched by id, and turns them into the
 * blend, cull, depth and stencil state of a draw. The value setters go through Slot, which finds
 * or adds the entry and raises the version; the number getters fall back from the stored value to
 * the shader's default, then to a constant. The keyword mask is cached against the version, so a
 * change of shader or keywords that skipped Changed would leave it stale.
 */
#include "engine/render/material_data.h"

#include <algorithm>

namespace Engine {

namespace Properties {
// Each of these functions looks its name up once, on the first call, and keeps the id in a local
// static, so no id depends on the order in which the program's globals are initialized.
PropertyId SrcBlend() {
    static const PropertyId id = PropertyToId("_SrcBlend");
    return id;
}
PropertyId DstBlend() {
    static const PropertyId id = PropertyToId("_DstBlend");
    return id;
}
PropertyId ZWrite() {
    static const PropertyId id = PropertyToId("_ZWrite");
    return id;
}
PropertyId Cull() {
    static const PropertyId id = PropertyToId("_Cull");
    return id;
}
PropertyId StencilTest() {
    static const PropertyId id = PropertyToId("_StencilTest");
    return id;
}
PropertyId StencilRef() {
    static const PropertyId id = PropertyToId("_StencilRef");
    return id;
}
PropertyId StencilWrite() {
    static const PropertyId id = PropertyToId("_StencilWrite");
    return id;
}
PropertyId ColorWrite() {
    static const PropertyId id = PropertyToId("_ColorWrite");
    return id;
}
PropertyId Color() {
    static const PropertyId id = PropertyToId("_Color");
    return id;
}
PropertyId MainTex() {
    static const PropertyId id = PropertyToId("_MainTex");
    return id;
}
}  // namespace Properties

void MaterialData::Changed() {
    ++version;
}

// The pointer is kept but not owned, so the shader must outlive its use here. Raising the version
// also makes KeywordMask work its bits out again for the new shader.
void MaterialData::SetShader(const Shader* newShader) {
    shader = newShader;
    Changed();
}

const MaterialData::Value* MaterialData::Find(PropertyId id) const {
    for (const Value& value : values) {
        if (value.id == id) return &value;
    }
    return nullptr;
}

// Returns a reference that the caller must fill at once, since a later call that adds an entry may
// move the list. Looking before adding keeps each id in the list once, which Find relies on.
MaterialData::Value& MaterialData::Slot(PropertyId id, PropertyKind kind) {
    Changed();
    for (Value& value : values) {
        if (value.id == id) {
            // A texture keeps its scale and offset when a texture is given; numbers replace numbers.
            if ((value.kind == PropertyKind::Texture) != (kind == PropertyKind::Texture)) value = Value{.id = id};
            value.kind = kind;
            return value;
        }
    }
    values.push_back(Value{.id = id, .kind = kind});
    return values.back();
}

void MaterialData::SetFloat(PropertyId id, float value) {
    Slot(id, PropertyKind::Float).numbers = Vec4(value, 0, 0, 0);
}

void MaterialData::SetColor(PropertyId id, Color value) {
    Slot(id, PropertyKind::Color).numbers = Vec4(value.r, value.g, value.b, value.a);
}

void MaterialData::SetVector(PropertyId id, Vec4 value) {
    Slot(id, PropertyKind::Vector).numbers = value;
}

void MaterialData::SetTexture(PropertyId id, std::shared_ptr<GpuTexture> texture) {
    Slot(id, PropertyKind::Texture).texture.texture = std::move(texture);
}

void MaterialData::SetTextureScale(PropertyId id, Vec2 scale) {
    // Read as a copy before Slot runs, because Slot may reset or move the entry. With an offset of
    // (0.5, 0) stored, a new scale of (2, 2) gives (2, 2, 0.5, 0).
    const TextureSlot current = GetTexture(id);
    Value& value = Slot(id, PropertyKind::Texture);
    value.texture.texture = current.texture;
    value.texture.scaleOffset = Vec4(scale, current.scaleOffset.z, current.scaleOffset.w);
}

void MaterialData::SetTextureOffset(PropertyId id, Vec2 offset) {
    const TextureSlot current = GetTexture(id);
    Value& value = Slot(id, PropertyKind::Texture);
    value.texture.texture = current.texture;
    value.texture.scaleOffset = Vec4(current.scaleOffset.x, current.scaleOffset.y, offset);
}

float MaterialData::GetFloat(PropertyId id) const {
    return GetVector(id).x;
}

Color MaterialData::GetColor(PropertyId id) const {
    if (const Value* value = Find(id); value && value->kind != PropertyKind::Texture)
        return {value->numbers.x, value->numbers.y, value->numbers.z, value->numbers.w};
    if (const ShaderProperty* property = shader ? shader->FindProperty(id) : nullptr) {
        const Vec4 v = property->defaultValue;
        return {v.x, v.y, v.z, v.w};
    }
    return Colors::Black;
}

Vec4 MaterialData::GetVector(PropertyId id) const {
    if (const Value* value = Find(id); value && value->kind != PropertyKind::Texture) return value->numbers;
    if (const ShaderProperty* property = shader ? shader->FindProperty(id) : nullptr) return property->defaultValue;
    return Vec4(0);
}

TextureSlot MaterialData::GetTexture(PropertyId id) const {
    if (const Value* value = Find(id); value && value->kind == PropertyKind::Texture) return value->texture;
    return {};
}

void MaterialData::EnableKeyword(std::string_view keyword) {
    // Returning early keeps the list free of duplicates and the version unchanged.
    if (IsKeywordEnabled(keyword)) return;
    keywords.emplace_back(keyword);
    Changed();
}

void MaterialData::DisableKeyword(std::string_view keyword) {
    const auto found = std::find(keywords.begin(), keywords.end(), keyword);
    if (found == keywords.end()) return;
    keywords.erase(found);
    Changed();
}

bool MaterialData::IsKeywordEnabled(std::string_view keyword) const {
    return std::find(keywords.begin(), keywords.end(), keyword) != keywords.end();
}

std::uint64_t MaterialData::KeywordMask() const {
    // maskVersion starts at the largest 64-bit number and version at 0, so the first call computes
    // the mask. This const method writes the cache, so threads that share one object need a lock.
    if (maskVersion != version) {
        mask = 0;
        if (shader) {
            for (const std::string& keyword : keywords) mask |= shader->KeywordBit(keyword);
        }
        maskVersion = version;
    }
    return mask;
}

void MaterialData::SetQueue(int value) {
    queue = value < 0 ? -1 : value;
    Changed();
}

int MaterialData::RenderQueue() const {
    if (queue >= 0) return queue;
    return shader ? shader->Queue() : Queues::Geometry;
}

BlendState MaterialData::Blend() const {
    const auto factor = [this](PropertyId id, BlendFactor fallback) {
        // GetFloat gives 0 for an unknown property, which would read as the factor Zero, so
        // presence is tested first. Stored 5 and 10 give SrcAlpha and OneMinusSrcAlpha, while 11
        // gives the fallback.
        if (!IsSet(id) && !HasProperty(id)) return fallback;
        const int code = static_cast<int>(std::lround(GetFloat(id)));
        return code >= 0 && code <= 10 ? static_cast<BlendFactor>(code) : fallback;
    };
    BlendState state;
    state.source = factor(Properties::SrcBlend(), BlendFactor::One);
    state.destination = factor(Properties::DstBlend(), BlendFactor::Zero);
    if (IsSet(Properties::ZWrite()) || HasProperty(Properties::ZWrite()))
        state.depthWrite = GetFloat(Properties::ZWrite()) >= 0.5f;
    // An absent property leaves Back, where a bare GetFloat would give 0 and so None. Numbers
    // other than 0 and 1 mean Back as well.
    if (IsSet(Properties::Cull()) || HasProperty(Properties::Cull())) {
        const int cull = static_cast<int>(std::lround(GetFloat(Properties::Cull())));
        state.cull = cull == 0 ? CullFaces::None : cull == 1 ? CullFaces::Front : CullFaces::Back;
    }
    const auto code = [this](PropertyId id, int fallback) {
        return IsSet(id) || HasProperty(id) ? static_cast<int>(std::lround(GetFloat(id))) : fallback;
    };
    state.stencilTest = code(Properties::StencilTest(), 0) == 1 ? StencilTest::Equal : StencilTest::Off;
    // A reference of 300 becomes 255, and -4 becomes 0.
    state.stencilReference = std::clamp(code(Properties::StencilRef(), 0), 0, 255);
    const int write = code(Properties::StencilWrite(), 0);
    state.stencilWrite = write == 1   ? StencilWrite::Increment
                         : write == 2 ? StencilWrite::Decrement
                                      : StencilWrite::Keep;
    state.colorWrite = code(Properties::ColorWrite(), 1) != 0;
    return state;
}

void MaterialData::CopyPropertiesFrom(const MaterialData& other) {
    values = other.values;
    keywords = other.keywords;
    queue = other.queue;
    // This object's own version rises instead of taking the other's, so the change shows even if
    // both counters were equal.
    Changed();
}

}  // namespace Engine
