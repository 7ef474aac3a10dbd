#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/error.h"
#include "engine/render/model_data.h"

namespace Engine {
namespace {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Error("{} cannot be read.", path.string());
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

ModelData Read(const std::filesystem::path& path) {
    const auto folder = path.parent_path();
    return ReadGltf(path.string(), ReadFile(path), [&](std::string_view relative) {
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
    for (const ModelNode& node : animated.nodes) children += static_cast<int>(node.children.size());
    EXPECT_GT(children, 0);
}

TEST(Gltf, BrokenFilesAreRefused) {
    const auto read = [](std::string_view text) {
        return ReadGltf("broken.gltf", text, [](std::string_view) -> std::string { throw Error("no such file"); });
    };
    EXPECT_THAT([&] { read("not json"); }, testing::ThrowsMessage<Error>(testing::HasSubstr("broken.gltf")));
    EXPECT_THAT([&] { read(R"({"asset": {"version": "1.0"}})"); }, testing::ThrowsMessage<Error>(testing::_));
    // A child that points back at its parent.
    EXPECT_THAT([&] { read(R"({"asset": {"version": "2.0"}, "nodes": [{"children": [1]}, {"children": [0]}]})"); },
                testing::ThrowsMessage<Error>(testing::HasSubstr("broken.gltf")));
}

}  // namespace
}  // namespace Engine
