#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/maths/color.h"
#include "engine/core/maths/vectors.h"
#include "engine/io/picture.h"
#include "engine/render/gpu_texture.h"
#include "engine/render/mesh_data.h"

namespace Engine {

/// A picture of a model with how it is sampled.
struct ModelTexture {
    std::string name;
    Picture picture;  ///< Row 0 at the bottom; empty when the file could not be decoded.
    Sampling sampling;
};

/// A metallic-roughness material of a model. Texture numbers index ModelData::textures, -1 for none; each
/// texture reads the uv set of its `...UvSet`.
struct ModelMaterial {
    enum class AlphaMode { Opaque, Mask, Blend };

    std::string name;
    Color baseColor = Colors::White;  ///< As seen.
    int baseColorTexture = -1;
    int baseColorUvSet = 0;
    float metallic = 1;
    float roughness = 1;
    int metallicRoughnessTexture = -1;  ///< Roughness in green, metal in blue.
    int normalTexture = -1;
    float normalScale = 1;
    int occlusionTexture = -1;
    float occlusionStrength = 1;
    Color emissive = Colors::Black;  ///< As seen.
    int emissiveTexture = -1;
    AlphaMode alphaMode = AlphaMode::Opaque;
    float alphaCutoff = 0.5f;
    bool doubleSided = false;
    /// The shader to draw it with, from the material's "extras"; empty for the standard one.
    std::string shader;
};

/// The meshes of a model: one sub-mesh for each part, with the material of each.
struct ModelMesh {
    std::string name;
    MeshData data;
    std::vector<int> materials;  ///< One for each sub-mesh; -1 for the default material.
};

/// A node of the model's hierarchy, its pose relative to its parent.
struct ModelNode {
    std::string name;
    int parent = -1;
    std::vector<int> children;
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};
    int mesh = -1;
};

/// Key frames that move nodes.
struct ModelAnimation {
    enum class Path { Position, Rotation, Scale };
    enum class Interpolation { Step, Linear, CubicSpline };

    struct Channel {
        int node = -1;
        Path path = Path::Position;
        Interpolation interpolation = Interpolation::Linear;
        std::vector<float> times;  ///< Seconds, rising.
        /// One for each time (xyz, or a rotation as x, y, z, w); three for each with CubicSpline: in-tangent,
        /// value, out-tangent.
        std::vector<Vec4> values;
    };

    std::string name;
    std::vector<Channel> channels;
    float duration = 0;  ///< The last key's time.
};

/// A model as plain values, in the engine's left-handed space: what a glTF 2.0 file holds that the engine shows.
/// It is read on any thread; turning it into assets and objects is the main thread's part.
struct ModelData {
    std::vector<ModelNode> nodes;
    std::vector<int> roots;  ///< The nodes of the default scene, in order.
    std::vector<ModelMesh> meshes;
    std::vector<ModelMaterial> materials;
    std::vector<ModelTexture> textures;
    std::vector<ModelAnimation> animations;
    std::vector<std::string> warnings;  ///< What was left out, as "a texture that cannot be decoded".
};

/// Reads a .gltf (JSON) or .glb (binary) file. `readSibling` reads the buffers and pictures that it names by a
/// relative path. The file's right-handed space becomes the left-handed one by turning z round, and the triangles
/// are turned with it, so that nothing is mirrored: what faced the viewer still does. Throws Error naming the file
/// and the fault.
ModelData ReadGltf(std::string_view path, std::string_view bytes,
                   const std::function<std::string(std::string_view relativePath)>& readSibling);

}  // namespace Engine
