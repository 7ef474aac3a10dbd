/*
 * Keeps the changes that a layer makes to material slots as ordered lists of edits, and replays
 * them onto a material on request. Setters record values by kind, property and text; ApplyTo later
 * writes them out in list order. The edits share one revision counter with their layer, which
 * moves when something stored changes and stays put when a call repeats what is there. A handle
 * ties a layer's life to its owner and removes the layer from the renderer on reset.
 */
#include "engine/render/components/material_layers.h"

#include "engine/render/components/renderers.h"

namespace Engine {

// Edits of one slot

void MaterialEdits::Replace(Asset<Material> material) {
    if (material == replacement) return;
    replacement = std::move(material);
    Changed();
}

void MaterialEdits::Set(Kind kind, PropertyId id, Vec4 numbers, std::string_view text) {
    // Kind, id and text together are the key. A known key is overwritten where it stands, so its
    // turn in ApplyTo stays: red, then ScaleColor by 0.5, then blue still ends as blue halved.
    for (Edit& edit : edits) {
        if (edit.kind != kind || edit.id != id || edit.text != text) continue;
        if (edit.numbers == numbers) return;
        edit.numbers = numbers;
        Changed();
        return;
    }
    edits.push_back({kind, id, numbers, std::string(text)});
    Changed();
}

void MaterialEdits::SetFloat(std::string_view name, float value) {
    Set(Kind::Float, PropertyToId(name), Vec4(value, 0, 0, 0));
}

void MaterialEdits::SetColor(std::string_view name, Color value) {
    Set(Kind::Color, PropertyToId(name), Vec4(value.r, value.g, value.b, value.a));
}

void MaterialEdits::SetVector(std::string_view name, Vec4 value) {
    Set(Kind::Vector, PropertyToId(name), value);
}

void MaterialEdits::SetTextureOffset(std::string_view name, Vec2 offset) {
    Set(Kind::TextureOffset, PropertyToId(name), Vec4(offset, 0, 0));
}

void MaterialEdits::ScaleColor(std::string_view name, Color factor) {
    Set(Kind::ScaleColor, PropertyToId(name), Vec4(factor.r, factor.g, factor.b, factor.a));
}

void MaterialEdits::SetKeyword(std::string_view keyword, bool on) {
    // The keyword itself is the key, with id 0, so switching it off overwrites the entry that
    // switched it on.
    Set(Kind::Keyword, 0, Vec4(on ? 1 : 0, 0, 0, 0), keyword);
}

void MaterialEdits::SetRenderQueue(int queue) {
    // Carried as a float, which is exact for whole numbers up to 16777216.
    Set(Kind::Queue, 0, Vec4(static_cast<float>(queue), 0, 0, 0));
}

void MaterialEdits::OffsetRenderQueue(int offset) {
    Set(Kind::QueueOffset, 0, Vec4(static_cast<float>(offset), 0, 0, 0));
}

void MaterialEdits::SetShader(std::string_view name) {
    // One shader at a time: a second call replaces the first.
    for (Edit& edit : edits) {
        if (edit.kind != Kind::Shader) continue;
        if (edit.text == name) return;
        edit.text = name;
        Changed();
        return;
    }
    edits.push_back({Kind::Shader, 0, Vec4(0), std::string(name)});
    Changed();
}

void MaterialEdits::ClearValues() {
    if (edits.empty()) return;
    edits.clear();
    Changed();
}

void MaterialEdits::ApplyTo(Material& material) const {
    for (const Edit& edit : edits) {
        const Vec4& n = edit.numbers;
        switch (edit.kind) {
            case Kind::Float:
                material.SetFloat(edit.id, n.x);
                break;
            case Kind::Color:
                material.SetColor(edit.id, Color(n.x, n.y, n.z, n.w));
                break;
            case Kind::Vector:
                material.SetVector(edit.id, n);
                break;
            case Kind::TextureOffset:
                material.SetTextureOffset(PropertyName(edit.id), Vec2(n.x, n.y));
                break;
            case Kind::ScaleColor: {
                // Reads what the material holds at this moment, earlier edits included. Applying
                // twice to the same material therefore compounds: alpha 1 scaled by 0.5 gives 0.5,
                // then 0.25.
                const Color below = material.GetColor(edit.id);
                material.SetColor(edit.id, Color(below.r * n.x, below.g * n.y, below.b * n.z, below.a * n.w));
                break;
            }
            case Kind::Keyword:
                n.x != 0 ? material.EnableKeyword(edit.text) : material.DisableKeyword(edit.text);
                break;
            case Kind::Queue:
                material.SetRenderQueue(static_cast<int>(n.x));
                break;
            case Kind::QueueOffset:
                // Relative to the queue so far: a queue of 3000 set before an offset of 10 gives
                // 3010, while a queue first set after the offset overrides it.
                material.SetRenderQueue(material.RenderQueue() + static_cast<int>(n.x));
                break;
            case Kind::Shader:
                material.SetShader(edit.text);
                break;
        }
    }
}

// A layer

MaterialEdits& MaterialLayer::Slot(std::size_t slot) {
    // Slots skipped over stay null: Slot(2) on an empty layer makes three entries and fills the
    // last. Growing moves the pointers, not the edits, so references given out earlier survive it.
    if (slot >= slots.size()) slots.resize(slot + 1);
    if (!slots[slot]) {
        slots[slot] = std::make_unique<MaterialEdits>();
        // Must be set before the edits are handed out, as their setters write through this
        // pointer.
        slots[slot]->revision = revision;
    }
    return *slots[slot];
}

const MaterialEdits* MaterialLayer::Find(std::size_t slot) const {
    return slot < slots.size() ? slots[slot].get() : nullptr;
}

void MaterialLayer::Clear() {
    if (slots.empty()) return;
    slots.clear();
    ++*revision;
}

// The hold on a layer

MaterialLayerHandle::MaterialLayerHandle(MeshRenderer& renderer, MaterialLayer& layer)
    : renderer(&renderer), layer(&layer) {}

// The source gives up its layer pointer, or its destructor would remove the layer that now belongs
// here.
MaterialLayerHandle::MaterialLayerHandle(MaterialLayerHandle&& other) noexcept
    : renderer(std::move(other.renderer)), layer(std::exchange(other.layer, nullptr)) {}

MaterialLayerHandle& MaterialLayerHandle::operator=(MaterialLayerHandle&& other) noexcept {
    if (this != &other) {
        Reset();
        renderer = std::move(other.renderer);
        layer = std::exchange(other.layer, nullptr);
    }
    return *this;
}

void MaterialLayerHandle::Reset() {
    // Once the renderer is gone the layer pointer may dangle, so it is used only after the
    // renderer is found alive.
    if (MeshRenderer* owner = renderer.Get(); owner && layer) owner->RemoveMaterialLayer(*layer);
    renderer = nullptr;
    layer = nullptr;
}

MaterialLayer& MaterialLayerHandle::On(MeshRenderer& owner) {
    // The new layer is added first; the move assignment then resets the old hold, which removes
    // its layer from the other renderer.
    if (!Get() || renderer.Get() != &owner) *this = owner.AddMaterialLayer();
    return *layer;
}

MaterialLayer* MaterialLayerHandle::Get() const {
    return renderer ? layer : nullptr;
}

}  // namespace Engine
