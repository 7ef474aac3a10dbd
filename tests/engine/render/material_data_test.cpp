/*
 * Builds materials on named shaders and checks what their stored values lead to: the property a
 * getter returns, the blend state, the draw queue and the keyword mask. The material tests take
 * shaders from the shared library behind Shaders(). The last test makes a library of its own, so
 * its faulty sources are not added to the shared one.
 */
#include <gmock/gmock.h>

#include "engine/core/error.h"
#include "engine/render/material_data.h"

namespace Engine {
namespace {

TEST(MaterialData, ReadsStoredValuesThenTheShadersDefaults) {
    const Shader& standard = Shaders().Get("Standard");
    MaterialData material(&standard);
    EXPECT_EQ(material.GetColor(Properties::Color()), Colors::White);
    EXPECT_EQ(material.GetFloat(PropertyToId("_Glossiness")), 0.5f);
    // A colour that neither the material nor the shader has reads as black instead of raising an
    // error.
    EXPECT_EQ(material.GetColor(PropertyToId("_NoSuchColor")), Colors::Black);
    EXPECT_TRUE(material.HasProperty(PropertyToId("_BumpMap")));
    EXPECT_FALSE(material.HasProperty(PropertyToId("_CrossSection")));

    // A value survives a shader that does not know it.
    material.SetVector(PropertyToId("_CrossSection"), {0, 0, 1, 2});
    material.SetShader(&Shaders().Get("Unlit"));
    material.SetShader(&Shaders().Get("StandardSection"));
    EXPECT_TRUE(material.HasProperty(PropertyToId("_CrossSection")));
    EXPECT_EQ(material.GetVector(PropertyToId("_CrossSection")), Vec4(0, 0, 1, 2));
}

TEST(MaterialData, BlendAndQueueFollowTheFadeTable) {
    struct Case {
        const char* mode;
        float source, destination, zWrite;
        // With -1 the material sets no queue of its own, and the opaque row then expects Geometry.
        int queue;
        BlendState expected;
        int drawnIn;
    };
    const Case cases[] = {
        {"opaque", 1, 0, 1, -1, {BlendFactor::One, BlendFactor::Zero, true}, Queues::Geometry},
        {"cutout", 1, 0, 1, 2450, {BlendFactor::One, BlendFactor::Zero, true}, Queues::AlphaTest},
        {"fade", 5, 10, 0, 3000, {BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha, false}, Queues::Transparent},
        {"transparent", 1, 10, 0, 3000, {BlendFactor::One, BlendFactor::OneMinusSrcAlpha, false}, Queues::Transparent},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.mode);
        MaterialData material(&Shaders().Get("Standard"));
        material.SetFloat(Properties::SrcBlend(), test.source);
        material.SetFloat(Properties::DstBlend(), test.destination);
        material.SetFloat(Properties::ZWrite(), test.zWrite);
        material.SetQueue(test.queue);
        EXPECT_EQ(material.Blend(), test.expected);
        EXPECT_EQ(material.RenderQueue(), test.drawnIn);
        // The expectation comes from the queue and not from the blend factors: a material counts
        // as transparent once its queue lies above LastOpaque.
        EXPECT_EQ(material.IsTransparent(), test.drawnIn > Queues::LastOpaque);
    }
}

TEST(MaterialData, KeywordsChooseVariantsOnlyForWhatTheShaderKnows) {
    const Shader& standard = Shaders().Get("Standard");
    MaterialData material(&standard);
    const std::uint64_t before = material.Version();
    material.EnableKeyword("_ALPHATEST_ON");
    material.EnableKeyword("_NOT_A_KEYWORD");
    // Enabling a keyword twice must not store it twice, so two names remain after three calls.
    material.EnableKeyword("_ALPHATEST_ON");
    EXPECT_GT(material.Version(), before);
    EXPECT_EQ(material.Keywords().size(), 2u);
    // The unknown keyword is kept by name but adds no bit to the mask.
    EXPECT_EQ(material.KeywordMask(), standard.KeywordBit("_ALPHATEST_ON"));
    material.DisableKeyword("_ALPHATEST_ON");
    EXPECT_EQ(material.KeywordMask(), 0u);

    MaterialData copy(&Shaders().Get("Unlit"));
    // The copy takes over the keywords but keeps its own shader.
    copy.CopyPropertiesFrom(material);
    EXPECT_EQ(copy.GetShader()->Name(), "Unlit");
    EXPECT_TRUE(copy.IsKeywordEnabled("_NOT_A_KEYWORD"));
}

TEST(ShaderLibrary, RefusesFaultyDeclarationsAndNamesTheShadersThereAre) {
    ShaderLibrary library;
    // A new library already holds the built-in shaders, so the message can list their names.
    EXPECT_THAT([&] { library.Get("Standrad"); }, testing::ThrowsMessage<Error>(testing::HasSubstr("HdPipeline/Lit")));
    // The faulty property stands in the second line of the source, and the message has to give
    // that position.
    EXPECT_THAT([&] { library.Add("bad.glsl", "//! shader Bad\n//! property _X colour\n", {}); },
                testing::ThrowsMessage<Error>(testing::HasSubstr("bad.glsl, line 2")));
    EXPECT_THAT([&] { library.Add("bad.glsl", "//! shader Bad\n#include \"missing.glsl\"\n", {}); },
                testing::ThrowsMessage<Error>(testing::HasSubstr("missing.glsl")));
}

}  // namespace
}  // namespace Engine
