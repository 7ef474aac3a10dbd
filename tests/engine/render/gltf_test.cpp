/*
 * Checks the glTF reader against sample models, hand-made faulty files and short inline texts.
 * Files go through Read, which hands ReadGltf the bytes together with a callback that fetches
 * companion files from the model's own folder; the inline texts use a callback that throws. A
 * refusal must arrive as an Error, and the hand-made faults must also be named with their file and
 * place. The tests on sample models skip themselves where the samples are not installed.
 */
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/error.h"
#include "engine/render/model_data.h"
#include "support/paths.h"

namespace Engine {
namespace {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Error("{} cannot be read.", path.string());
    std::ostringstream bytes;
    // Copies the stream in one go, NUL bytes included. An empty file sets the fail bit of the
    // string stream, yet the result is still an empty string.
    bytes << in.rdbuf();
    return bytes.str();
}

ModelData Read(const std::filesystem::path& path) {
    const auto folder = path.parent_path();
    return ReadGltf(path.string(), ReadFile(path), [&](std::string_view relative) {
        // Paths inside a model are relative to the model, not to the working directory of the
        // test.
        return ReadFile(folder / std::filesystem::path(std::string(relative)));
    });
}

TEST(Gltf, EverySampleModelLoadsOrIsRefusedWithAMessage) {
    const std::filesystem::path root = "/usr/share/assimp/models";
    if (!std::filesystem::exists(root)) GTEST_SKIP() << "assimp-testmodels is not installed";
    int loaded = 0, refused = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const auto extension = entry.path().extension();
        if (extension != ".gltf" && extension != ".glb") continue;
        SCOPED_TRACE(entry.path().string());
        // Only Error counts as a refusal; any other exception leaves the loop and fails the test.
        try {
            const ModelData model = Read(entry.path());
            for (const ModelMesh& mesh : model.meshes) EXPECT_NO_THROW(mesh.data.Validate());
            for (const ModelNode& node : model.nodes) EXPECT_FALSE(node.name.empty());
            ++loaded;
        } catch (const Error& failure) {
            EXPECT_THAT(failure.what(), testing::HasSubstr(entry.path().filename().string()));
            ++refused;
        }
    }
    // Without this floor, a reader that refused every model with a tidy message would pass.
    EXPECT_GT(loaded, 20);
    std::printf("%d sample models loaded, %d refused\n", loaded, refused);
}

TEST(Gltf, NodeAnimationsAndTheHierarchyAreKept) {
    const std::filesystem::path file = "/usr/share/assimp/models/glTF2/simple_skin/simple_skin.gltf";
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "assimp-testmodels is not installed";
    const ModelData animated = Read(file);
    ASSERT_FALSE(animated.animations.empty());
    EXPECT_GT(animated.animations[0].duration, 0);
    for (const auto& channel : animated.animations[0].channels) {
        EXPECT_FALSE(channel.times.empty());
        EXPECT_GE(channel.node, 0);
    }
    ASSERT_FALSE(animated.roots.empty());
    int children = 0;
    // Sums the links over all nodes; a reader that flattened the hierarchy would leave the sum at
    // zero.
    for (const ModelNode& node : animated.nodes) children += static_cast<int>(node.children.size());
    EXPECT_GT(children, 0);
}

TEST(Gltf, BrokenFilesAreRefused) {
    const auto read = [](std::string_view text) {
        // None of the texts below names another file, so their faults must be found in the text
        // alone.
        return ReadGltf("broken.gltf", text, [](std::string_view) -> std::string { throw Error("no such file"); });
    };
    EXPECT_THAT([&] { read("not json"); }, testing::ThrowsMessage<Error>(testing::HasSubstr("broken.gltf")));
    EXPECT_THAT([&] { read(R"({"asset": {"version": "1.0"}})"); }, testing::ThrowsMessage<Error>(testing::_));
    // A child that points back at its parent.
    EXPECT_THAT([&] { read(R"({"asset": {"version": "2.0"}, "nodes": [{"children": [1]}, {"children": [0]}]})"); },
                testing::ThrowsMessage<Error>(testing::HasSubstr("broken.gltf")));
}

TEST(Gltf, HostileFilesAreRefusedWithThePlaceOfTheirFault) {
    // Hand-made files, each of which the reader once took in silence, read wrongly or met by setting aside gigabytes.
    const std::filesystem::path folder = Testing::SourceDir() / "tests/fuzz/cases/gltf";
    // Pairs a file with a fragment of the message it must bring. The first asks for 300000000
    // elements of 12 bytes, 3.6 GB, from a view of 36 bytes, so the sizes have to be compared
    // before memory is set aside. The view past its buffer would end at 36 + 600 = 636, beyond 44.
    const std::pair<const char*, const char*> cases[] = {
        {"broken_huge_count.gltf",
         "accessors[0] needs 300000000 elements of 12 bytes from byte 0, more than the 36 bytes of bufferViews[0]."},
        {"broken_primitives_not_array.gltf", "meshes[0].primitives is not an array."},
        {"broken_texture_index_text.gltf",
         "materials[0].pbrMetallicRoughness.baseColorTexture.index is not a whole "
         "number."},
        {"broken_draco.gltf", "requires the extension KHR_draco_mesh_compression, which cannot be read here"},
        {"broken_infinite_positions.gltf",
         "meshes[0].primitives[0].attributes.POSITION holds numbers that are not finite."},
        {"broken_two_corners.gltf", "meshes[0].primitives[0] has 2 corners, which is no whole number of triangles."},
        {"broken_view_past_buffer.gltf",
         "bufferViews[1] runs from byte 36 for 600 bytes, past the 44 bytes of "
         "buffers[0]."},
        {"broken_cut.glb", "the binary chunk of the glTF file is cut short."},
        {"broken_alpha_mode.gltf", "materials[0].alphaMode is \"blend\", which is none of OPAQUE, MASK, BLEND."},
        {"broken_short_translation.gltf", "nodes[0].translation does not hold 3 numbers."},
        {"broken_nul.gltf", "line 85, column 2: this is not valid JSON: it holds a NUL byte."},
    };
    for (const auto& [name, fault] : cases) {
        SCOPED_TRACE(name);
        EXPECT_THAT([&] { Read(folder / name); },
                    testing::ThrowsMessage<Error>(testing::AllOf(testing::HasSubstr(name), testing::HasSubstr(fault))));
    }
    // Their sound twin reads as one triangle with its colour.
    const ModelData triangle = Read(folder / "triangle.gltf");
    ASSERT_EQ(triangle.meshes.size(), 1u);
    EXPECT_EQ(triangle.meshes[0].data.indices.size(), 3u);
    ASSERT_EQ(triangle.materials.size(), 1u);
    // Less blue than red shows that the colour came from the file, since a default of equal
    // channels would fail.
    EXPECT_LT(triangle.materials[0].baseColor.b, triangle.materials[0].baseColor.r);
}

}  // namespace
}  // namespace Engine
