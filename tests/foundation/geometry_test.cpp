/*
 * Compares generated plane meshes, rectangle sizes, a timing report and shader property names with
 * exact expected values. The tests share no state: they call static helpers and check what comes
 * back, apart from the timer, which runs on a clock moved forward by hand so that its report can
 * be compared as a whole text. Bad segment counts are expected to produce a log line and an empty
 * mesh, not an exception.
 */
#include <gmock/gmock.h>

#include "engine/core/log.h"
#include "engine/text/culture.h"
#include "foundation/geometry/mesh_helper.h"
#include "foundation/geometry/rect_helpers.h"
#include "foundation/helpers/perf_timer.h"
#include "foundation/markers/shader_key_remap.h"

namespace VornTools {
namespace {

using Engine::Vec3;
using testing::ElementsAre;

TEST(MeshHelper, AnchorsAPlaneAtTheOrigin) {
    const MeshData plane = MeshHelper::CreatePlaneMesh(2, 2, 1, 1, MeshHelper::AnchorPoint::TopLeft);
    // Vertices run along x first, then row by row towards higher z. The third one lies on the
    // origin, so with this anchor the plane stretches towards positive x and negative z.
    EXPECT_THAT(plane.positions, ElementsAre(Vec3(0, 0, -2), Vec3(2, 0, -2), Vec3(0, 0, 0), Vec3(2, 0, 0)));
    // The corner order 0, 2, 1 makes the cross product of the edges point to positive y, which
    // agrees with the normals checked below.
    EXPECT_THAT(plane.triangles, ElementsAre(0, 2, 1, 2, 3, 1));
    EXPECT_THAT(plane.uvs, ElementsAre(Engine::Vec2(0, 0), Engine::Vec2(1, 0), Engine::Vec2(0, 1), Engine::Vec2(1, 1)));
    EXPECT_EQ(plane.tangents[3], Engine::Vec4(1, 0, 0, -1));
    for (const Vec3& normal : plane.normals) EXPECT_EQ(normal, Vec3(0, 1, 0));
}

TEST(MeshHelper, APlaneWithoutSegmentsIsReportedAndHasNoMesh) {
    const Engine::Log::Capture log(Engine::Log::Capture::Printing::Stops);
    // One pair has a zero count and the other a negative one. Each call logs one line, hence the
    // two lines expected at the end.
    for (const auto [across, along] : {std::pair{0, 3}, {3, -1}}) {
        const MeshData plane = MeshHelper::CreatePlaneMesh(2, 2, across, along);
        EXPECT_TRUE(plane.positions.empty()) << across << " " << along;
        EXPECT_TRUE(plane.triangles.empty());
    }
    EXPECT_EQ(log.Lines().size(), 2U);
}

TEST(MeshHelper, ATwoSidedPlaneKeepsTheNormalsOfItsFront) {
    const MeshData plane = MeshHelper::CreatePlaneMesh(4, 2, 4, 2, MeshHelper::AnchorPoint::Center, true,
                                                       MeshHelper::Orientation::Vertical);
    // Four by two segments need 5 * 3 vertices. The second side adds none, so both sides share the
    // front's normals.
    EXPECT_EQ(plane.positions.size(), 15u);
    // Eight cells, each with two triangles of three indices for each of the two sides: 8 * 12 =
    // 96.
    EXPECT_EQ(plane.triangles.size(), 4u * 2 * 12);
    EXPECT_EQ(plane.positions.front(), Vec3(-2, -1, 0));
    EXPECT_EQ(plane.positions.back(), Vec3(2, 1, 0));
    for (const Vec3& normal : plane.normals) EXPECT_EQ(normal, Vec3(0, 0, -1));
}

TEST(MeshHelper, ConvertsAnchorsToOffsets) {
    using enum MeshHelper::AnchorPoint;
    EXPECT_EQ(MeshHelper::ConvertAnchor(BottomRight, 4, 2), Engine::Vec2(2, -1));
    EXPECT_EQ(MeshHelper::ConvertAnchor(LeftHalf, 4, 2), Engine::Vec2(-2, 0));
    // A value outside the enumeration gives no offset.
    EXPECT_EQ(MeshHelper::ConvertAnchor(static_cast<MeshHelper::AnchorPoint>(42), 4, 2), Engine::Vec2(0, 0));
}

TEST(RectHelpers, FitInsideOrCover) {
    // Fitting takes the smaller of the two ratios, 100/200, and so halves both sides. Filling
    // takes the larger, 100/100, and leaves the size as it was.
    EXPECT_EQ(RectHelpers::GetFitSize(Engine::Vec2(200, 100), Engine::Vec2(100, 100)), Engine::Vec2(100, 50));
    EXPECT_EQ(RectHelpers::GetFillSize(Engine::Vec2(200, 100), Engine::Vec2(100, 100)), Engine::Vec2(200, 100));
    const Engine::Rect fitted = RectHelpers::GetFitSize(Engine::Rect{0, 0, 200, 100}, Engine::Rect{10, 10, 100, 100});
    // The fitted rectangle is centred in its target: 10 + 100 / 2 = 60 on both axes.
    EXPECT_EQ(fitted.Center(), Engine::Vec2(60, 60));
    EXPECT_EQ(fitted.Size(), Engine::Vec2(100, 50));
}

TEST(PerfTimer, ReportsEachMarkWithItsShare) {
    // The report writes numbers in the current culture, so the decimal point has to be fixed
    // first.
    const Engine::CultureOverride english("en-US");
    auto clock = std::make_shared<Engine::ManualClock>(std::chrono::system_clock::time_point());
    PerfTimer timer(clock);
    timer.Start("load");
    clock->Advance(0.25);
    timer.Mark("read");
    clock->Advance(0.75);
    timer.Mark("parse");
    timer.Stop();
    // The value after the double colon is the time since the previous mark, and the percentage is
    // its share of the total: 0.75 of 1 is 75%.
    EXPECT_EQ(timer.GetReport(),
              "####### PerfTimer : load (1) #######\n"
              "# 0.25 - read ## 0.25 :: 0.25 (25.0000%)\n"
              "# 1 - parse ## 1 :: 0.75 (75.0000%)\n"
              "##### End PerfTime 1 #######");
}

TEST(ShaderKeyRemap, TranslatesKnownNamesOnly) {
    EXPECT_EQ(HdPipelineShaderKeyRemap::RemapStd2HdPipeline("_Color", "HdPipeline/Unlit"), "_UnlitColor");
    EXPECT_EQ(HdPipelineShaderKeyRemap::RemapStd2HdPipeline("_MainTex", "HdPipeline/Lit"), "_BaseColorMap");
    // With a shader that has no mapping, the name comes back unchanged.
    EXPECT_EQ(HdPipelineShaderKeyRemap::RemapStd2HdPipeline("_Color", "Standard"), "_Color");
    for (const auto& remap :
         {&HdPipelineShaderKeyRemap::RemapStd2HdPipelineLit, &HdPipelineShaderKeyRemap::RemapStd2HdPipelineUnlit}) {
        EXPECT_EQ(remap("_Glossiness"), "_Glossiness");
    }
}

}  // namespace
}  // namespace VornTools
