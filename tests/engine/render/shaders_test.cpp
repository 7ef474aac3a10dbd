/*
 * Compiles the shaders of the shared library on the GPU, with their keywords and lighting features
 * one at a time, and checks that variants are reused and compile errors reported. Variant does the
 * compiling on demand, and CompiledVariants shows whether a call added a program.
 */
#include "engine/core/error.h"
#include "gpu_fixture.h"

namespace Testing {
namespace {

using namespace Engine;

class ShaderPrograms : public GpuTest {};

TEST_F(ShaderPrograms, EveryShaderCompilesWithEachKeywordAndKeepsItsVariants) {
    for (const std::string& name : Shaders().Names()) {
        SCOPED_TRACE(name);
        const Shader& shader = Shaders().Get(name);
        EXPECT_NO_THROW(shader.Variant(0));
        for (const std::string& keyword : shader.Keywords()) {
            SCOPED_TRACE(keyword);
            EXPECT_NO_THROW(shader.Variant(shader.KeywordBit(keyword)));
        }
        // A lit shader compiles with any of the lighting features left out, and an unlit one ignores them.
        if (shader.IsLit()) {
            EXPECT_NO_THROW(shader.Variant(0, 0));
            // The loop shifts one bit along and stops at the first bit outside All, so it relies
            // on the features filling the lowest bits without a gap.
            for (std::uint32_t feature = 1; feature & LightingFeatures::All; feature <<= 1) {
                SCOPED_TRACE(feature);
                EXPECT_NO_THROW(shader.Variant(0, feature));
                EXPECT_NO_THROW(shader.Variant(0, LightingFeatures::All & ~feature));
            }
        }
        const int compiled = shader.CompiledVariants();
        shader.Variant(0);
        // For a lit shader the loop above has already built this variant, and an unlit one ignores
        // the feature, so the count must not change.
        shader.Variant(0, LightingFeatures::SoftShadows);
        EXPECT_EQ(shader.CompiledVariants(), compiled) << "each variant is compiled once";
    }
    EXPECT_TRUE(Shaders().Get("Standard").IsLit());
    EXPECT_FALSE(Shaders().Get("Unlit").IsLit());
}

TEST_F(ShaderPrograms, ACompilerFaultIsReportedWithItsMessage) {
    ShaderLibrary library;
    // Add accepts this source because its declarations are correct. The fault appears when Variant
    // compiles it.
    const Shader& broken = library.Add("broken.glsl", "//! shader Broken\nvoid main() { undefined(); }\n", {});
    EXPECT_THAT([&] { broken.Variant(0); }, testing::ThrowsMessage<Error>(testing::HasSubstr("Broken")));
    // A failed attempt must not be counted as a compiled variant.
    EXPECT_EQ(broken.CompiledVariants(), 0);
}

}  // namespace
}  // namespace Testing
