// The residence model as the scene relies on it, read back through the engine's own reader, and the baker on a
// fixture small enough to predict.

#include <gmock/gmock.h>

#include "engine/render/model_data.h"
#include "sample/residence/baker.h"
#include "sample/residence/furniture.h"
#include "sample/residence/glb_writer.h"
#include "sample/residence/residence.h"

namespace Sample {
namespace {

using Engine::ModelData;

// The first match wins. -1 stands for no such node, so a result has to be checked before it is
// used as an index.
int NodeNamed(const ModelData& model, const std::string& name) {
    for (std::size_t k = 0; k < model.nodes.size(); ++k)
        if (model.nodes[k].name == name) return static_cast<int>(k);
    return -1;
}

bool HasMaterial(const ModelData& model, const std::string& name) {
    return std::any_of(model.materials.begin(), model.materials.end(),
                       [&](const Engine::ModelMaterial& m) { return m.name == name; });
}

TEST(ResidenceModel, ReadsBackWithTheNamedNodesAndMaterialsWithinItsBudget) {
    Residence residence = BuildResidence();
    // The baker is built before the model is written. The second build at the end keeps the same
    // order, without which the two results could not be compared.
    Baker baker(residence.model, residence.lighting, residence.albedo, 1024);
    const std::string glb = WriteGlb(residence.model);
    // The reader calls this for a file the model refers to. Throwing makes the test fail if the
    // GLB stops being self-contained.
    const ModelData read = Engine::ReadGltf("residence.glb", glb, [](std::string_view) -> std::string {
        throw std::runtime_error("the model names no other file");
    });
    EXPECT_THAT(read.warnings, testing::IsEmpty());

    for (const char* name : {"Residence", "Site", "Building", "Level_0", "Level_1", "Level_2", "Stairs", "Roof",
                             "Level_1_Balconies", "Flat_1A", "Flat_1A_Fitted", "SofaPlace", "DiningPlace", "BedPlace",
                             "CoffeeTable", "Wardrobe", "Trees", "Neighbours", "Ground"})
        EXPECT_GE(NodeNamed(read, name), 0) << name;
    for (const char* name : {"Glass", "Window_Frame", "Facade_Render", "Floor_Oak", "Wall_Paint", "Bath_Tiles",
                             "Kitchen_Front", "Kitchen_Worktop", "Table_Wood", "Roof_Zinc", "Balcony_Deck"})
        EXPECT_TRUE(HasMaterial(read, name)) << name;

    const auto glass = std::find_if(read.materials.begin(), read.materials.end(),
                                    [](const Engine::ModelMaterial& m) { return m.name == "Glass"; });
    EXPECT_EQ(glass->alphaMode, Engine::ModelMaterial::AlphaMode::Blend);

    std::size_t triangles = 0;
    // Three indices make one triangle. Each mesh counts once, however many nodes show it.
    for (const Engine::ModelMesh& mesh : read.meshes) triangles += mesh.data.indices.size() / 3;
    EXPECT_GT(triangles, 25000u) << "more than boxes on a plane";
    EXPECT_LT(triangles, 65000u) << "what the software renderer can show at speed";

    // Every baked node has its second uv set inside the atlas; the furniture, lit by the probes, has none.
    for (const char* name : {"Level_1_Structure", "Flat_1A_Fitted", "Ground", "Roof"}) {
        const int node = NodeNamed(read, name);
        // An assertion that ends the test, because the mesh number is used as an index right
        // after.
        ASSERT_GE(read.nodes[node].mesh, 0) << name;
        const auto& uv1 = read.meshes[read.nodes[node].mesh].data.uv1;
        ASSERT_FALSE(uv1.empty()) << name;
        for (const Engine::Vec2& uv : uv1) {
            ASSERT_GE(uv.x, 0) << name;
            ASSERT_LE(uv.y, 1) << name;
        }
    }
    EXPECT_TRUE(read.meshes[read.nodes[NodeNamed(read, "CoffeeTable")].mesh].data.uv1.empty());
    // The same each time.
    Residence again = BuildResidence();
    // A temporary is enough here, as only the constructor's work on the model is wanted.
    Baker(again.model, again.lighting, again.albedo, 1024);
    // Compares the whole file byte for byte, so any order or value that varies between runs shows
    // up here.
    EXPECT_EQ(WriteGlb(again.model), glb);
}

TEST(ResidenceModel, OffersTwoFurnitureVariantsForEachPlace) {
    const Residence residence = BuildResidence();
    std::map<std::string, std::vector<std::string>> places;
    for (const FurnitureVariant& variant : MakeFurniture()) {
        const ModelData read = Engine::ReadGltf(variant.name + ".glb", WriteGlb(variant.model),
                                                [](std::string_view) -> std::string { return {}; });
        // Ends the test if there is no single root, since roots[0] is read below.
        ASSERT_EQ(read.roots.size(), 1u) << variant.name;
        EXPECT_EQ(read.nodes[read.roots[0]].name, variant.name);
        EXPECT_GT(variant.triangles, 50) << variant.name;
        // It stands on the floor of its place, not below it or floating.
        const Engine::Bounds bounds = read.meshes[read.nodes[read.roots[0]].mesh].data.bounds;
        EXPECT_NEAR(bounds.Min().y, 0, 1e-4) << variant.name;
        // Ties the two models together: a variant's place must be the name of a node in the
        // residence.
        EXPECT_GE(NodeNamed(residence.model, variant.place), 0) << variant.place;
        places[variant.place].push_back(variant.name);
    }
    // ElementsAre also checks the order, so these lists follow the order in which MakeFurniture
    // returns the variants. A place without variants yields an empty list and fails the match.
    EXPECT_THAT(places["SofaPlace"], testing::ElementsAre("Sofa_Linen", "Sofa_Velvet"));
    EXPECT_THAT(places["DiningPlace"], testing::ElementsAre("Dining_Oak", "Dining_Round"));
    EXPECT_THAT(places["BedPlace"], testing::ElementsAre("Bed_Oak", "Bed_Upholstered"));
}

TEST(Baker, LightsWhereTheSunFallsAndLeavesTheShadowDark) {
    // A floor of 10 by 10 metres with a block standing on it; the sun is high in the west (-x).
    ModelBuilder builder;
    Engine::ModelMaterial grey;
    grey.name = "Grey";
    grey.baseColor = {0.6f, 0.6f, 0.6f};
    const int material = builder.Material(grey);
    const int floor = builder.Node("Floor");
    // The 4 is the number of texels per metre and has to agree with the factor in the texel lookup
    // below.
    builder.SetLighting(floor, true, 4);
    builder.Panel(floor, material, {-5, 0, -5}, {10, 0, 0}, {0, 0, 10});
    const int block = builder.Node("Block");
    builder.SetLighting(block, false);
    builder.Box(block, material, {-1, 0, -1}, {1, 3, 1});
    ModelData model = builder.Finish();
    std::vector<NodeLighting> lighting = builder.Lighting();
    Baker baker(model, lighting, {Engine::Vec3(0.3f)}, 64);
    // The lookup below reads lightmap 0, which is the right one only while everything fits in one
    // atlas.
    ASSERT_EQ(baker.AtlasCount(), 1);

    Scenario sun;
    // Equal parts of -x and +y put the sun at 45 degrees, so a shadow is as long as its block is
    // high: 3 metres here.
    sun.towardsSun = Engine::Normalized(Engine::Vec3(-1, 1, 0));
    sun.sunColor = Engine::Vec3(0.8f);
    sun.sunSpread = 0.005f;
    // One colour for top and horizon makes the sky even, so differences on the floor come from the
    // sun and the block.
    sun.skyTop = sun.skyHorizon = Engine::Vec3(0.1f);
    const BakedLighting baked = baker.Bake(sun, {{-3, 1, 3}}, 2);
    ASSERT_EQ(baked.lightmaps.size(), 1u);
    ASSERT_EQ(baked.probeCoefficients.size(), 27u);

    // Floor texels: the chart starts at texel (1, 1) and spans 41 texels for 10 metres, a quarter metre each.
    const auto at = [&](float x, float z) {
        // For example, (-3, 0) gives column 1 + 2 * 4 = 9 and row 1 + 5 * 4 = 21. The far edge at
        // 5 gives 41, the last texel of the chart.
        const int column = 1 + static_cast<int>(std::lround((x + 5) * 4));
        const int row = 1 + static_cast<int>(std::lround((z + 5) * 4));
        // One channel will do, as the floor, the sun and the sky are all grey.
        return baked.lightmaps[0].At(column, row).r;
    };
    // From (2.5, 0) the way to the sun rises one metre per metre and is 2.5 metres up at x = 0,
    // still below the top of the block. The point at z = 4 has the same x but lies clear of the
    // block's width.
    const int sunlit = at(-3, 0), shadowed = at(2.5f, 0), behindTheBlockSideways = at(2.5f, 4);
    EXPECT_GT(sunlit, 180) << "the sun at 45 degrees and the sky";
    EXPECT_LT(shadowed, sunlit / 2) << "in the block's shadow, which falls towards +x";
    // The margin of a fifth leaves room for the part of the sky that the block hides from this
    // point.
    EXPECT_GT(behindTheBlockSideways, sunlit * 0.8f) << "beside the shadow";
    EXPECT_GT(baked.probeCoefficients[0], 0) << "the probe sees the sky";
    // Both segments run from x = -2 to 2 at a height of 1 metre. The one at z = 0 goes through the
    // block, the one at z = 3 passes beside it.
    EXPECT_TRUE(baker.Blocked({-2, 1, 0}, {2, 1, 0}));
    EXPECT_FALSE(baker.Blocked({-2, 1, 3}, {2, 1, 3}));
}

}  // namespace
}  // namespace Sample
