#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/render/components/material.h"
#include "engine/render/components/material_layers.h"
#include "engine/render/components/mesh.h"
#include "engine/render/frame_data.h"

namespace Engine {

/// Gives its object a mesh to show. The MeshRenderer beside it draws it.
class MeshFilter : public Component {
public:
    static void Describe(TypeBuilder<MeshFilter>& type);

    Asset<Mesh> mesh;
};

/// Draws the mesh of the MeshFilter on its object, one material for each sub-mesh (the last one repeats).
///
/// It has shared slots, the assets it was given, and instance slots: the first access to Materials() clones the
/// shared materials and puts the clones in their place, so that changing them changes this renderer alone.
/// Assigning shared materials again discards the clones. Instance materials suit whoever alone decides how the
/// object looks, such as the code that made it.
///
/// Scene components that change how other objects look share them through material layers instead: each adds its
/// own (AddMaterialLayer), puts materials in slots and sets values there, and takes all of it back by dropping the
/// layer, whatever the others did meanwhile. Layers outlive a new assignment of shared materials, and what they set
/// follows changes of the materials below them, so that a material asset changed in place shows through every
/// layer above it.
class MeshRenderer : public Behaviour {
public:
    static void Describe(TypeBuilder<MeshRenderer>& type);

    const std::vector<Asset<Material>>& SharedMaterials() const { return sharedMaterials; }
    void SetSharedMaterials(std::vector<Asset<Material>> materials);
    Asset<Material> SharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials[0]; }
    void SetSharedMaterial(Asset<Material> material) { SetSharedMaterials({std::move(material)}); }

    /// This renderer's own copies, made at the first call.
    const std::vector<Asset<Material>>& Materials();
    Asset<Material> InstanceMaterial() { return Materials().empty() ? nullptr : Materials()[0]; }
    bool HasInstanceMaterials() const { return instanced; }

    /// A new layer above those there are. It lasts as long as the returned hold.
    MaterialLayerHandle AddMaterialLayer();
    /// What each slot draws now: the shared or instance material, what the layers put in its place and the values
    /// they set over it. A slot that no layer sets values on draws the material itself; one that does, a copy of
    /// this renderer's, made anew when a layer or the material below changes.
    const std::vector<Asset<Material>>& DrawnMaterials();
    /// What `layer` finds in `slot` below itself: the shared or instance material, or what a lower layer put there.
    /// Null for a slot that does not exist.
    Asset<Material> MaterialBelow(const MaterialLayer& layer, std::size_t slot) const;
    /// The number of material slots.
    std::size_t SlotCount() const { return sharedMaterials.size(); }

    /// Around the mesh in the world; empty at the object's position without one.
    Bounds WorldBounds() const;

    bool castShadows = true;
    bool receiveShadows = true;
    /// Into the global lightmap set; -1, or any index that has no lightmap, means none.
    int lightmapIndex = -1;
    /// Scale x, scale y, offset x, offset y of its area in the lightmap.
    Vec4 lightmapScaleOffset{1, 1, 0, 0};
    /// Ambient light for this renderer alone, as a probe group samples it; the scene's ambient light when unset.
    std::optional<Harmonics> probe;
    /// Added over the surface, its alpha the amount: what a highlighter flashes.
    Color highlight = Colors::Clear;
    /// The highlight also shows through what stands in front.
    bool highlightThrough = false;
    /// Breaks ties of draw order within a queue.
    int sortingOrder = 0;

private:
    void OnEnable() override;
    void OnDisable() override;

    friend class MaterialLayerHandle;
    void RemoveMaterialLayer(const MaterialLayer& layer);
    const std::vector<Asset<Material>>& Base() const { return instanced ? instances : sharedMaterials; }

    std::vector<Asset<Material>> sharedMaterials;
    std::vector<Asset<Material>> instances;
    bool instanced = false;

    /// The copy that a slot draws when layers set values on it, and what it was made from.
    struct Resolved {
        Asset<Material> copy;
        Asset<Material> from;
        std::uint64_t fromVersion = 0;
        std::uint64_t revision = ~std::uint64_t{0};
    };
    std::vector<std::unique_ptr<MaterialLayer>> layers;
    std::uint64_t layersRevision = 0;  ///< Rises at every change of a layer.
    std::vector<Asset<Material>> drawn;
    std::vector<Resolved> resolved;
};

/// A light: directional (the sun; only these cast shadows), point or spot.
class Light : public Behaviour {
public:
    static void Describe(TypeBuilder<Light>& type);

    LightKind kind = LightKind::Directional;
    Color color = Colors::White;  ///< As seen.
    float intensity = 1;
    float range = 10;      ///< Metres.
    float spotAngle = 30;  ///< The whole cone, degrees.
    ShadowKind shadows = ShadowKind::None;
    float shadowStrength = 1;
    float shadowBias = 0.05f;
    /// Its light is baked into the lightmaps: it lights only the renderers without one, such as furniture that
    /// the probes light, so that baked surfaces do not get it twice.
    bool baked = false;
    LayerMask cullingMask = LayerMask::All();

    /// What the renderer sees of it this frame; it travels along the object's forward axis.
    LightInfo Info() const;

private:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine
