// glTF 2.0 through tinygltf, into ModelData.

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/error.h"
#include "engine/io/picture_codecs.h"
#include "engine/render/gltf_check.h"
#include "engine/render/model_data.h"

namespace Engine {
namespace {

// Turns the bytes of a glTF 2.0 file into a ModelData, moved from the file's right-handed space to
// one whose z runs the other way and whose v runs up. ReadGltf drives it: CheckGltf goes first,
// then tinygltf parses the bytes and calls back into LoadPicture and the file functions, which
// share one Reading, and then the parsed arrays are converted in the order textures, materials,
// meshes, nodes, roots and animations. Mesh and animation data pass through ReadFloats or
// ReadIndices, which hold accessors against their buffers again. A broken structure throws Error,
// while an undecodable picture or an unsupported primitive mode leaves a warning and the rest is
// still read.
struct Reading {
    std::string_view path;
    const std::function<std::string(std::string_view)>* readSibling;
    std::vector<Picture> pictures;  ///< By image number, filled while tinygltf reads.
    std::vector<std::string> warnings;
};

// Called by tinygltf for an image whose bytes it has at hand. The decoded pixels go to
// `reading.pictures` and not into tinygltf's own image. It returns true even when decoding fails,
// since false would make tinygltf give up the whole model over one picture.
bool LoadPicture(tinygltf::Image* image, const int index, std::string*, std::string*, int, int,
                 const unsigned char* bytes, int size, void* user) {
    auto& reading = *static_cast<Reading*>(user);
    if (index < 0) return true;
    // Slots are made up to this image number, so images that were passed over before it keep a
    // default Picture and the numbering still matches the file's.
    if (reading.pictures.size() <= static_cast<std::size_t>(index)) reading.pictures.resize(index + 1);
    DecodedPicture decoded = DecodePicture({reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size)});
    if (!decoded) {
        // The slot stays as it was made, and ReadGltf's `textureIndex` later turns an empty
        // picture into "no texture".
        reading.warnings.push_back(
            fmt::format("picture {} (\"{}\") cannot be decoded: {}", index, image->uri, decoded.error));
        return true;
    }
    image->width = decoded.picture.Width();
    image->height = decoded.picture.Height();
    reading.pictures[static_cast<std::size_t>(index)] = std::move(decoded.picture);
    return true;
}

// The only way to the neighbouring files is `readSibling`, so existence is tried by reading the
// file and dropping the result; a throw counts as absent. A file that exists is therefore read
// again by ReadFile.
bool FileExists(const std::string& name, void* user) {
    try {
        (*static_cast<Reading*>(user)->readSibling)(name);
        return true;
    } catch (...) {
        return false;
    }
}

// Names stay as they are, because `readSibling` and not the file system gives them their meaning.
std::string ExpandPath(const std::string& name, void*) {
    return name;
}

// Turns an exception from `readSibling` into the false and message that tinygltf expects. The
// message is appended, so text already in `error` stays.
bool ReadFile(std::vector<unsigned char>* out, std::string* error, const std::string& name, void* user) {
    try {
        const std::string bytes = (*static_cast<Reading*>(user)->readSibling)(name);
        out->assign(bytes.begin(), bytes.end());
        return true;
    } catch (const std::exception& failure) {
        if (error) *error += failure.what();
        return false;
    }
}

// Refuses, as loading has nothing to write; it fills the last function of the callback set.
bool WriteFile(std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
    return false;
}

/// Reads an accessor as floats, `components` to an element, with normalised integers scaled to 0..1 or -1..1.
/// Throws Error when it reaches past its buffer.
std::vector<float> ReadFloats(const tinygltf::Model& model, int accessorIndex, int components, std::string_view path) {
    if (accessorIndex < 0 || accessorIndex >= static_cast<int>(model.accessors.size()))
        throw Error("{}: accessor {} does not exist.", path, accessorIndex);
    const tinygltf::Accessor& accessor = model.accessors[static_cast<std::size_t>(accessorIndex)];
    // `have` is what the file stores for an element and `components` what the caller wants; the
    // two may differ, and `used` below settles it.
    const int have = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(accessor.type));
    if (have <= 0) throw Error("{}: accessor {} has an unknown type.", path, accessorIndex);
    const int componentSize = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(accessor.componentType));
    if (componentSize <= 0) throw Error("{}: accessor {} has an unknown component type.", path, accessorIndex);
    const std::size_t count = accessor.count;

    // Converts one component at a byte address. The wider types are copied out with memcpy because
    // the address need not be aligned for them.
    const auto readComponent = [&](const unsigned char* at) -> float {
        switch (accessor.componentType) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: {
                float value;
                std::memcpy(&value, at, 4);
                return value;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                return accessor.normalized ? *at / 255.0f : *at;
            case TINYGLTF_COMPONENT_TYPE_BYTE: {
                const auto value = static_cast<float>(static_cast<std::int8_t>(*at));
                // The signed range has one more step below zero than above: -128 / 127 is about
                // -1.008, so it is held at -1. The 16-bit case does the same for -32768.
                return accessor.normalized ? std::max(value / 127.0f, -1.0f) : value;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                std::uint16_t value;
                std::memcpy(&value, at, 2);
                return accessor.normalized ? value / 65535.0f : value;
            }
            case TINYGLTF_COMPONENT_TYPE_SHORT: {
                std::int16_t value;
                std::memcpy(&value, at, 2);
                return accessor.normalized ? std::max(value / 32767.0f, -1.0f) : value;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                std::uint32_t value;
                std::memcpy(&value, at, 4);
                return static_cast<float>(value);
            }
            default:
                return 0.0f;
        }
    };

    // Surplus components in the file are dropped and lacking ones stay 0. A three-part colour read
    // with `components` 4 thus gets 0 as its fourth number, which ReadPrimitive has to replace.
    const int used = std::min(have, components);
    // Stays null for an accessor without a buffer view; the copy loop is then skipped and the
    // elements remain zero, which is what the format prescribes and what sparse values may build
    // on.
    const unsigned char* first = nullptr;
    std::size_t stride = 0;
    if (accessor.bufferView >= 0) {
        if (accessor.bufferView >= static_cast<int>(model.bufferViews.size()))
            throw Error("{}: accessor {} names a buffer view that does not exist.", path, accessorIndex);
        const tinygltf::BufferView& view = model.bufferViews[static_cast<std::size_t>(accessor.bufferView)];
        if (view.buffer < 0 || view.buffer >= static_cast<int>(model.buffers.size()))
            throw Error("{}: buffer view {} names a buffer that does not exist.", path, accessor.bufferView);
        const std::vector<unsigned char>& data = model.buffers[static_cast<std::size_t>(view.buffer)].data;
        const std::size_t elementSize = static_cast<std::size_t>(componentSize) * have;
        // A stride of 0 means tightly packed: a float VEC3 then advances by 12 bytes. Interleaved
        // data names its own step, such as 32.
        stride = view.byteStride ? view.byteStride : elementSize;
        const std::size_t start = view.byteOffset + accessor.byteOffset;
        // An empty accessor has no last element, and `count - 1` would wrap round to a huge
        // number.
        if (count > 0) {
            // The last element needs its own size and not a full stride. Three float VEC3 at
            // stride 32 end 32 * 2 + 12 = 76 bytes after `start`, not 96, so tightly cut
            // interleaved buffers are accepted.
            const std::size_t end = start + stride * (count - 1) + elementSize;
            // The end must lie within both the buffer and the view, since a view may be shorter
            // than its buffer; `end < start` catches a sum that has wrapped.
            if (end > data.size() || end > view.byteOffset + view.byteLength || end < start)
                throw Error("{}: accessor {} reaches past the end of its buffer.", path, accessorIndex);
        }
        first = data.data() + start;
    }
    // Only now that the data is known to be there is memory set aside for it.
    std::vector<float> out(count * static_cast<std::size_t>(components), 0.0f);
    for (std::size_t element = 0; first && element < count; ++element) {
        const unsigned char* at = first + element * stride;
        // `c` steps by the size of one component inside the element, while `at` steps by the
        // stride between elements.
        for (int c = 0; c < used; ++c) out[element * components + c] = readComponent(at + c * componentSize);
    }
    if (accessor.sparse.isSparse) {
        // Sparse values replace some elements; the indices and values have buffer views of their own.
        const auto& sparse = accessor.sparse;
        // The indices and the values are described as two plain accessors so that this same
        // function can read them, with the same bounds checks. Neither is sparse itself, so the
        // recursion goes one level deep.
        tinygltf::Accessor indexAccessor;
        indexAccessor.bufferView = sparse.indices.bufferView;
        indexAccessor.byteOffset = sparse.indices.byteOffset;
        indexAccessor.componentType = sparse.indices.componentType;
        indexAccessor.count = static_cast<std::size_t>(sparse.count);
        indexAccessor.type = TINYGLTF_TYPE_SCALAR;
        // Copied from the base accessor because the replacing values share its type, component
        // type and normalisation; just their place and number differ.
        tinygltf::Accessor valueAccessor = accessor;
        valueAccessor.sparse = {};
        valueAccessor.bufferView = sparse.values.bufferView;
        valueAccessor.byteOffset = sparse.values.byteOffset;
        valueAccessor.count = static_cast<std::size_t>(sparse.count);
        // The accessors are numbered within a model, so a small one is built around them. This
        // copies the buffers too, which makes a sparse accessor costly in a large file.
        tinygltf::Model scratch;
        scratch.bufferViews = model.bufferViews;
        scratch.buffers = model.buffers;
        scratch.accessors = {indexAccessor, valueAccessor};
        const auto indices = ReadFloats(scratch, 0, 1, path);
        const auto values = ReadFloats(scratch, 1, components, path);
        for (std::size_t k = 0; k < indices.size(); ++k) {
            // With 3 components, index 4 overwrites out[12] to out[14]. The index is checked
            // against the base accessor's count, because `out` has room for no more than that.
            const auto element = static_cast<std::size_t>(indices[k]);
            if (element >= count)
                throw Error("{}: a sparse index of accessor {} is out of range.", path, accessorIndex);
            for (int c = 0; c < components; ++c) out[element * components + c] = values[k * components + c];
        }
    }
    return out;
}

// Reads vertex indices. Plain 32-bit ones are copied bit for bit; 8-bit and 16-bit ones go through
// ReadFloats, which is exact for them, as a float holds whole numbers up to 2^24.
std::vector<std::uint32_t> ReadIndices(const tinygltf::Model& model, int accessorIndex, std::string_view path) {
    const auto& accessor = model.accessors.at(static_cast<std::size_t>(accessorIndex));
    if (accessor.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT && accessor.bufferView >= 0 &&
        !accessor.sparse.isSparse) {
        // Exactly, without passing through floats, which lose indices above 16 million.
        const auto& view = model.bufferViews.at(static_cast<std::size_t>(accessor.bufferView));
        const auto& data = model.buffers.at(static_cast<std::size_t>(view.buffer)).data;
        const std::size_t stride = view.byteStride ? view.byteStride : 4;
        const std::size_t start = view.byteOffset + accessor.byteOffset;
        // This path does not go through ReadFloats, so it needs a bounds check of its own before
        // the memcpy. Three packed indices need 4 * 2 + 4 = 12 bytes after `start`.
        if (accessor.count > 0 && start + stride * (accessor.count - 1) + 4 > data.size())
            throw Error("{}: accessor {} reaches past the end of its buffer.", path, accessorIndex);
        std::vector<std::uint32_t> out(accessor.count);
        for (std::size_t k = 0; k < accessor.count; ++k) std::memcpy(&out[k], data.data() + start + k * stride, 4);
        return out;
    }
    const auto floats = ReadFloats(model, accessorIndex, 1, path);
    std::vector<std::uint32_t> out(floats.size());
    for (std::size_t k = 0; k < floats.size(); ++k) out[k] = static_cast<std::uint32_t>(floats[k]);
    return out;
}

/// The file's right-handed space to ours: z turns round.
Vec3 Turn(Vec3 v) {
    return {v.x, v.y, -v.z};
}
// Mirroring z reverses the sense of rotations about x and y but not about z. A quarter turn about
// x becomes a quarter turn the other way, while one about z stays. This must match the turning of
// vectors, or nodes and meshes would disagree.
Quat Turn(Quat q) {
    return Quat(q.w, -q.x, -q.y, q.z);
}

// Applies the sRGB curve to a linear value, so 0.5 becomes about 0.735. Near black the curve is a
// straight line.
float ToSeen(float linear) {
    // Clamped before the curve, since pow of a negative number with a fractional exponent is not a
    // number; values above 1 are cut to 1.
    linear = std::clamp(linear, 0.0f, 1.0f);
    return linear <= 0.0031308f ? linear * 12.92f : 1.055f * std::pow(linear, 1 / 2.4f) - 0.055f;
}

// Fewer than three numbers give the fallback. Alpha is coverage and not light, so it skips the
// curve, and it is 1 where the list has three numbers, as an emissive factor does.
Color SeenColor(const std::vector<double>& linear, Color fallback) {
    if (linear.size() < 3) return fallback;
    return {ToSeen(static_cast<float>(linear[0])), ToSeen(static_cast<float>(linear[1])),
            ToSeen(static_cast<float>(linear[2])), linear.size() > 3 ? static_cast<float>(linear[3]) : 1.0f};
}

/// `place` names the part in messages, as "house.glb: meshes[0].primitives[1]".
MeshData ReadPrimitive(const tinygltf::Model& model, const tinygltf::Primitive& primitive, std::string_view path,
                       const std::string& place, std::vector<std::string>& warnings) {
    // The order below matters: the positions set `count`, which the other attributes are measured
    // against, and the triangles must be complete before Validate.
    MeshData mesh;
    // Gives the accessor number, or -1 for an attribute that the primitive lacks.
    const auto attribute = [&](const char* name) -> int {
        const auto found = primitive.attributes.find(name);
        return found == primitive.attributes.end() ? -1 : found->second;
    };
    // Every value of an attribute, finite, and as many of them as there are positions.
    std::size_t count = 0;
    const auto read = [&](int accessor, int components, const char* name) {
        std::vector<float> values = ReadFloats(model, accessor, components, path);
        if (!std::ranges::all_of(values, [](float value) { return std::isfinite(value); }))
            throw Error("{}.attributes.{} holds numbers that are not finite.", place, name);
        // POSITION is exempt because it is read while `count` is still 0. After it, 24 positions
        // call for 72 numbers of NORMAL or 48 of TEXCOORD_0.
        if (std::string_view(name) != "POSITION" && values.size() != count * static_cast<std::size_t>(components))
            throw Error("{} has {} positions but another number of {}.", place, count, name);
        return values;
    };
    const int positions = attribute("POSITION");
    if (positions < 0) throw Error("{} has no POSITION attribute.", place);
    const auto p = read(positions, 3, "POSITION");
    count = p.size() / 3;
    for (std::size_t v = 0; v < count; ++v) mesh.positions.push_back(Turn(Vec3(p[v * 3], p[v * 3 + 1], p[v * 3 + 2])));
    if (const int normals = attribute("NORMAL"); normals >= 0) {
        const auto n = read(normals, 3, "NORMAL");
        for (std::size_t v = 0; v < count; ++v)
            mesh.normals.push_back(Normalized(Turn(Vec3(n[v * 3], n[v * 3 + 1], n[v * 3 + 2]))));
    }
    if (const int tangents = attribute("TANGENT"); tangents >= 0) {
        const auto t = read(tangents, 4, "TANGENT");
        // Turning z round flips the bitangent and turning v round flips it back: w stays.
        for (std::size_t v = 0; v < count; ++v)
            mesh.tangents.push_back(Vec4(Turn(Vec3(t[v * 4], t[v * 4 + 1], t[v * 4 + 2])), t[v * 4 + 3] < 0 ? -1 : 1));
    }
    // MeshData takes two sets of texture coordinates; further sets in the file are passed over.
    for (int set = 0; set < 2; ++set) {
        const char* name = set == 0 ? "TEXCOORD_0" : "TEXCOORD_1";
        const int uv = attribute(name);
        if (uv < 0) continue;
        const auto t = read(uv, 2, name);
        auto& out = set == 0 ? mesh.uv0 : mesh.uv1;
        // The file's v runs down its pictures; ours runs up.
        for (std::size_t v = 0; v < count; ++v) out.push_back({t[v * 2], 1.0f - t[v * 2 + 1]});
    }
    if (const int colors = attribute("COLOR_0"); colors >= 0) {
        // Asked of the accessor itself, because after ReadFloats a missing alpha looks like a
        // stored 0 and would make a three-part colour fully transparent.
        const int components =
            tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(model.accessors.at(colors).type));
        const auto c = read(colors, 4, "COLOR_0");
        for (std::size_t v = 0; v < count; ++v)
            mesh.colors.push_back(
                {ToSeen(c[v * 4]), ToSeen(c[v * 4 + 1]), ToSeen(c[v * 4 + 2]), components == 4 ? c[v * 4 + 3] : 1.0f});
    }

    std::vector<std::uint32_t> indices;
    if (primitive.indices >= 0) {
        indices = ReadIndices(model, primitive.indices, path);
    } else {
        // A primitive without indices uses its vertices in order, so 0, 1, 2 and so on are written
        // out and the modes below need to handle just one form.
        indices.resize(count);
        for (std::size_t v = 0; v < count; ++v) indices[v] = static_cast<std::uint32_t>(v);
    }
    std::vector<std::uint32_t> triangles;
    switch (primitive.mode) {
        // A mode left unset reads as triangles, the format's default.
        case -1:
        case TINYGLTF_MODE_TRIANGLES:
            triangles = std::move(indices);
            break;
        case TINYGLTF_MODE_TRIANGLE_STRIP:
            for (std::size_t k = 2; k < indices.size(); ++k) {
                // Each odd triangle of a strip runs the other way round, so its last two corners
                // are exchanged: indices 0 1 2 3 give (0, 1, 2) and (1, 3, 2), both facing the
                // same side.
                const bool even = k % 2 == 0;
                triangles.insert(triangles.end(), {indices[k - 2], even ? indices[k - 1] : indices[k],
                                                   even ? indices[k] : indices[k - 1]});
            }
            break;
        case TINYGLTF_MODE_TRIANGLE_FAN:
            // The first index is shared by the whole fan: 0 1 2 3 gives (0, 1, 2) and (0, 2, 3).
            for (std::size_t k = 2; k < indices.size(); ++k)
                triangles.insert(triangles.end(), {indices[0], indices[k - 1], indices[k]});
            break;
        default:
            warnings.push_back("points and lines are not shown");
            // The empty mesh tells ReadGltf to leave this primitive out.
            return {};
    }
    // Counter-clockwise in the file is clockwise once z has turned round, which is our front.
    for (std::size_t k = 0; k + 2 < triangles.size(); k += 3) std::swap(triangles[k + 1], triangles[k + 2]);
    mesh.indices = std::move(triangles);
    try {
        // Runs before anything is derived from the mesh; a failure is thrown on with `place` in
        // front, so that the message names the primitive.
        mesh.Validate();
    } catch (const Error& failure) {
        throw Error("{}: {}", place, failure.what());
    }
    // What the file supplies is kept and just the missing parts are worked out. Tangents follow
    // the first texture coordinates, so without those there are none.
    if (mesh.normals.empty()) mesh.RecalculateNormals();
    if (mesh.tangents.empty() && !mesh.uv0.empty()) mesh.RecalculateTangents();
    mesh.RecalculateBounds();
    return mesh;
}

// Anything but clamping and mirroring falls to Repeat, the format's default.
TextureWrap Wrap(int mode) {
    switch (mode) {
        case TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE:
            return TextureWrap::Clamp;
        case TINYGLTF_TEXTURE_WRAP_MIRRORED_REPEAT:
            return TextureWrap::Mirror;
        default:
            return TextureWrap::Repeat;
    }
}

}  // namespace

// Textures, materials, meshes, nodes and animations each give one entry for one in the file, even
// where the entry ends up empty. The file's numbers can therefore be used unchanged as indices
// into `out`; dropping an entry would shift those after it.
ModelData ReadGltf(std::string_view path, std::string_view bytes,
                   const std::function<std::string(std::string_view)>& readSibling) {
    // What tinygltf would pass over in silence, and what would make it or us set aside memory for data that the
    // file does not hold, is refused first.
    CheckGltf(path, bytes);

    // Holds a view of `path` and a pointer to the caller's function, both valid for the length of
    // this call. It must outlive the loading below, as tinygltf keeps its address for the
    // callbacks.
    Reading reading{path, &readSibling, {}, {}};
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(&LoadPicture, &reading);
    loader.SetFsCallbacks({&FileExists, &ExpandPath, &ReadFile, &WriteFile, &reading});
    // This drops just the raw JSON text; the extras are still parsed into values, which the
    // "shader" lookup below needs.
    loader.SetStoreOriginalJSONForExtrasAndExtensions(false);
    tinygltf::Model model;
    std::string error, warning;
    // A binary glTF begins with these four characters; other input is parsed as JSON text.
    const bool binary = bytes.size() >= 4 && bytes.substr(0, 4) == "glTF";
    // The empty last argument is the base directory, so sibling names reach the callbacks with no
    // folder put before them.
    const bool ok = binary ? loader.LoadBinaryFromMemory(&model, &error, &warning,
                                                         reinterpret_cast<const unsigned char*>(bytes.data()),
                                                         static_cast<unsigned int>(bytes.size()), "")
                           : loader.LoadASCIIFromString(&model, &error, &warning, bytes.data(),
                                                        static_cast<unsigned int>(bytes.size()), "");
    if (!ok) {
        while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
        throw Error("{} is no glTF 2.0 model that can be read: {}", path, error.empty() ? "no reason given" : error);
    }
    if (!model.asset.version.empty() && !model.asset.version.starts_with("2"))
        throw Error("{} is a glTF {} file; only version 2 can be read.", path, model.asset.version);

    ModelData out;
    // Taken over after loading, when LoadPicture has added its messages; ReadPrimitive adds
    // further ones to `out.warnings` directly.
    out.warnings = std::move(reading.warnings);

    for (const tinygltf::Texture& texture : model.textures) {
        ModelTexture converted;
        converted.name = texture.name;
        // Copied and not moved, because several textures may use the same image. The list can be
        // shorter than the file's images if the last ones did not reach LoadPicture.
        if (texture.source >= 0 && static_cast<std::size_t>(texture.source) < reading.pictures.size())
            converted.picture = reading.pictures[static_cast<std::size_t>(texture.source)];
        if (texture.source >= 0 && static_cast<std::size_t>(texture.source) < model.images.size() &&
            converted.name.empty())
            converted.name = model.images[static_cast<std::size_t>(texture.source)].name;
        // Without a sampler the texture keeps the default sampling of ModelTexture.
        if (texture.sampler >= 0 && static_cast<std::size_t>(texture.sampler) < model.samplers.size()) {
            const tinygltf::Sampler& sampler = model.samplers[static_cast<std::size_t>(texture.sampler)];
            converted.sampling.wrap = Wrap(sampler.wrapS);
            if (sampler.magFilter == TINYGLTF_TEXTURE_FILTER_NEAREST) converted.sampling.filter = TextureFilter::Point;
        }
        out.textures.push_back(std::move(converted));
    }
    // Maps a texture number to itself, or to -1 when it is out of range or its picture is empty,
    // so that a material goes without it. If texture 1 of three is broken, number 2 still means
    // the third.
    const auto textureIndex = [&](int index) {
        return index >= 0 && index < static_cast<int>(out.textures.size()) &&
                       !out.textures[static_cast<std::size_t>(index)].picture.IsEmpty()
                   ? index
                   : -1;
    };

    for (const tinygltf::Material& material : model.materials) {
        ModelMaterial converted;
        converted.name = material.name;
        const auto& pbr = material.pbrMetallicRoughness;
        converted.baseColor = SeenColor(pbr.baseColorFactor, Colors::White);
        converted.baseColorTexture = textureIndex(pbr.baseColorTexture.index);
        // Held to the two sets that ReadPrimitive fills.
        converted.baseColorUvSet = std::clamp(pbr.baseColorTexture.texCoord, 0, 1);
        // Metallic and roughness are plain quantities and not colours, so they skip the curve that
        // SeenColor applies.
        converted.metallic = static_cast<float>(pbr.metallicFactor);
        converted.roughness = static_cast<float>(pbr.roughnessFactor);
        converted.metallicRoughnessTexture = textureIndex(pbr.metallicRoughnessTexture.index);
        converted.normalTexture = textureIndex(material.normalTexture.index);
        converted.normalScale = static_cast<float>(material.normalTexture.scale);
        converted.occlusionTexture = textureIndex(material.occlusionTexture.index);
        converted.occlusionStrength = static_cast<float>(material.occlusionTexture.strength);
        converted.emissive = SeenColor(material.emissiveFactor, Colors::Black);
        converted.emissiveTexture = textureIndex(material.emissiveTexture.index);
        // A missing or unknown mode counts as opaque.
        converted.alphaMode = material.alphaMode == "BLEND"  ? ModelMaterial::AlphaMode::Blend
                              : material.alphaMode == "MASK" ? ModelMaterial::AlphaMode::Mask
                                                             : ModelMaterial::AlphaMode::Opaque;
        converted.alphaCutoff = static_cast<float>(material.alphaCutoff);
        converted.doubleSided = material.doubleSided;
        if (material.extras.IsObject() && material.extras.Has("shader") && material.extras.Get("shader").IsString())
            converted.shader = material.extras.Get("shader").Get<std::string>();
        out.materials.push_back(std::move(converted));
    }

    for (std::size_t m = 0; m < model.meshes.size(); ++m) {
        const tinygltf::Mesh& mesh = model.meshes[m];
        ModelMesh converted;
        converted.name = mesh.name;
        for (std::size_t p = 0; p < mesh.primitives.size(); ++p) {
            const tinygltf::Primitive& primitive = mesh.primitives[p];
            MeshData part = ReadPrimitive(model, primitive, path,
                                          fmt::format("{}: meshes[{}].primitives[{}]", path, m, p), out.warnings);
            // Skipped before Append and before its material is noted, so that `materials` keeps
            // one entry for each part appended.
            if (part.indices.empty()) continue;
            converted.data.Append(part);
            const int material = primitive.material;
            // -1 stands for no material.
            converted.materials.push_back(material >= 0 && material < static_cast<int>(out.materials.size()) ? material
                                                                                                             : -1);
        }
        out.meshes.push_back(std::move(converted));
    }

    const int nodeCount = static_cast<int>(model.nodes.size());
    // Sized in full before the loop, since a node may set the parent of one that comes later, and
    // growing the list would invalidate `converted`.
    out.nodes.resize(model.nodes.size());
    for (int index = 0; index < nodeCount; ++index) {
        const tinygltf::Node& node = model.nodes[static_cast<std::size_t>(index)];
        ModelNode& converted = out.nodes[static_cast<std::size_t>(index)];
        converted.name = node.name.empty() ? fmt::format("Node {}", index) : node.name;
        converted.mesh = node.mesh >= 0 && node.mesh < static_cast<int>(out.meshes.size()) ? node.mesh : -1;
        // A node has either a matrix or separate parts. The file lists the matrix by columns and
        // glm indexes column first, so number 13 lands in matrix[3][1], the y of the translation.
        if (node.matrix.size() == 16) {
            Mat4 matrix;
            for (int k = 0; k < 16; ++k)
                matrix[k / 4][k % 4] = static_cast<float>(node.matrix[static_cast<std::size_t>(k)]);
            // The same matrix seen from our side of the mirror: M' = F M F with F turning z round.
            const Mat4 flip = glm::scale(Mat4(1), Vec3(1, 1, -1));
            // A translation of (1, 2, 3) comes out as (1, 2, -3), the same as Turn gives for a
            // node with separate parts.
            matrix = flip * matrix * flip;
            converted.position = Vec3(matrix[3]);
            // The columns are the turned and scaled axes, so their lengths are the scale. The
            // lower limit in the divisions below keeps an axis of length zero from dividing by
            // zero.
            converted.scale = {Length(Vec3(matrix[0])), Length(Vec3(matrix[1])), Length(Vec3(matrix[2]))};
            Mat3 rotation(Vec3(matrix[0]) / std::max(converted.scale.x, 1e-8f),
                          Vec3(matrix[1]) / std::max(converted.scale.y, 1e-8f),
                          Vec3(matrix[2]) / std::max(converted.scale.z, 1e-8f));
            // A negative determinant means a mirrored matrix, which no quaternion can express, so
            // the mirroring moves into the x scale. A diagonal of (1, -2, 1) becomes scale (-1, 2,
            // 1) with a half turn about z, and their product is the same matrix.
            if (glm::determinant(rotation) < 0) {
                converted.scale.x = -converted.scale.x;
                rotation[0] = -rotation[0];
            }
            converted.rotation = glm::normalize(glm::quat_cast(rotation));
        } else {
            // Parts that the file leaves out keep the defaults of ModelNode.
            if (node.translation.size() == 3)
                converted.position = Turn(Vec3(node.translation[0], node.translation[1], node.translation[2]));
            // The file stores x, y, z, w while Quat takes w first, hence index 3 at the front.
            if (node.rotation.size() == 4)
                converted.rotation = glm::normalize(
                    Turn(Quat(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                              static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2]))));
            // Scale is not turned: mirroring z before and after a scale along the axes cancels
            // out.
            if (node.scale.size() == 3) converted.scale = Vec3(node.scale[0], node.scale[1], node.scale[2]);
        }
        for (int child : node.children) {
            if (child < 0 || child >= nodeCount || child == index)
                throw Error("{}: node {} has a child {} that does not exist.", path, index, child);
            // A second parent is refused because `parent` holds just one, and the walk upwards
            // below relies on it.
            if (out.nodes[static_cast<std::size_t>(child)].parent >= 0)
                throw Error("{}: node {} has two parents.", path, child);
            out.nodes[static_cast<std::size_t>(child)].parent = index;
            converted.children.push_back(child);
        }
    }
    // A cycle would leave some node without a root above it.
    for (int index = 0; index < nodeCount; ++index) {
        // Without a loop, the way up from a node passes at most `nodeCount` nodes, itself
        // included, so one step more proves a loop. With two nodes that are each other's parent,
        // the third step throws.
        int steps = 0;
        for (int at = index; at >= 0; at = out.nodes[static_cast<std::size_t>(at)].parent) {
            if (++steps > nodeCount) throw Error("{}: the nodes form a loop.", path);
        }
    }

    // Without a default scene the first one is taken; a file without scenes falls to the branch
    // below, where the nodes without a parent become the roots.
    const int sceneIndex = model.defaultScene >= 0 ? model.defaultScene : 0;
    if (sceneIndex < static_cast<int>(model.scenes.size())) {
        for (int node : model.scenes[static_cast<std::size_t>(sceneIndex)].nodes) {
            // A listed node that has a parent is left out, since it is reached through that parent
            // and would otherwise appear twice.
            if (node >= 0 && node < nodeCount && out.nodes[static_cast<std::size_t>(node)].parent < 0)
                out.roots.push_back(node);
        }
    } else {
        for (int index = 0; index < nodeCount; ++index) {
            if (out.nodes[static_cast<std::size_t>(index)].parent < 0) out.roots.push_back(index);
        }
    }

    for (const tinygltf::Animation& animation : model.animations) {
        ModelAnimation converted;
        converted.name = animation.name;
        for (const tinygltf::AnimationChannel& channel : animation.channels) {
            // A channel without a valid node or sampler is dropped quietly, and the rest of the
            // animation is kept.
            if (channel.target_node < 0 || channel.target_node >= nodeCount) continue;
            if (channel.sampler < 0 || channel.sampler >= static_cast<int>(animation.samplers.size())) continue;
            ModelAnimation::Channel keys;
            keys.node = channel.target_node;
            if (channel.target_path == "translation") {
                keys.path = ModelAnimation::Path::Position;
            } else if (channel.target_path == "rotation") {
                keys.path = ModelAnimation::Path::Rotation;
            } else if (channel.target_path == "scale") {
                keys.path = ModelAnimation::Path::Scale;
            } else {
                continue;  // Morph weights are not shown.
            }
            const tinygltf::AnimationSampler& sampler = animation.samplers[static_cast<std::size_t>(channel.sampler)];
            // An absent or unknown name counts as linear.
            keys.interpolation = sampler.interpolation == "STEP"          ? ModelAnimation::Interpolation::Step
                                 : sampler.interpolation == "CUBICSPLINE" ? ModelAnimation::Interpolation::CubicSpline
                                                                          : ModelAnimation::Interpolation::Linear;
            keys.times = ReadFloats(model, sampler.input, 1, path);
            const int components = keys.path == ModelAnimation::Path::Rotation ? 4 : 3;
            const auto values = ReadFloats(model, sampler.output, components, path);
            // A cubic spline stores three entries to a key: incoming tangent, value, outgoing
            // tangent. Four rotation keys therefore need 4 * 3 * 4 = 48 numbers.
            const std::size_t perKey = keys.interpolation == ModelAnimation::Interpolation::CubicSpline ? 3 : 1;
            if (values.size() != keys.times.size() * perKey * components)
                throw Error("{}: animation \"{}\" has {} times but another number of values.", path, animation.name,
                            keys.times.size());
            // Spline tangents take the same path as values. That is right because turning just
            // changes signs; normalising the quaternions here would spoil the tangents.
            for (std::size_t k = 0; k + components <= values.size(); k += components) {
                if (keys.path == ModelAnimation::Path::Rotation) {
                    const Quat q = Turn(Quat(values[k + 3], values[k], values[k + 1], values[k + 2]));
                    // Stored as x, y, z, w, as in the file; positions and scales leave w at 0.
                    keys.values.push_back({q.x, q.y, q.z, q.w});
                } else if (keys.path == ModelAnimation::Path::Position) {
                    keys.values.push_back(Vec4(Turn(Vec3(values[k], values[k + 1], values[k + 2])), 0));
                } else {
                    keys.values.push_back(Vec4(values[k], values[k + 1], values[k + 2], 0));
                }
            }
            for (std::size_t k = 1; k < keys.times.size(); ++k) {
                // Equal neighbours pass; a time that falls back is refused.
                if (keys.times[k] < keys.times[k - 1])
                    throw Error("{}: the times of animation \"{}\" do not rise.", path, animation.name);
            }
            // The times are now known not to fall, so the last is the greatest. Channels ending at
            // 1.5 and 2 give a duration of 2.
            if (!keys.times.empty()) converted.duration = std::max(converted.duration, keys.times.back());
            converted.channels.push_back(std::move(keys));
        }
        out.animations.push_back(std::move(converted));
    }
    return out;
}

}  // namespace Engine
