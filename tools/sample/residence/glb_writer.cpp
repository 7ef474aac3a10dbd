/*
 * Turns a ModelData into the bytes of one binary glTF file. WriteGlb walks meshes, pictures,
 * materials and nodes in turn and describes each in JSON, while Writer gathers the raw bytes in
 * one buffer and keeps the lists of views and accessors that point into it. The arrays keep the
 * model's own order, so its numbers for meshes, materials, textures and nodes serve unchanged as
 * references in the file. The JSON about the buffer is written last, once nothing more will be
 * appended.
 */
#include "glb_writer.h"

#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/io/picture_codecs.h"

namespace Sample {
namespace {

using Json = nlohmann::ordered_json;
using Engine::Vec3;
using Engine::Vec4;

constexpr int kFloat = 5126;
constexpr int kUnsignedInt = 5125;

float ToLinear(float seen) {
    return seen <= 0.04045f ? seen / 12.92f : std::pow((seen + 0.055f) / 1.055f, 2.4f);
}

// Holds the growing binary buffer and the JSON lists that describe it. A number returned by a
// method is a position in `views` or `accessors`, so entries may only be appended, never removed
// or reordered.
class Writer {
public:
    /// Appends bytes as a buffer view, aligned to four bytes, and returns its number.
    int View(const void* data, std::size_t size, int target = 0) {
        while (buffer.size() % 4) buffer.push_back('\0');
        // The offset is read after the padding and before the append. With 10 bytes in the buffer,
        // two zeros are added and the view starts at 12; the padding belongs to no view.
        Json view{{"buffer", 0}, {"byteOffset", buffer.size()}, {"byteLength", size}};
        // A target of 0 leaves the key out, as for pictures, which are neither vertices nor
        // indices.
        if (target) view["target"] = target;
        buffer.append(static_cast<const char*>(data), size);
        views.push_back(view);
        return static_cast<int>(views.size()) - 1;
    }

    // Stores flat floats as elements of `components` each: 12 floats with 3 components count as 4.
    // The length must be a multiple of `components`, and `type` must agree with it.
    int Accessor(const std::vector<float>& values, int components, const char* type, bool bounds = false) {
        const int view = View(values.data(), values.size() * sizeof(float), 34962);
        Json accessor{{"bufferView", view}, {"componentType", kFloat}, {"count", values.size() / components},
                      {"type", type}};
        // glTF demands min and max for positions, so only that call asks for them.
        if (bounds) {
            std::vector<float> low(components, 1e30f), high(components, -1e30f);
            for (std::size_t k = 0; k < values.size(); ++k) {
                // The remainder picks the axis: value 7 of a VEC3 list is the y of the third
                // element, since 7 % 3 = 1.
                low[k % components] = std::min(low[k % components], values[k]);
                high[k % components] = std::max(high[k % components], values[k]);
            }
            accessor["min"] = low;
            accessor["max"] = high;
        }
        accessors.push_back(accessor);
        return static_cast<int>(accessors.size()) - 1;
    }

    int Indices(const std::vector<std::uint32_t>& values) {
        const int view = View(values.data(), values.size() * 4, 34963);
        accessors.push_back(
            {{"bufferView", view}, {"componentType", kUnsignedInt}, {"count", values.size()}, {"type", "SCALAR"}});
        return static_cast<int>(accessors.size()) - 1;
    }

    std::string buffer;
    Json views = Json::array();
    Json accessors = Json::array();
};

}  // namespace

// Returns the whole file as a string that may contain zero bytes, so use its size and not a C
// string length. The model itself is not changed.
std::string WriteGlb(const Engine::ModelData& model) {
    Writer writer;
    Json meshes = Json::array();
    for (const Engine::ModelMesh& mesh : model.meshes) {
        const Engine::MeshData& data = mesh.data;
        // An attribute the mesh lacks leaves its list empty, and then its key is left out below.
        // Those present need one entry for each position.
        std::vector<float> positions, normals, tangents, uv0, uv1;
        for (int v = 0; v < data.VertexCount(); ++v) {
            const Vec3 p = data.positions[v];
            positions.insert(positions.end(), {p.x, p.y, -p.z});
            if (!data.normals.empty()) normals.insert(normals.end(), {data.normals[v].x, data.normals[v].y, -data.normals[v].z});
            if (!data.tangents.empty()) {
                const Vec4 t = data.tangents[v];
                // The sign in w stays as it is: mirroring z reverses the cross product of normal
                // and tangent, and turning v round reverses the bitangent, so the two cancel out.
                tangents.insert(tangents.end(), {t.x, t.y, -t.z, t.w});
            }
            // Our v runs up the pictures; the file's runs down.
            if (!data.uv0.empty()) uv0.insert(uv0.end(), {data.uv0[v].x, 1 - data.uv0[v].y});
            if (!data.uv1.empty()) uv1.insert(uv1.end(), {data.uv1[v].x, 1 - data.uv1[v].y});
        }
        Json attributes{{"POSITION", writer.Accessor(positions, 3, "VEC3", true)}};
        if (!normals.empty()) attributes["NORMAL"] = writer.Accessor(normals, 3, "VEC3");
        if (!tangents.empty()) attributes["TANGENT"] = writer.Accessor(tangents, 4, "VEC4");
        if (!uv0.empty()) attributes["TEXCOORD_0"] = writer.Accessor(uv0, 2, "VEC2");
        if (!uv1.empty()) attributes["TEXCOORD_1"] = writer.Accessor(uv1, 2, "VEC2");
        Json primitives = Json::array();
        for (int part = 0; part < data.SubMeshCount(); ++part) {
            const Engine::SubMesh run = data.SubMeshAt(part);
            // A copy, so that the swap below leaves the model alone. The indices count from the
            // start of the mesh's vertices, which fits because all its primitives share the same
            // attributes.
            std::vector<std::uint32_t> indices(data.indices.begin() + run.start,
                                               data.indices.begin() + run.start + run.count);
            // Clockwise fronts here are counter-clockwise ones once z has turned round.
            for (std::size_t k = 0; k + 2 < indices.size(); k += 3) std::swap(indices[k + 1], indices[k + 2]);
            Json primitive{{"attributes", attributes}, {"indices", writer.Indices(indices)}, {"mode", 4}};
            // A part with no entry or a negative one gets no material key, and readers then use
            // glTF's default material.
            if (part < static_cast<int>(mesh.materials.size()) && mesh.materials[part] >= 0)
                primitive["material"] = mesh.materials[part];
            primitives.push_back(primitive);
        }
        meshes.push_back({{"name", mesh.name}, {"primitives", primitives}});
    }

    Json images = Json::array(), textures = Json::array();
    for (const Engine::ModelTexture& texture : model.textures) {
        const std::string png = Engine::EncodePng(texture.picture);
        images.push_back({{"name", texture.name}, {"bufferView", writer.View(png.data(), png.size())},
                          {"mimeType", "image/png"}});
        // The image was pushed just before, so its number is the size less one. Sampler 0 is the
        // single one defined further down.
        textures.push_back({{"name", texture.name}, {"source", images.size() - 1}, {"sampler", 0}});
    }

    Json materials = Json::array();
    for (const Engine::ModelMaterial& material : model.materials) {
        const Engine::Color c = material.baseColor;
        // Alpha is a coverage and not a light value, so it skips the conversion.
        Json pbr{{"baseColorFactor", {ToLinear(c.r), ToLinear(c.g), ToLinear(c.b), c.a}},
                 {"metallicFactor", material.metallic},
                 {"roughnessFactor", material.roughness}};
        if (material.baseColorTexture >= 0) pbr["baseColorTexture"] = {{"index", material.baseColorTexture}};
        Json out{{"name", material.name}, {"pbrMetallicRoughness", pbr}};
        if (material.normalTexture >= 0)
            out["normalTexture"] = {{"index", material.normalTexture}, {"scale", material.normalScale}};
        const Engine::Color e = material.emissive;
        // Black is glTF's default here and is left out, as are opaque and single-sided below.
        if (e.r > 0 || e.g > 0 || e.b > 0) out["emissiveFactor"] = {ToLinear(e.r), ToLinear(e.g), ToLinear(e.b)};
        if (material.alphaMode == Engine::ModelMaterial::AlphaMode::Blend) out["alphaMode"] = "BLEND";
        if (material.alphaMode == Engine::ModelMaterial::AlphaMode::Mask) out["alphaMode"] = "MASK";
        if (material.doubleSided) out["doubleSided"] = true;
        // glTF leaves `extras` to the application, so other readers can ignore the shader name.
        if (!material.shader.empty()) out["extras"] = {{"shader", material.shader}};
        materials.push_back(out);
    }

    Json nodes = Json::array();
    for (const Engine::ModelNode& node : model.nodes) {
        Json out{{"name", node.name}};
        // Mirrored in z like the vertices, or nodes and their meshes would part.
        if (node.position != Vec3(0)) out["translation"] = {node.position.x, node.position.y, -node.position.z};
        if (node.mesh >= 0) out["mesh"] = node.mesh;
        if (!node.children.empty()) out["children"] = node.children;
        nodes.push_back(out);
    }

    Json document{{"asset", {{"version", "2.0"}, {"generator", "morvane sample"}}},
                  {"scene", 0},
                  {"scenes", {{{"nodes", model.roots}}}},
                  {"nodes", nodes},
                  {"meshes", meshes},
                  {"materials", materials}};
    if (!textures.empty()) {
        document["images"] = images;
        document["textures"] = textures;
        // Linear with mipmaps, repeating.
        document["samplers"] = {{{"magFilter", 9729}, {"minFilter", 9987}, {"wrapS", 10497}, {"wrapT", 10497}}};
    }
    while (writer.buffer.size() % 4) writer.buffer.push_back('\0');
    // Taken after the last padding, so that it equals the length of the binary chunk.
    document["buffers"] = {{{"byteLength", writer.buffer.size()}}};
    document["bufferViews"] = writer.views;
    document["accessors"] = writer.accessors;

    // dump() throws if a name is not valid UTF-8. The padding that follows uses spaces, which JSON
    // ignores, where the binary chunk uses zeros.
    std::string text = document.dump();
    while (text.size() % 4) text.push_back(' ');
    // Copies the value in the host's byte order; GLB words are little-endian, so this relies on a
    // little-endian host.
    const auto word = [](std::string& out, std::uint32_t value) { out.append(reinterpret_cast<const char*>(&value), 4); };
    std::string glb = "glTF";
    word(glb, 2);
    // The total counts the 12-byte header and 8 bytes of length and type before each chunk: 1000
    // bytes of JSON and 2000 of data give 3028.
    word(glb, static_cast<std::uint32_t>(12 + 8 + text.size() + 8 + writer.buffer.size()));
    word(glb, static_cast<std::uint32_t>(text.size()));
    glb += "JSON";
    glb += text;
    word(glb, static_cast<std::uint32_t>(writer.buffer.size()));
    // The explicit length keeps the closing zero; appending a plain literal would stop after three
    // characters.
    glb.append("BIN\0", 4);
    glb += writer.buffer;
    return glb;
}

}  // namespace Sample
