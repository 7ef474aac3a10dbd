// Models (.gltf, .glb) become templates: a tree of objects with meshes, materials and textures, and their node
// animations as parts.

#include <memory>

#include "engine/render/components/node_animation.h"
#include "engine/render/components/renderers.h"

namespace Engine {

void NodeAnimation::Describe(TypeBuilder<NodeAnimation>& type) {
    type.Field("duration", &NodeAnimation::duration);
}

// Clamps outside the key range and otherwise blends the two keys around the time. Key times must
// be in rising order, as the search is binary.
Vec4 SampleChannel(const ModelAnimation::Channel& channel, float time) {
    const auto& times = channel.times;
    const bool cubic = channel.interpolation == ModelAnimation::Interpolation::CubicSpline;
    // A cubic channel stores three entries for a key: arriving tangent, value, leaving tangent.
    // Key 2 has its value at 7, with the tangents at 6 and 8.
    const auto value = [&](std::size_t key) { return channel.values[cubic ? key * 3 + 1 : key]; };
    if (times.empty() || channel.values.empty()) return Vec4(0);
    // These two exits also make the search below land strictly inside the list, so that both
    // neighbours exist.
    if (time <= times.front()) return value(0);
    if (time >= times.back()) return value(times.size() - 1);
    // The first key later than the time. With keys at 0, 1, 1, 2 and time 1, after is 3 and before
    // is 2, so the later of two equal keys counts.
    const auto after = static_cast<std::size_t>(std::upper_bound(times.begin(), times.end(), time) - times.begin());
    const std::size_t before = after - 1;
    const float span = times[after] - times[before];
    const float t = span > 0 ? (time - times[before]) / span : 0;
    const bool rotation = channel.path == ModelAnimation::Path::Rotation;
    Vec4 result;
    switch (channel.interpolation) {
        case ModelAnimation::Interpolation::Step:
            return value(before);
        case ModelAnimation::Interpolation::Linear:
            if (rotation) {
                const Vec4 a = value(before), b = value(after);
                // The channel holds x, y, z, w, but the quaternion constructor takes w first.
                const Quat q = glm::slerp(Quat(a.w, a.x, a.y, a.z), Quat(b.w, b.x, b.y, b.z), t);
                return {q.x, q.y, q.z, q.w};
            }
            return glm::mix(value(before), value(after), t);
        case ModelAnimation::Interpolation::CubicSpline: {
            const float t2 = t * t, t3 = t2 * t;
            // Tangents are per unit of time, so they are scaled by the span to fit t, which runs
            // from 0 to 1. Halfway, the weights of p0, m0, p1 and m1 are 0.5, 0.125, 0.5 and
            // -0.125.
            const Vec4 p0 = value(before), m0 = channel.values[before * 3 + 2] * span;
            const Vec4 p1 = value(after), m1 = channel.values[after * 3] * span;
            result = (2 * t3 - 3 * t2 + 1) * p0 + (t3 - 2 * t2 + t) * m0 + (-2 * t3 + 3 * t2) * p1 + (t3 - t2) * m1;
            // The spline works on the four components separately, which does not keep a quaternion
            // at unit length.
            if (rotation) result = glm::normalize(result);
            return result;
        }
    }
    return value(before);
}

void NodeAnimation::Sample(SceneObject& root, float time) const {
    for (const Track& track : tracks) {
        SceneObject* object = track.path.empty() ? &root : root.Find(track.path);
        if (!object) continue;
        const Vec4 v = SampleChannel(track.keys, time);
        switch (track.keys.path) {
            case ModelAnimation::Path::Position:
                object->SetLocalPosition(Vec3(v));
                break;
            case ModelAnimation::Path::Rotation:
                // Stepped and end values come straight from the channel, so the unit length is
                // ensured here.
                object->SetLocalRotation(glm::normalize(Quat(v.w, v.x, v.y, v.z)));
                break;
            case ModelAnimation::Path::Scale:
                object->SetLocalScale(Vec3(v));
                break;
        }
    }
}

namespace {

// Translates a model's material into shader properties. The textures must be indexed as in the
// model, with null where a picture was empty; a negative index means that the material has no such
// texture.
Asset<Material> MakeMaterial(const ModelMaterial& source, const std::vector<Asset<Texture>>& textures) {
    Asset<Material> material = Material::Make(source.shader.empty() ? "Standard" : source.shader,
                                              source.name.empty() ? "Material" : source.name);
    const auto texture = [&](int index) { return index >= 0 ? textures[static_cast<std::size_t>(index)] : nullptr; };
    material->SetMainColor(source.baseColor);
    material->SetTexture("_MainTex", texture(source.baseColorTexture));
    if (source.baseColorTexture >= 0 && source.baseColorUvSet == 1) material->SetFloat("_UVSec", 1);
    material->SetFloat("_Metallic", source.metallic);
    // The model gives roughness and the shader takes the opposite: 0.3 becomes 0.7.
    material->SetFloat("_Glossiness", 1 - source.roughness);
    if (source.metallicRoughnessTexture >= 0) {
        material->SetTexture("_MetallicGlossMap", texture(source.metallicRoughnessTexture));
        material->EnableKeyword("_METALLIC_ROUGHNESS_MAP");
    }
    if (source.normalTexture >= 0) {
        material->SetTexture("_BumpMap", texture(source.normalTexture));
        material->SetFloat("_BumpScale", source.normalScale);
    }
    material->SetTexture("_OcclusionMap", texture(source.occlusionTexture));
    // Without a map the strength is forced to 0, whatever the model says.
    material->SetFloat("_OcclusionStrength", source.occlusionTexture >= 0 ? source.occlusionStrength : 0);
    material->SetColor("_EmissionColor", source.emissive);
    material->SetTexture("_EmissionMap", texture(source.emissiveTexture));
    // The mode number, keyword and queue change together; Opaque leaves them as Material::Make set
    // them.
    switch (source.alphaMode) {
        case ModelMaterial::AlphaMode::Opaque:
            break;
        case ModelMaterial::AlphaMode::Mask:
            material->SetFloat("_Mode", 1);
            material->SetFloat("_Cutoff", source.alphaCutoff);
            material->EnableKeyword("_ALPHATEST_ON");
            material->SetRenderQueue(Queues::AlphaTest);
            break;
        case ModelMaterial::AlphaMode::Blend:
            material->SetFloat("_Mode", 2);
            material->SetFloat("_SrcBlend", 5);
            material->SetFloat("_DstBlend", 10);
            material->SetFloat("_ZWrite", 0);
            material->EnableKeyword("_ALPHABLEND_ON");
            material->SetRenderQueue(Queues::Transparent);
            break;
    }
    if (source.doubleSided) material->SetFloat("_Cull", 0);
    return material;
}

// Climbs from the node to its topmost ancestor, putting names in front: Leaf below Frame gives
// "Frame/Leaf". The topmost name is included because the template has a root object of its own
// above the model's roots, and NodeAnimation::Sample searches from there.
std::string PathOf(const ModelData& model, int node) {
    std::string path;
    for (int at = node; at >= 0; at = model.nodes[static_cast<std::size_t>(at)].parent) {
        path = model.nodes[static_cast<std::size_t>(at)].name + (path.empty() ? "" : "/" + path);
    }
    return path;
}

// Builds in order of need: textures, materials, meshes, the object tree, then the named parts.
// Pictures and mesh data are moved out of the model, so a model can be used for this once.
Asset<DataAsset> MakeTemplate(const std::string& path, ModelData& model) {
    for (const std::string& warning : model.warnings) Log::Warning("{}: {}", path, warning);

    std::vector<Asset<Texture>> textures;
    // Normal maps and the metal and roughness map hold data, not colours.
    std::vector<bool> data(model.textures.size(), false);
    // Occlusion maps are marked as well. One use as data is enough: a texture that also serves as
    // a colour map is still treated as data.
    for (const ModelMaterial& material : model.materials) {
        for (int index : {material.normalTexture, material.metallicRoughnessTexture, material.occlusionTexture}) {
            if (index >= 0) data[static_cast<std::size_t>(index)] = true;
        }
    }
    for (std::size_t index = 0; index < model.textures.size(); ++index) {
        ModelTexture& source = model.textures[index];
        // An empty picture still takes a place, as null, so that the indices in the model's
        // materials keep matching this list.
        textures.push_back(source.picture.IsEmpty() ? nullptr : MakeAsset<Texture>(source.name, [&](Texture& texture) {
            texture.SetPixels(std::move(source.picture));
            texture.wrap = source.sampling.wrap;
            texture.filter = source.sampling.filter;
            texture.colour = !data[index];
        }));
    }
    std::vector<Asset<Material>> materials;
    for (const ModelMaterial& source : model.materials) materials.push_back(MakeMaterial(source, textures));
    Asset<Material> fallback;
    std::vector<Asset<Mesh>> meshes;
    for (ModelMesh& source : model.meshes) {
        meshes.push_back(MakeAsset<Mesh>(source.name, [&](Mesh& mesh) { mesh.SetData(std::move(source.data)); }));
    }

    Asset<Template> made = MakeAsset<Template>(std::filesystem::path(path).stem().string());
    // A lambda cannot name itself, so it receives itself as the first argument in order to
    // recurse. An object is created before its children, which need it as their parent.
    const auto build = [&](auto& self, int index, SceneObject& parent) -> void {
        const ModelNode& node = model.nodes[static_cast<std::size_t>(index)];
        SceneObject& object = SceneObject::Create(node.name, &parent);
        object.SetLocalPosition(node.position);
        object.SetLocalRotation(node.rotation);
        object.SetLocalScale(node.scale);
        if (node.mesh >= 0) {
            object.Add<MeshFilter>(
                [&](MeshFilter& filter) { filter.mesh = meshes[static_cast<std::size_t>(node.mesh)]; });
            std::vector<Asset<Material>> slots;
            for (int material : model.meshes[static_cast<std::size_t>(node.mesh)].materials) {
                // Made at the first sub-mesh without a material and shared by later ones; a model
                // that needs none gets none.
                if (material < 0 && !fallback) fallback = Material::Make("Standard", "Default");
                // Slots follow the mesh's own material list, since the renderer pairs sub-mesh and
                // slot by index.
                slots.push_back(material >= 0 ? materials[static_cast<std::size_t>(material)] : fallback);
            }
            object.Add<MeshRenderer>([&](MeshRenderer& renderer) { renderer.SetSharedMaterials(slots); });
        }
        for (int child : node.children) self(self, child, object);
    };
    for (int root : model.roots) build(build, root, made->Root());

    for (std::size_t index = 0; index < materials.size(); ++index) {
        if (!materials[index]->Name().empty()) made->AddPart(materials[index]->Name(), materials[index]);
    }
    for (const Asset<Mesh>& mesh : meshes) {
        if (!mesh->Name().empty()) made->AddPart(mesh->Name(), mesh);
    }
    // Counts just the nameless clips: "Open" and two without names become "Open", "Animation 0"
    // and "Animation 1".
    int unnamed = 0;
    for (const ModelAnimation& source : model.animations) {
        Asset<NodeAnimation> clip = MakeAsset<NodeAnimation>(
            source.name.empty() ? fmt::format("Animation {}", unnamed++) : source.name, [&](NodeAnimation& animation) {
                animation.duration = source.duration;
                // Node indices mean nothing outside the model data, so tracks carry paths, which
                // can be looked up in an instance.
                for (const ModelAnimation::Channel& channel : source.channels)
                    animation.tracks.push_back({PathOf(model, channel.node), channel});
            });
        made->AddPart(clip->Name(), clip);
    }
    return made;
}

// Reading happens here, while assets and objects are made when the returned function runs. That
// function shares ownership of the model, which keeps it alive until then.
FinishAsset DecodeModel(AssetFile file) {
    auto model = std::make_shared<ModelData>(ReadGltf(file.path, file.bytes, file.readSibling));
    return [model, path = file.path] { return MakeTemplate(path, *model); };
}

// Initialising this constant is what registers the loader.
const bool added = AddAssetLoader({".gltf", ".glb"}, &DecodeModel);

}  // namespace

ENGINE_REGISTER(NodeAnimation);

}  // namespace Engine
