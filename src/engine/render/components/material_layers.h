#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/render/components/material.h"

namespace Engine {

class MeshRenderer;

/// What one layer does to one material slot of a renderer: a material drawn in place of what lies below, and
/// values set over whatever the slot ends up drawing. A scene component writes here as it would write a material;
/// nothing it writes reaches the material assets.
class MaterialEdits {
public:
    /// Draws `material` in place of what lies below; null gives the slot back.
    void Replace(Asset<Material> material);
    const Asset<Material>& Replacement() const { return replacement; }

    void SetFloat(std::string_view name, float value);
    void SetInt(std::string_view name, int value) { SetFloat(name, static_cast<float>(value)); }
    void SetColor(std::string_view name, Color value);
    void SetVector(std::string_view name, Vec4 value);
    void SetTextureOffset(std::string_view name, Vec2 offset);
    /// Multiplies the colour of what is drawn, channel by channel: (1, 1, 1, a) makes anything a times as opaque.
    void ScaleColor(std::string_view name, Color factor);
    void EnableKeyword(std::string_view keyword) { SetKeyword(keyword, true); }
    void DisableKeyword(std::string_view keyword) { SetKeyword(keyword, false); }
    void SetKeyword(std::string_view keyword, bool on);
    /// -1 for the shader's own queue.
    void SetRenderQueue(int queue);
    /// Adds to the queue of what is drawn.
    void OffsetRenderQueue(int offset);
    /// Keeps the values, which the new shader reads where it offers the same names.
    void SetShader(std::string_view name);

    /// Forgets the values it sets; the replacement stays.
    void ClearValues();
    bool HasValues() const { return !edits.empty(); }

    /// Writes the values into `material`, in the order they were first set.
    void ApplyTo(Material& material) const;

private:
    friend class MaterialLayer;
    enum class Kind { Float, Color, Vector, TextureOffset, ScaleColor, Keyword, Queue, QueueOffset, Shader };
    struct Edit {
        Kind kind;
        PropertyId id = 0;
        Vec4 numbers{0};
        std::string text;
    };
    void Set(Kind kind, PropertyId id, Vec4 numbers, std::string_view text = {});
    void Changed() { ++*revision; }

    std::uint64_t* revision = nullptr;
    Asset<Material> replacement;
    std::vector<Edit> edits;
};

/// One component's say over how a renderer draws: for each material slot, a material in place of what lies below
/// and values over what is drawn. The renderer owns its layers in the order they were added and resolves them
/// once a frame into what it draws: replacements from the bottom up (the highest one wins), then every layer's
/// values, bottom first, over the material that results. Removing a layer takes back exactly what it did.
class MaterialLayer {
public:
    /// What this layer does to `slot`; the reference stays valid while the layer lives.
    MaterialEdits& Slot(std::size_t slot);
    /// Null when this layer never touched `slot`.
    const MaterialEdits* Find(std::size_t slot) const;
    /// Forgets everything it did.
    void Clear();

private:
    friend class MeshRenderer;
    explicit MaterialLayer(std::uint64_t* revision) : revision(revision) {}

    std::uint64_t* revision;
    std::vector<std::unique_ptr<MaterialEdits>> slots;
};

/// A component's hold on its layer of a renderer: the layer lasts as long as the hold, and goes, with what it did,
/// when the hold is reset or destroyed. Empty once the renderer is gone.
class MaterialLayerHandle {
public:
    MaterialLayerHandle() = default;
    MaterialLayerHandle(MeshRenderer& renderer, MaterialLayer& layer);
    MaterialLayerHandle(MaterialLayerHandle&& other) noexcept;
    MaterialLayerHandle& operator=(MaterialLayerHandle&& other) noexcept;
    ~MaterialLayerHandle() { Reset(); }

    void Reset();
    /// Its layer on `renderer`: the one it holds, or a new one (letting go of any other) when it holds none there.
    MaterialLayer& On(MeshRenderer& renderer);
    MaterialLayer* Get() const;
    MaterialLayer* operator->() const { return Get(); }
    MaterialLayer& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    MeshRenderer* Renderer() const { return renderer.Get(); }

private:
    Handle<MeshRenderer> renderer;
    MaterialLayer* layer = nullptr;
};

}  // namespace Engine
