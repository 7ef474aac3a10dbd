// Light that can be wrong without a failure: where shadows fall, what a lightmap gives, what a section removes.

#include "engine/render/gpu_texture.h"
#include "gpu_fixture.h"

namespace Testing {
namespace {

using namespace Engine;

constexpr IVec2 kSize{96, 96};

class Lighting : public GpuTest {
protected:
    // Zero glossiness keeps sharp highlights out, so brightness follows the light that falls on
    // the surface more than the angle of view.
    MaterialData Standard(Color color) {
        MaterialData material(&ShaderNamed("Standard"));
        material.SetColor(Properties::Color(), color);
        material.SetFloat(PropertyToId("_Glossiness"), 0);
        return material;
    }
};

float Brightness(Vec4 color) {
    return (color.x + color.y + color.z) / 3;
}

// Compares two patches of floor that mirror each other about the middle: columns 28 to 35 become
// 95 - 35 = 60 to 95 - 28 = 67. Without a shadow they match. The cube is 1 high and the sun stands
// at 45 degrees, so the shadow reaches from x = -0.5 to x = -1.5.
TEST_F(Lighting, TheSunCastsShadowsAwayFromItselfAtQualitiesThatHaveThem) {
    const GpuMesh plane(Shapes::Plane()), cube(Shapes::Cube());
    const MaterialData white = Standard(Colors::White);
    const DrawItem items[] = {Item(plane, white), Item(cube, white, glm::translate(Mat4(1), Vec3(0, 0.5f, 0)))};
    // From the upper right (+x), so the shadow lies on the left of the cube, along -x.
    const LightInfo sun{.kind = LightKind::Directional,
                        .direction = Normalized(Vec3(-1, -1, 0)),
                        .intensity = 1.5f,
                        .shadows = ShadowKind::Soft};
    Environment environment = Plain();
    environment.ambient = Color{0.2f, 0.2f, 0.2f};
    const ViewInfo view = LookAt({0, 6, -4}, {0, 0, 0}, kSize);

    struct Case {
        int quality;
        bool shadowed;
    };
    for (const Case test : {Case{3, true}, Case{1, true}, Case{0, false}}) {
        SCOPED_TRACE(test.quality);
        Renderer().SetQualityLevel(test.quality);
        const Picture picture = Draw(view, items, {&sun, 1}, environment, kSize);
        Keep(picture, fmt::format("sun_shadow_quality_{}", test.quality));
        const float left = Brightness(Mean(picture, 28, 40, 8, 6));
        const float right = Brightness(Mean(picture, 60, 40, 8, 6));
        if (test.shadowed) {
            // Ambient light keeps the shadow from being black, so the check is a ratio: with 100
            // on the right, the left must stay below 60.
            EXPECT_LT(left, right * 0.6f) << "left " << left << ", right " << right;
        } else {
            EXPECT_NEAR(left, right, 6);
        }
    }
}

// Draws the same scene with the spot's shadow off and on and compares one patch of floor. The
// second pair gives the sun a shadow as well, to show that one light's shadow does not displace
// the other's.
TEST_F(Lighting, ASpotLightCastsShadowsOfItsOwnBesideTheSun) {
    const GpuMesh plane(Shapes::Plane()), cube(Shapes::Cube());
    const MaterialData white = Standard(Colors::White);
    const DrawItem items[] = {Item(plane, white), Item(cube, white, glm::translate(Mat4(1), Vec3(0, 0.5f, 0)))};
    Environment environment = Plain();
    environment.ambient = Color{0.2f, 0.2f, 0.2f};
    const ViewInfo view = LookAt({0, 6, -4}, {0, 0, 0}, kSize);
    Renderer().SetQualityLevel(3);
    // Up and to the right (+x), shining down at the cube: its shadow lies on the left.
    auto floorLeftOfTheCube = [&](ShadowKind spotShadows, ShadowKind sunShadows, const char* name) {
        // The spot points from (2.5, 2.5, 0) straight at the origin. Its ray over the cube's upper
        // left edge at (-0.5, 1) falls 1 for every 2 to the left and meets the floor at x = -2.5,
        // well past the measured patch at about x = -0.9.
        const LightInfo lights[] = {{.kind = LightKind::Directional,
                                     .direction = Normalized(Vec3(0, -1, 1)),
                                     .intensity = 0.3f,
                                     .shadows = sunShadows},
                                    {.kind = LightKind::Spot,
                                     .position = {2.5f, 2.5f, 0},
                                     .direction = Normalized(Vec3(-1, -1, 0)),
                                     .intensity = 20,
                                     .range = 12,
                                     .spotAngle = 100,
                                     .shadows = spotShadows}};
        const Picture picture = Draw(view, items, lights, environment, kSize);
        Keep(picture, name);
        return Brightness(Mean(picture, 28, 40, 8, 6));
    };
    struct Case {
        ShadowKind sun;
        const char* lit;
        const char* shadowed;
    };
    for (const Case test : {Case{ShadowKind::None, "spot_lit", "spot_shadow"},
                            Case{ShadowKind::Soft, "spot_lit_with_sun", "spot_shadow_with_sun"}}) {
        const float lit = floorLeftOfTheCube(ShadowKind::None, test.sun, test.lit);
        const float shadowed = floorLeftOfTheCube(ShadowKind::Hard, test.sun, test.shadowed);
        EXPECT_LT(shadowed, lit * 0.7f) << test.shadowed << ": shadowed " << shadowed << ", lit " << lit;
    }
}

// The two positions test different faces of the cube of directions around the light. From (2.5,
// 1.5, 0) to the floor at (-0.9, 0, 0) the way is (-3.4, -1.5, 0), largest in x, so a side face is
// read; from (0.8, 3, 0) it is (-1.7, -3, 0), largest in y, so the bottom one is.
TEST_F(Lighting, APointLightCastsShadowsAllRoundItself) {
    const GpuMesh plane(Shapes::Plane()), cube(Shapes::Cube());
    const MaterialData white = Standard(Colors::White);
    const DrawItem items[] = {Item(plane, white), Item(cube, white, glm::translate(Mat4(1), Vec3(0, 0.5f, 0)))};
    Environment environment = Plain();
    environment.ambient = Color{0.2f, 0.2f, 0.2f};
    const ViewInfo view = LookAt({0, 6, -4}, {0, 0, 0}, kSize);
    Renderer().SetQualityLevel(3);
    struct Case {
        Vec3 light;
        const char* name;
    };
    // Beside the cube, the floor behind it is seen through the cube's side face; high above, through its bottom.
    for (const Case& test : {Case{{2.5f, 1.5f, 0}, "point_shadow_side"}, Case{{0.8f, 3, 0}, "point_shadow_below"}}) {
        auto floorLeftOfTheCube = [&](ShadowKind shadows, std::string_view name) {
            const LightInfo lamp{
                .kind = LightKind::Point, .position = test.light, .intensity = 25, .range = 12, .shadows = shadows};
            const Picture picture = Draw(view, items, {&lamp, 1}, environment, kSize);
            Keep(picture, name);
            return Brightness(Mean(picture, 28, 40, 8, 6));
        };
        // The reference differs from the shadowed draw in nothing but the shadow kind, so distance
        // and angle cancel out.
        const float lit = floorLeftOfTheCube(ShadowKind::None, std::string(test.name) + "_lit");
        const float shadowed = floorLeftOfTheCube(ShadowKind::Soft, test.name);
        EXPECT_LT(shadowed, lit * 0.7f) << test.name << ": shadowed " << shadowed << ", lit " << lit;
    }
}

// Counts the half-lit pixels of one scene under each kind of shadow. Faces of the cube may fall in
// the counted range too, but they do so in both pictures, so the difference is what tells.
TEST_F(Lighting, SoftShadowsHaveAWiderEdgeThanHardOnes) {
    const GpuMesh plane(Shapes::Plane()), cube(Shapes::Cube());
    const MaterialData white = Standard(Colors::White);
    const DrawItem items[] = {Item(plane, white), Item(cube, white, glm::translate(Mat4(1), Vec3(0, 1.5f, 0)))};
    const ViewInfo view = LookAt({0, 8, -0.01f}, {0, 0, 0}, kSize);
    Environment environment = Plain();
    environment.ambient = Color{0.2f, 0.2f, 0.2f};
    const auto graySteps = [&](ShadowKind kind) {
        const LightInfo sun{.direction = Normalized(Vec3(-0.3f, -1, 0.1f)), .shadows = kind};
        const Picture picture = Draw(view, items, {&sun, 1}, environment, kSize);
        Keep(picture, kind == ShadowKind::Soft ? "soft_edge" : "hard_edge");
        // Pixels of the floor that are neither fully lit nor fully shadowed.
        const float lit = Brightness(Mean(picture, 2, 2, 4, 4));
        int between = 0;
        for (const Pixel pixel : picture.Pixels()) {
            const float value = (pixel.r + pixel.g + pixel.b) / 3.0f;
            // With a lit floor of 200, values between 90 and 180 count as edge.
            if (value > 0.45f * lit && value < 0.9f * lit) ++between;
        }
        return between;
    };
    // The lambda draws when it is called, so the level set here holds for both pictures.
    Renderer().SetQualityLevel(5);
    EXPECT_GT(graySteps(ShadowKind::Soft), graySteps(ShadowKind::Hard) + 10);
}

// A lightmap of two pixels, red then green, shows which part of it a surface reads. The first two
// numbers of the scale and offset multiply the coordinates and the last two are added: in the
// second case u becomes u * 0.5 + 0.5, from 0.5 to 1, the green half.
TEST_F(Lighting, LightmapsLightWhatNamesThemAndABadIndexMeansNone) {
    const GpuMesh quad(Shapes::Quad());
    const MaterialData white = Standard(Colors::White);
    Picture halves(2, 1);
    halves.At(0, 0) = {255, 0, 0, 255};
    halves.At(1, 0) = {0, 255, 0, 255};
    Environment environment = Plain();
    // Point filtering keeps red and green from blending at their border, and clamping keeps u = 1
    // from wrapping round to red.
    environment.lightmaps = {
        {.color = GpuTexture::FromPicture(halves, false, GpuTexture::Format::Rgba8,
                                          {.wrap = TextureWrap::Clamp, .filter = TextureFilter::Point})}};
    const ViewInfo view = LookAt({0, 0, -2}, {0, 0, 0}, kSize);
    struct Case {
        int index;
        Vec4 scaleOffset;
        Vec4 expected;
    };
    // Two indices miss the list of one: 1 is just past its end and -1 lies before it. Were either
    // clamped to map 0, the full scale would show both halves, about (128, 128, 0), not black.
    const Case cases[] = {
        {0, {0.5f, 1, 0, 0}, {255, 0, 0, 255}},     // the left half of the lightmap
        {0, {0.5f, 1, 0.5f, 0}, {0, 255, 0, 255}},  // the right half
        {1, {1, 1, 0, 0}, {0, 0, 0, 255}},          // no such lightmap: ambient light, which is black here
        {-1, {1, 1, 0, 0}, {0, 0, 0, 255}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.index);
        DrawItem item = Item(quad, white, glm::scale(Mat4(1), Vec3(3)));
        item.lightmapIndex = test.index;
        item.lightmapScaleOffset = test.scaleOffset;
        const Picture picture = Draw(view, {&item, 1}, {}, environment, kSize);
        EXPECT_THAT(Mean(picture, 40, 40, 16, 16), NearColor(test.expected, 3));
    }
}

// Measures baked light as a share of the plain lightmap's brightness, then the sun under a shadow
// mask. Maps and masks are single pixels, so the whole quad has one answer and the middle of the
// picture is enough.
TEST_F(Lighting, DirectionMapsTurnBakedLightBySideAndShadowMasksKeepTheSunOffWhatTheyShade) {
    const GpuMesh quad(Shapes::Quad());
    const MaterialData white = Standard(Colors::White);
    const auto texture = [](Pixel pixel) {
        return GpuTexture::FromPicture(Picture(1, 1, Channels::Rgba, pixel), false, GpuTexture::Format::Rgba8,
                                       {.wrap = TextureWrap::Clamp, .filter = TextureFilter::Point});
    };
    // The quad faces the camera, along -z.
    const ViewInfo view = LookAt({0, 0, -2}, {0, 0, 0}, kSize);
    DrawItem item = Item(quad, white, glm::scale(Mat4(1), Vec3(3)));
    item.lightmapIndex = 0;
    const auto brightness = [&](const Environment& environment, std::span<const LightInfo> lights) {
        return Brightness(Mean(Draw(view, {&item, 1}, lights, environment, kSize), 40, 40, 16, 16));
    };

    Environment environment = Plain();
    environment.lightmaps = {{.color = texture({255, 255, 255, 255})}};
    const float plain = brightness(environment, {});
    // The shares below are taken of this value and would mean little if it were dark.
    ASSERT_GT(plain, 240);
    struct Case {
        const char* what;
        bool directional;
        Pixel direction;
        float low, high;  ///< Of the plain lightmap's brightness.
    };
    // Direction channels hold -1 to 1 as 0 to 255, so 128 is about zero. {128, 128, 0} points
    // along -z, the way the quad faces, and keeps full brightness; {128, 128, 255} points the
    // other way and leaves almost none. With plain at 250, the shares 0.97 to 1.03 mean 242.5 to
    // 257.5.
    const Case cases[] = {
        {"from the side the surface faces", true, {128, 128, 0, 255}, 0.97f, 1.03f},
        {"from behind it", true, {128, 128, 255, 255}, 0, 0.05f},
        {"from across it", true, {255, 128, 128, 255}, 0.5f, 0.9f},
        {"from all round, whatever the side", true, {128, 128, 128, 128}, 0.97f, 1.03f},
        {"not read outside directional mode", false, {128, 128, 255, 255}, 0.97f, 1.03f},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // The last case repeats the direction that gave darkness, now with the mode off, so the
        // map must be ignored although it is attached.
        environment.directionalLightmaps = test.directional;
        environment.lightmaps[0].direction = texture(test.direction);
        const float seen = brightness(environment, {});
        EXPECT_GE(seen, test.low * plain);
        EXPECT_LE(seen, test.high * plain);
    }

    // Only the sun, which shines on the quad; its mask in red.
    environment = Plain();
    // A fresh environment drops the direction map of the cases above. The black lightmap adds no
    // light of its own, but the mask needs an entry to belong to.
    environment.lightmaps = {{.color = texture({0, 0, 0, 255})}};
    const LightInfo sun{.direction = {0, 0, 1}};
    const float open = brightness(environment, {&sun, 1});
    ASSERT_GT(open, 100);
    // Red alone is dark here and alone bright in the next mask, so reading another channel for the
    // sun would swap the two results.
    environment.lightmaps[0].shadowMask = texture({0, 255, 255, 255});
    EXPECT_LT(brightness(environment, {&sun, 1}), 3) << "in the mask's shadow";
    environment.lightmaps[0].shadowMask = texture({255, 0, 0, 255});
    EXPECT_NEAR(brightness(environment, {&sun, 1}), open, 2) << "where the mask is lit";
    // The lamp stands between the camera and the quad, and the next mask is dark in all three
    // colours, so what light arrives has not been masked.
    const LightInfo lamp{.kind = LightKind::Point, .position = {0, 0, -1}, .range = 5};
    environment.lightmaps[0].shadowMask = texture({0, 0, 0, 255});
    EXPECT_GT(brightness(environment, {&lamp, 1}), 20) << "a lamp has no mask";
}

// The section vector holds the normal (1, 0, 0) followed by 0, which cuts the sphere through its
// centre. The front view shows which half is left, the side view the colour of the inside.
TEST_F(Lighting, ASectionPlaneCutsAwayWhatLiesAheadOfIt) {
    const GpuMesh sphere(Shapes::Sphere());
    MaterialData cut(&ShaderNamed("StandardSection"));
    cut.SetColor(Properties::Color(), {0.8f, 0.8f, 0.8f});
    cut.SetColor(PropertyToId("_SectionColor"), Colors::Red);
    // Everything at x > 0 goes.
    cut.SetVector(PropertyToId("_CrossSection"), {1, 0, 0, 0});
    const LightInfo sun{.direction = Normalized(Vec3(0.2f, -0.5f, 1))};
    Environment environment = Plain();
    environment.ambient = Color{0.3f, 0.3f, 0.3f};
    const DrawItem item = Item(sphere, cut, glm::scale(Mat4(1), Vec3(2)));

    const Picture front = Draw(LookAt({0, 0, -4}, {0, 0, 0}, kSize), {&item, 1}, {&sun, 1}, environment, kSize);
    Keep(front, "section_front");
    EXPECT_GT(Brightness(Mean(front, 30, 44, 8, 8)), 60) << "the left half stays";
    // The patch lies at about x = 0.4, well inside the sphere's radius of 1, so an uncut sphere
    // would be seen there. A tolerance of 0 asks for the bare background.
    EXPECT_THAT(Mean(front, 58, 44, 8, 8), NearColor(Vec4(0, 0, 0, 255), 0)) << "the right half is gone";

    // From the cut side, the inside shows in the section colour.
    const Picture side = Draw(LookAt({4, 0, -1}, {0, 0, 0}, kSize), {&item, 1}, {&sun, 1}, environment, kSize);
    Keep(side, "section_side");
    const Vec4 inside = Mean(side, 44, 44, 8, 8);
    // The body is an even grey, so strong red with little green points to the section colour.
    EXPECT_GT(inside.x, 150);
    EXPECT_LT(inside.y, 60);
}

// The background is clear and the unit quad covers just the middle of the picture, so alpha would
// fall short of 255 wherever the quad or the sky failed to write it.
TEST_F(Lighting, OpaqueSurfacesAndTheSkyWriteFullAlpha) {
    const GpuMesh quad(Shapes::Quad());
    const MaterialData white = Standard(Colors::White);
    const DrawItem item = Item(quad, white);
    Environment environment = Plain();
    environment.sky.enabled = true;
    ViewInfo view = LookAt({0, 0, -2}, {0, 0, 0}, kSize, Colors::Clear);
    view.clear = ClearFlags::Sky;
    const Picture picture = Draw(view, {&item, 1}, {}, environment, kSize);
    Keep(picture, "sky_alpha");
    for (const Pixel pixel : picture.Pixels()) ASSERT_EQ(pixel.a, 255);
    // The sky is lighter above than towards the horizon's ground.
    EXPECT_GT(Mean(picture, 0, 88, 96, 8).z, Mean(picture, 0, 0, 96, 8).z);
}

// At rest the programs that a movement will draw with are made ahead, wherever the view turns; a moving view then
// compiles nothing, and samples its textures without anisotropy, which a software rasteriser pays for in taps.
TEST_F(Lighting, AMovementFindsItsProgramsMadeAndSamplesWithoutAnisotropy) {
    Renderer().SetQualityLevel(3);
    // Earlier tests share this renderer and may have compiled the same programs, which would lower
    // the count made below.
    Shaders().ReleasePrograms();
    const GpuMesh plane(Shapes::Plane()), cube(Shapes::Cube());
    const MaterialData white = Standard(Colors::White);
    // The cross section gives this material a program of its own, although both items use the same
    // shader.
    MaterialData cut = Standard(Colors::Red);
    cut.SetVector(PropertyToId("_CrossSection"), Vec4(1, 0, 0, 0.2f));
    // The cube stands behind the first view, so only a view turned round draws it.
    const DrawItem items[] = {Item(plane, white), Item(cube, cut, glm::translate(Mat4(1), Vec3(0, 0.5f, -9)))};
    const LightInfo lights[] = {
        {.kind = LightKind::Directional, .direction = Normalized(Vec3(-1, -1, 0)), .shadows = ShadowKind::Soft},
        {.kind = LightKind::Spot, .position = {0, 3, 0}, .direction = {0, -1, 0}, .range = 6, .spotAngle = 60,
         .shadows = ShadowKind::Soft}};
    const Environment environment = Plain();
    int made = 0;
    // With a limit of 1, a call that makes a program returns 1, so the loop counts them one at a
    // time until nothing is left. The bound of 20 ends it if the calls never return 0.
    for (int call = 0; call < 20 && Renderer().PreparePrograms(items, lights, environment, 1) == 1; ++call) ++made;
    EXPECT_EQ(made, 4) << "two surfaces, each drawn in full and while moving";
    EXPECT_EQ(Renderer().PreparePrograms(items, lights, environment, 1), 0);

    const Shader& standard = ShaderNamed("Standard");
    // Taken after the preparation and before the first draw, so a variant compiled while drawing
    // shows up as a difference at the end.
    const int compiled = standard.CompiledVariants();
    for (const bool moving : {false, true}) {
        for (const Vec3& target : {Vec3(0, 0, 0), Vec3(0, 0, -9)}) {
            // Reduced shadows stand for a moving view here. With the two targets this makes four
            // draws, which show both the plane and the cube in either mode.
            Renderer().SetReducedShadows(moving);
            Draw(LookAt({0, 6, -4}, target, kSize), items, lights, environment, kSize);
            EXPECT_EQ(GpuTexture::AnisotropyLimit(), moving ? 1 : Renderer().Quality().anisotropy);
        }
    }
    // SetUp restores the quality level but not this mode, and later tests share the renderer.
    Renderer().SetReducedShadows(false);
    EXPECT_EQ(standard.CompiledVariants(), compiled) << "nothing was left to compile while drawing";
}

}  // namespace
}  // namespace Testing

namespace Testing {
namespace {

using namespace Engine;

class Scene : public GpuTest {};

// Puts a pane of glass before a red cube and judges by colour what shows through. The metal sphere
// and the column appear in the kept picture, but no check reads them.
TEST_F(Scene, GlassShowsWhatIsBehindItAndReflectsTheSky) {
    const GpuMesh plane(Shapes::Plane()), cube(Shapes::Cube()), sphere(Shapes::Sphere()), quad(Shapes::Quad()),
        cylinder(Shapes::Cylinder());
    MaterialData floor(&ShaderNamed("Standard")), red(&ShaderNamed("Standard")), metal(&ShaderNamed("Standard")),
        glass(&ShaderNamed("Standard")), column(&ShaderNamed("Standard"));
    floor.SetColor(Properties::Color(), {0.75f, 0.73f, 0.7f});
    red.SetColor(Properties::Color(), {0.8f, 0.15f, 0.1f});
    metal.SetColor(Properties::Color(), {0.9f, 0.9f, 0.92f});
    metal.SetFloat(PropertyToId("_Metallic"), 1);
    metal.SetFloat(PropertyToId("_Glossiness"), 0.9f);
    column.SetColor(Properties::Color(), {0.35f, 0.5f, 0.7f});
    glass.SetColor(Properties::Color(), {0.6f, 0.8f, 0.85f, 0.25f});
    glass.SetFloat(PropertyToId("_Glossiness"), 0.95f);
    glass.SetFloat(PropertyToId("_SrcBlend"), 1);
    glass.SetFloat(PropertyToId("_DstBlend"), 10);
    glass.SetFloat(PropertyToId("_ZWrite"), 0);
    glass.EnableKeyword("_ALPHAPREMULTIPLY_ON");
    // The pane has to be drawn after the opaque items behind it, or there would be nothing yet to
    // blend with.
    glass.SetQueue(Queues::Transparent);

    const DrawItem items[] = {
        Item(plane, floor, glm::scale(Mat4(1), Vec3(2))),
        Item(cube, red, glm::translate(Mat4(1), Vec3(0, 0.75f, 2)) * glm::scale(Mat4(1), Vec3(1.5f))),
        Item(sphere, metal, glm::translate(Mat4(1), Vec3(-2.2f, 0.6f, 1)) * glm::scale(Mat4(1), Vec3(1.2f))),
        Item(cylinder, column, glm::translate(Mat4(1), Vec3(2.4f, 1, 2.5f)) * glm::scale(Mat4(1), Vec3(0.6f, 1, 0.6f))),
        // A pane before the red cube.
        Item(quad, glass, glm::translate(Mat4(1), Vec3(0, 1, 0.6f)) * glm::scale(Mat4(1), Vec3(2.5f, 2, 1))),
    };
    const LightInfo sun{.direction = Normalized(Vec3(0.5f, -0.8f, 0.6f)),
                        .color = {1, 0.96f, 0.9f},
                        .intensity = 2.2f,
                        .shadows = ShadowKind::Soft};
    // The default environment and not Plain, since this test needs the sky.
    Environment environment;
    ViewInfo view = LookAt({0.5f, 2.2f, -4.5f}, {0, 0.8f, 1.5f}, {640, 360});
    view.clear = ClearFlags::Sky;
    Renderer().SetQualityLevel(4);
    const Picture picture = Draw(view, items, {&sun, 1}, environment, {640, 360}, 4);
    Keep(picture, "scene");

    // The cube is seen through the pane, redder than the pane's own tint.
    const Vec4 throughGlass = Mean(picture, 330, 170, 20, 20);
    // The pane's tint is (0.6, 0.8, 0.85), with more blue than red, so a lead of 30 for red has to
    // come from the cube.
    EXPECT_GT(throughGlass.x, throughGlass.z + 30);
    // The sky is above the horizon and bluer than it.
    EXPECT_GT(Mean(picture, 0, 340, 640, 20).z, Mean(picture, 0, 340, 640, 20).x);
}

}  // namespace
}  // namespace Testing

namespace Testing {
namespace {

using namespace Engine;

class Surfaces : public GpuTest {};

// Looks down on the floor and compares the middle with a patch to the right. The view spans about
// 3.6 units to each side, so columns 52 to 55 lie about 2.5 units out.
TEST_F(Surfaces, PointAndSpotLightsFadeWithDistanceAndLeaveTheOutsideOfTheirCone) {
    const GpuMesh plane(Shapes::Plane());
    MaterialData white(&ShaderNamed("Standard"));
    white.SetFloat(PropertyToId("_Glossiness"), 0);
    const DrawItem floor = Item(plane, white);
    const ViewInfo view = LookAt({0, 10, -0.01f}, {0, 0, 0}, {64, 64});
    const auto brightness = [](Vec4 c) { return (c.x + c.y + c.z) / 3; };

    const LightInfo point{.kind = LightKind::Point, .position = {0, 1, 0}, .intensity = 3, .range = 6};
    const Picture lit = Draw(view, {&floor, 1}, {&point, 1}, Plain(), {64, 64});
    Keep(lit, "point_light");
    EXPECT_GT(brightness(Mean(lit, 30, 30, 4, 4)), brightness(Mean(lit, 50, 30, 4, 4)) + 30);

    // A narrow cone pointing straight down lights the middle only.
    const LightInfo spot{.kind = LightKind::Spot,
                         .position = {0, 3, 0},
                         .direction = {0, -1, 0},
                         .intensity = 8,
                         .range = 10,
                         .spotAngle = 30};
    const Picture cone = Draw(view, {&floor, 1}, {&spot, 1}, Plain(), {64, 64});
    Keep(cone, "spot_light");
    EXPECT_GT(brightness(Mean(cone, 30, 30, 4, 4)), 40);
    // From a height of 3, a cone 30 degrees across lights a circle of radius 0.8, and even 30
    // degrees to each side would reach 1.7, short of the patch at 2.5.
    EXPECT_LT(brightness(Mean(cone, 52, 30, 4, 4)), 3);
}

// Each draw is shaded only by the lights that can reach it; the others must change none of its pixels, and the rest
// must light it as before, wherever they stand in the frame's list.
TEST_F(Surfaces, LightsThatCannotReachADrawChangeNoneOfItsPixels) {
    const GpuMesh plane(Shapes::Plane());
    MaterialData white(&ShaderNamed("Standard"));
    white.SetFloat(PropertyToId("_Glossiness"), 0);
    const DrawItem floor = Item(plane, white);
    const ViewInfo view = LookAt({0, 10, -0.01f}, {0, 0, 0}, {64, 64});
    const auto draw = [&](std::initializer_list<LightInfo> lights) {
        const std::vector<LightInfo> list(lights);
        return Draw(view, {&floor, 1}, list, Plain(), {64, 64});
    };
    // Compares pixel by pixel with no tolerance, so even a change of 1 in one channel counts.
    const auto same = [](const Picture& a, const Picture& b) { return std::ranges::equal(a.Pixels(), b.Pixels()); };

    // Near the floor's edge: its range ends short of the floor's middle but reaches the floor.
    const LightInfo edge{.kind = LightKind::Point, .position = {3, 0.5f, 0}, .intensity = 3, .range = 2.5f};
    // This one reaches from x = 35 to x = 45, and the spot below stays within 4 of z = 30, both
    // far from the floor in view.
    const LightInfo far{.kind = LightKind::Point, .position = {40, 1, 0}, .intensity = 3, .range = 5};
    const LightInfo farSpot{
        .kind = LightKind::Spot, .position = {0, 1, 30}, .direction = {0, -1, 0}, .intensity = 8, .range = 4};
    const Picture dark = draw({}), lit = draw({edge});
    // Without this, the equalities below could hold for an edge light that does nothing at all.
    EXPECT_GT(Mean(lit, 0, 0, 64, 64).x, Mean(dark, 0, 0, 64, 64).x + 5);
    EXPECT_TRUE(same(draw({far, farSpot}), dark));
    // The light that reaches the floor comes last here and in the middle next, so picking lights
    // by a wrong place in the list would change the picture.
    EXPECT_TRUE(same(draw({far, farSpot, edge}), lit));
    EXPECT_TRUE(same(draw({far, edge, farSpot}), lit));
}

// Draws one sphere twice, with a blue body and with the outline material, which must show at the
// rim and leave the middle blue. The body's colour is set under another property name than in the
// other tests, so the check of the middle also covers reading that name.
TEST_F(Surfaces, OutlinesRimTheirObjectAndOtherPipelinesReadTheirOwnNames) {
    const GpuMesh sphere(Shapes::Sphere());
    MaterialData body(&ShaderNamed("HdPipeline/Unlit"));
    body.SetColor(PropertyToId("_UnlitColor"), Colors::Blue);
    MaterialData rim(&ShaderNamed("Outline"));
    rim.SetColor(PropertyToId("_OutlineColor"), Colors::Yellow);
    rim.SetFloat(PropertyToId("_OutlineWidth"), 0.1f);
    const DrawItem items[] = {Item(sphere, body), Item(sphere, rim)};
    const Picture picture = Draw(LookAt({0, 0, -3}, {0, 0, 0}, {64, 64}), items, {}, Plain(), {64, 64});
    Keep(picture, "outline");
    EXPECT_THAT(Mean(picture, 30, 30, 4, 4), NearColor(Vec4(0, 0, 255, 255), 2)) << "the body in its own colour";
    // Just outside the body's edge, about 10 pixels from the middle at this distance.
    int rimPixels = 0;
    // Walks one row from the middle to the right edge. Each comparison adds 0 or 1, so the sum
    // counts yellow pixels: strong red and green with little blue.
    for (int x = 32; x < 64; ++x) {
        const Pixel p = picture.At(x, 32);
        rimPixels += p.r > 200 && p.g > 200 && p.b < 60;
    }
    EXPECT_GE(rimPixels, 1);
}

}  // namespace
}  // namespace Testing
