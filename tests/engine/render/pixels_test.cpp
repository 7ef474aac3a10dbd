// What can go wrong without anyone seeing it in code: which way up, which way round, how colours mix.

#include "engine/io/picture_codecs.h"
#include "engine/render/model_data.h"
#include "gpu_fixture.h"

namespace Testing {
namespace {

using namespace Engine;

// The pixel blocks measured in the tests below are placed for this size, with the middle of the
// picture at 32.
constexpr IVec2 kSize{64, 64};

MaterialData Unlit(const Shader& shader, Color color) {
    // The material keeps a pointer to the shader, so the shader has to outlive the returned
    // material.
    MaterialData material(&shader);
    material.SetColor(Properties::Color(), color);
    return material;
}

/// Red at the bottom left, green at the bottom right, blue at the top left and white at the top right.
Picture Quadrants() {
    // At takes the column first and then the row, and row 0 is the bottom one.
    Picture picture(2, 2);
    picture.At(0, 0) = {255, 0, 0, 255};
    picture.At(1, 0) = {0, 255, 0, 255};
    picture.At(0, 1) = {0, 0, 255, 255};
    picture.At(1, 1) = {255, 255, 255, 255};
    return picture;
}

// Packs three bytes into 24 bits and writes them as four digits of 6 bits. A last group of one
// byte ends in two equals signs and one of two bytes in a single one: "M" is 77, which gives the
// digits 19 and 16 and so "TQ==".
std::string Base64(std::string_view bytes) {
    static constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        // Without the cast, a byte above 127 would be negative where char is signed, and its sign
        // bits would spill over the rest of the group.
        std::uint32_t group = static_cast<std::uint8_t>(bytes[at]) << 16;
        if (at + 1 < bytes.size()) group |= static_cast<std::uint8_t>(bytes[at + 1]) << 8;
        if (at + 2 < bytes.size()) group |= static_cast<std::uint8_t>(bytes[at + 2]);
        out += digits[(group >> 18) & 63];
        out += digits[(group >> 12) & 63];
        out += at + 1 < bytes.size() ? digits[(group >> 6) & 63] : '=';
        out += at + 2 < bytes.size() ? digits[group & 63] : '=';
    }
    return out;
}

/// A glTF square in the file's own right-handed space, facing +z towards its viewer, with the quadrant picture.
std::string GltfSquare() {
    // The corners run counter-clockwise as seen from +z, which is the front side in glTF.
    const float positions[] = {-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, 0.5f, 0.5f, 0, -0.5f, 0.5f, 0};
    // The file's v runs down the picture.
    const float uvs[] = {0, 1, 1, 1, 1, 0, 0, 0};
    const std::uint16_t indices[] = {0, 1, 2, 0, 2, 3};
    // The order of the three blocks must match the bufferViews below: 12 floats take 48 bytes, 8
    // floats take 32 and 6 short indices take 12, so the blocks start at 0, 48 and 80.
    std::string buffer(reinterpret_cast<const char*>(positions), sizeof positions);
    buffer.append(reinterpret_cast<const char*>(uvs), sizeof uvs);
    buffer.append(reinterpret_cast<const char*>(indices), sizeof indices);
    // Doubled braces come out as single ones. The three plain pairs take the encoded picture, the
    // length of the buffer and the encoded buffer, in that order.
    return fmt::format(R"({{
        "asset": {{"version": "2.0"}},
        "scenes": [{{"nodes": [0]}}], "scene": 0,
        "nodes": [{{"name": "Square", "mesh": 0}}],
        "meshes": [{{"primitives": [{{"attributes": {{"POSITION": 0, "TEXCOORD_0": 1}}, "indices": 2,
                                     "material": 0}}]}}],
        "materials": [{{"pbrMetallicRoughness": {{"baseColorTexture": {{"index": 0}}}}}}],
        "textures": [{{"source": 0, "sampler": 0}}],
        "samplers": [{{"magFilter": 9728, "minFilter": 9728}}],
        "images": [{{"uri": "data:image/png;base64,{}"}}],
        "buffers": [{{"byteLength": {}, "uri": "data:application/octet-stream;base64,{}"}}],
        "bufferViews": [{{"buffer": 0, "byteOffset": 0, "byteLength": 48}},
                        {{"buffer": 0, "byteOffset": 48, "byteLength": 32}},
                        {{"buffer": 0, "byteOffset": 80, "byteLength": 12}}],
        "accessors": [
            {{"bufferView": 0, "componentType": 5126, "count": 4, "type": "VEC3",
              "min": [-0.5, -0.5, 0], "max": [0.5, 0.5, 0]}},
            {{"bufferView": 1, "componentType": 5126, "count": 4, "type": "VEC2"}},
            {{"bufferView": 2, "componentType": 5123, "count": 6, "type": "SCALAR"}}]
    }})",
                       Base64(EncodePng(Quadrants())), buffer.size(), Base64(buffer));
}

class Pixels : public GpuTest {};

TEST_F(Pixels, ReadBackHasRowZeroAtTheBottomAndKeepsAClearAlpha) {
    const GpuMesh quad(Shapes::Quad());
    const MaterialData red = Unlit(ShaderNamed("Unlit"), Colors::Red);
    // A square filling the upper half of the view, nothing in the lower half.
    const DrawItem item =
        Item(quad, red, glm::translate(Mat4(1), Vec3(0, 0.6f, 0)) * glm::scale(Mat4(1), Vec3(3, 1, 1)));
    // The square is 1 high and centred at y = 0.6, so it reaches from 0.1 to 1.1 and stays above
    // the middle of the view.
    const Picture picture = Draw(LookAt({0, 0, -3}, {0, 0, 0}, kSize, Colors::Clear), {&item, 1}, {}, Plain(), kSize);
    Keep(picture, "read_back");
    // The first block covers rows 44 to 55 and the second rows 4 to 15. A picture read back upside
    // down would swap the two results.
    EXPECT_THAT(Mean(picture, 16, 44, 32, 12), NearColor(Vec4(255, 0, 0, 255), 1));
    // The tolerance is 0 because nothing is drawn here: the cleared pixels must come back
    // unchanged, with alpha still 0.
    EXPECT_THAT(Mean(picture, 16, 4, 32, 12), NearColor(Vec4(0, 0, 0, 0), 0));
}

TEST_F(Pixels, TexturesAndModelsAreNotMirrored) {
    // The built-in square and the same square read from a model file must both show the picture as it is drawn.
    MaterialData builtIn(&ShaderNamed("Unlit"));
    // Point filtering keeps each quadrant one flat colour. Smoothing between the four texels would
    // mix the colours in the measured blocks.
    builtIn.SetTexture(Properties::MainTex(), GpuTexture::FromPicture(Quadrants(), false, GpuTexture::Format::Rgba8,
                                                                      {.filter = TextureFilter::Point}));
    const GpuMesh quad(Shapes::Quad());

    // Picture and buffer are embedded in the text as data URIs, so the callback for other files
    // has nothing to supply.
    const ModelData model = ReadGltf("square.gltf", GltfSquare(), [](std::string_view) -> std::string { return {}; });
    // These two checks stop the test before the first mesh and texture are accessed below.
    ASSERT_EQ(model.meshes.size(), 1u);
    ASSERT_EQ(model.textures.size(), 1u);
    MaterialData fromFile(&ShaderNamed("Unlit"));
    fromFile.SetTexture(Properties::MainTex(),
                        GpuTexture::FromPicture(model.textures[0].picture, false, GpuTexture::Format::Rgba8,
                                                {.filter = TextureFilter::Point}));
    const GpuMesh square(model.meshes[0].data);

    // The camera stands at -z, while the square in the file faces +z. It shows up unmirrored only
    // if the reader converts both the positions and the winding to the engine's left-handed space.
    const ViewInfo view = LookAt({0, 0, -1.6f}, {0, 0, 0}, kSize);
    for (const auto& [mesh, material, name] :
         {std::tuple{&quad, &builtIn, "built_in_square"}, std::tuple{&square, &fromFile, "model_square"}}) {
        SCOPED_TRACE(name);
        const DrawItem item = Item(*mesh, *material);
        const Picture picture = Draw(view, {&item, 1}, {}, Plain(), kSize);
        Keep(picture, name);
        // The blocks lie on both sides of the middle, in columns and rows 20 to 25 and 38 to 43. A
        // mirrored picture swaps red with green, and one that is upside down swaps red with blue.
        EXPECT_THAT(Mean(picture, 20, 20, 6, 6), NearColor(Vec4(255, 0, 0, 255), 2)) << "bottom left";
        EXPECT_THAT(Mean(picture, 38, 20, 6, 6), NearColor(Vec4(0, 255, 0, 255), 2)) << "bottom right";
        EXPECT_THAT(Mean(picture, 20, 38, 6, 6), NearColor(Vec4(0, 0, 255, 255), 2)) << "top left";
        EXPECT_THAT(Mean(picture, 38, 38, 6, 6), NearColor(Vec4(255, 255, 255, 255), 2)) << "top right";
    }
    // Seen from behind, a one-sided surface is not drawn at all.
    const DrawItem item = Item(quad, builtIn);
    const Picture back = Draw(LookAt({0, 0, 1.6f}, {0, 0, 0}, kSize), {&item, 1}, {}, Plain(), kSize);
    // What remains is the opaque black background, hence the tolerance of 0.
    EXPECT_THAT(Mean(back, 24, 24, 16, 16), NearColor(Vec4(0, 0, 0, 255), 0));
}

TEST_F(Pixels, AColourTextureCanReadTheSecondUvSet) {
    // The first set points every corner at the red texel; the second spreads the picture over the square.
    MeshData data = Shapes::Quad();
    // The copy must come before the fill, or both sets would point at the red texel.
    data.uv1 = data.uv0;
    // In a picture of two by two texels the bottom left one reaches from 0 to 0.5, so 0.1 is
    // inside it.
    std::ranges::fill(data.uv0, Vec2(0.1f));
    const GpuMesh quad(data);
    MaterialData material(&ShaderNamed("Standard"));
    material.SetTexture(Properties::MainTex(), GpuTexture::FromPicture(Quadrants(), false, GpuTexture::Format::Rgba8,
                                                                       {.filter = TextureFilter::Point}));
    material.SetFloat(PropertyToId("_Glossiness"), 0);
    Environment environment = Plain();
    // Standard is a lit shader, so the texture needs some light to be visible.
    environment.ambient = Colors::White;
    const ViewInfo view = LookAt({0, 0, -1.6f}, {0, 0, 0}, kSize);
    for (const float set : {0.0f, 1.0f}) {
        SCOPED_TRACE(set);
        // The value picks the uv set for the shader: 0 for the first, 1 for the second.
        material.SetFloat(PropertyToId("_UVSec"), set);
        const DrawItem item = Item(quad, material);
        const Picture picture = Draw(view, {&item, 1}, {}, environment, kSize);
        // Lighting changes the exact values, so the checks compare channels with each other. The
        // extra 20 keeps a black picture from passing, since 0 is not greater than 20.
        const Vec4 bottomRight = Mean(picture, 38, 20, 6, 6), topLeft = Mean(picture, 20, 38, 6, 6);
        if (set == 0) {
            EXPECT_GT(bottomRight.r, 4 * bottomRight.g + 20) << "red from the first set";
            EXPECT_GT(topLeft.r, 4 * topLeft.b + 20);
        } else {
            EXPECT_GT(bottomRight.g, 4 * bottomRight.r + 20) << "green from the second set";
            EXPECT_GT(topLeft.b, 4 * topLeft.r + 20) << "blue from the second set";
        }
    }
}

TEST_F(Pixels, BlendModesMixAsTheirFactorsSay) {
    struct Case {
        const char* name;
        float source, destination;
        // The premultiplied row uses a source factor of 1, so red reaches 128 only if this keyword
        // makes the shader multiply the colour by its alpha of 0.5.
        const char* keyword;
        // For fade, half of red and half of blue give 128 each. Additive keeps both in full, and
        // multiply gives black because red and blue share no channel. Alpha stays at 255 in every
        // row, although using the fade factors for alpha too would give 0.5 * 0.5 + 0.5 = 0.75.
        Vec4 expected;
    };
    // Half-transparent red over an opaque blue background, and over a cleared alpha of 0.
    const Case cases[] = {
        {"opaque", 1, 0, nullptr, {255, 0, 0, 255}},
        {"fade", 5, 10, "_ALPHABLEND_ON", {128, 0, 128, 255}},
        {"premultiplied", 1, 10, "_ALPHAPREMULTIPLY_ON", {128, 0, 128, 255}},
        {"additive", 1, 1, nullptr, {255, 0, 255, 255}},
        {"multiply", 2, 0, nullptr, {0, 0, 0, 255}},
    };
    const GpuMesh quad(Shapes::Quad());
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        MaterialData material = Unlit(ShaderNamed("Unlit"), {1, 0, 0, 0.5f});
        material.SetFloat(PropertyToId("_SrcBlend"), test.source);
        material.SetFloat(PropertyToId("_DstBlend"), test.destination);
        // A destination factor of 0 replaces what is behind, so such a material writes depth and
        // keeps the default queue. The others leave depth alone and draw in the transparent queue.
        material.SetFloat(PropertyToId("_ZWrite"), test.destination == 0 ? 1 : 0);
        if (test.keyword) material.EnableKeyword(test.keyword);
        material.SetQueue(test.destination == 0 ? -1 : Queues::Transparent);
        // Scaled by 3, the square covers the whole measured block, so no background gets into the
        // mean.
        const DrawItem item = Item(quad, material, glm::scale(Mat4(1), Vec3(3)));
        const Picture picture =
            Draw(LookAt({0, 0, -2}, {0, 0, 0}, kSize, Colors::Blue), {&item, 1}, {}, Plain(), kSize);
        EXPECT_THAT(Mean(picture, 24, 24, 16, 16), NearColor(test.expected, 2));
    }
}

TEST_F(Pixels, TransparentSurfacesDrawBackToFrontWhateverTheirOrder) {
    const GpuMesh quad(Shapes::Quad());
    MaterialData green = Unlit(ShaderNamed("Unlit"), {0, 1, 0, 0.5f});
    MaterialData red = Unlit(ShaderNamed("Unlit"), {1, 0, 0, 0.5f});
    // The loop goes over pointers so that it changes the two materials themselves and not copies.
    for (MaterialData* material : {&green, &red}) {
        material->SetFloat(PropertyToId("_SrcBlend"), 5);
        material->SetFloat(PropertyToId("_DstBlend"), 10);
        // With depth writes off neither square can hide the other, so the result depends on the
        // drawing order alone.
        material->SetFloat(PropertyToId("_ZWrite"), 0);
        material->EnableKeyword("_ALPHABLEND_ON");
        material->SetQueue(Queues::Transparent);
    }
    // The near one first in the list.
    const DrawItem items[] = {Item(quad, green, glm::scale(Mat4(1), Vec3(3))),
                              Item(quad, red, glm::translate(Mat4(1), Vec3(0, 0, 1)) * glm::scale(Mat4(1), Vec3(6)))};
    const Picture picture = Draw(LookAt({0, 0, -2}, {0, 0, 0}, kSize), items, {}, Plain(), kSize);
    Keep(picture, "back_to_front");
    // Red is farther away and goes first, giving 128 over black. Green then halves it to 64 and
    // adds 128 of its own. Drawn in the order of the list, the values would be 128 red and 64
    // green.
    EXPECT_THAT(Mean(picture, 28, 28, 8, 8), NearColor(Vec4(64, 128, 0, 255), 3));
}

TEST_F(Pixels, AHighlightCanShowThroughWhatStandsInFront) {
    const GpuMesh quad(Shapes::Quad());
    const MaterialData wall = Unlit(ShaderNamed("Unlit"), Colors::Gray);
    const MaterialData object = Unlit(ShaderNamed("Unlit"), Colors::Red);
    const ViewInfo view = LookAt({0, 0, -2}, {0, 0, 0}, kSize);
    for (const bool through : {false, true}) {
        SCOPED_TRACE(through);
        // From the camera at z = -2 this object at z = 1 lies behind the wall at z = 0.
        DrawItem hidden = Item(quad, object, glm::translate(Mat4(1), Vec3(0, 0, 1)));
        hidden.highlight = {0, 1, 0, 1};
        hidden.drawThrough = through;
        // The array holds a copy of the hidden item, so its highlight settings must be made before
        // this line.
        const DrawItem items[] = {Item(quad, wall, glm::scale(Mat4(1), Vec3(4))), hidden};
        const Picture picture = Draw(view, items, {}, Plain(), kSize);
        const Vec4 middle = Mean(picture, 28, 28, 8, 8);
        if (through) {
            // The wall is grey with equal channels, so a lead of green over red can come only from
            // the highlight. If the red object itself showed through, red would rise instead.
            EXPECT_GT(middle.y, middle.x + 40) << "a green veil over the wall";
        } else {
            // Without drawThrough the highlight must leave no trace on the wall, not even a slight
            // tint.
            EXPECT_THAT(middle, NearColor(Vec4(128, 128, 128, 255), 2)) << "the wall hides it";
        }
    }
}

}  // namespace
}  // namespace Testing
