/*
 * Checks the built-in shapes and the mesh operations by geometry instead of by lists of expected
 * vertices. The cross product of two triangle edges gives the front, and the sign of its dot
 * product with a known outward direction shows whether the triangle is wound correctly. The tests
 * of operations start from a fresh quad or cube, change it and look at the result.
 */
#include <gmock/gmock.h>

#include "engine/core/error.h"
#include "engine/render/mesh_data.h"

namespace Engine {
namespace {

/// Every triangle's front, by its clockwise corners, faces away from the centre, and agrees with its normals.
void ExpectOutwardFronts(const MeshData& mesh, std::string_view name) {
    // A failed ASSERT leaves this function but not the calling test, so the next shape is still
    // checked, and the trace tells which shape failed.
    SCOPED_TRACE(name);
    // The loop below indexes positions and normals without checks, so the mesh must have valid
    // indices and matching sizes first.
    ASSERT_NO_THROW(mesh.Validate());
    ASSERT_EQ(mesh.normals.size(), mesh.positions.size());
    ASSERT_EQ(mesh.tangents.size(), mesh.positions.size());
    for (std::size_t corner = 0; corner < mesh.indices.size(); corner += 3) {
        const Vec3 a = mesh.positions[mesh.indices[corner]], b = mesh.positions[mesh.indices[corner + 1]],
                   c = mesh.positions[mesh.indices[corner + 2]];
        // In left-handed space, corners that run clockwise for the viewer give a cross product
        // that points towards the viewer.
        const Vec3 front = Cross(b - a, c - a);
        // A triangle with two corners at the same point has no area and no direction, and its dot
        // product of 0 would fail the checks below.
        if (Length(front) < 1e-6f) continue;  // the poles of a sphere
        // The middle of the triangle serves as the outward direction, which works because these
        // shapes are centred on the origin.
        ASSERT_GT(Dot(front, (a + b + c) / 3.0f), 0) << "triangle " << corner / 3 << " faces inwards";
        ASSERT_GT(Dot(front, mesh.normals[mesh.indices[corner]]), 0) << "triangle " << corner / 3;
    }
}

TEST(Shapes, FaceOutwardsWithTheSizesTheyPromise) {
    ExpectOutwardFronts(Shapes::Cube(), "cube");
    ExpectOutwardFronts(Shapes::Sphere(), "sphere");
    ExpectOutwardFronts(Shapes::Cylinder(), "cylinder");
    EXPECT_EQ(Shapes::Cube().bounds.size, Vec3(1));
    EXPECT_TRUE(NearlyEqual(Shapes::Sphere().bounds.size, Vec3(1), 1e-4f));
    EXPECT_TRUE(NearlyEqual(Shapes::Cylinder().bounds.size, Vec3(1, 2, 1), 1e-4f));

    // The quad is seen from -z, with uv (0, 0) at the bottom left and u growing to the right.
    const MeshData quad = Shapes::Quad();
    // A flat shape has no inside to face away from, so the plane is checked by the sign of y
    // instead.
    const MeshData plane = Shapes::Plane();
    for (std::size_t corner = 0; corner < plane.indices.size(); corner += 3) {
        const Vec3 a = plane.positions[plane.indices[corner]], b = plane.positions[plane.indices[corner + 1]],
                   c = plane.positions[plane.indices[corner + 2]];
        ASSERT_GT(Cross(b - a, c - a).y, 0) << "the plane faces up";
    }
    for (const Vec3& normal : quad.normals) EXPECT_EQ(normal, Vec3(0, 0, -1));
    // The corner at (-0.5, -0.5) must have uv (0, 0), and the one at (0.5, 0.5) must have uv (1,
    // 1).
    for (std::size_t v = 0; v < quad.positions.size(); ++v)
        EXPECT_EQ(quad.uv0[v], Vec2(quad.positions[v]) + Vec2(0.5f));
}

TEST(MeshData, RecalculatedNormalsAndTangentsFollowTheTriangles) {
    MeshData cube = Shapes::Cube();
    // This has to be a copy, because the mesh's own normals are cleared next so that old values
    // cannot pass for new ones.
    const auto authored = cube.normals;
    cube.normals.clear();
    cube.RecalculateNormals();
    for (std::size_t v = 0; v < authored.size(); ++v) EXPECT_TRUE(NearlyEqual(cube.normals[v], authored[v]));
    // Tangents point along u and are at right angles to the normals.
    for (std::size_t v = 0; v < cube.positions.size(); ++v) {
        EXPECT_NEAR(Dot(Vec3(cube.tangents[v]), cube.normals[v]), 0, 1e-5f);
        // The fourth component holds just a sign, which gives the direction of the bitangent.
        EXPECT_EQ(std::abs(cube.tangents[v].w), 1);
    }
    const MeshData quad = Shapes::Quad();
    EXPECT_TRUE(NearlyEqual(Vec3(quad.tangents[0]), Vec3(1, 0, 0)));
}

TEST(MeshData, FaultsAreNamed) {
    struct Case {
        const char* fault;
        std::function<void(MeshData&)> spoil;
    };
    // The cube has 36 indices. Removing one leaves 35, which is not a multiple of 3, and a
    // sub-mesh of 10 indices from 30 on would end at 40.
    const Case cases[] = {
        {"normals", [](MeshData& m) { m.normals.pop_back(); }},
        {"past its", [](MeshData& m) { m.indices[4] = 999; }},
        {"whole number of triangles", [](MeshData& m) { m.indices.pop_back(); }},
        {"Sub-mesh 0", [](MeshData& m) { m.subMeshes = {{30, 10}}; }},
    };
    for (const Case& test : cases) {
        // A fresh cube for each case keeps one fault from hiding another.
        MeshData mesh = Shapes::Cube();
        test.spoil(mesh);
        try {
            mesh.Validate();
            ADD_FAILURE() << test.fault << " passed";
        } catch (const Error& failure) {
            EXPECT_THAT(failure.what(), testing::HasSubstr(test.fault));
        }
    }
}

TEST(MeshData, AppendingMakesSubMeshesAndKeepsMirroredPartsFacingOut) {
    MeshData combined = Shapes::Quad();
    // The scale applies first, so the cube is mirrored about its own centre and then moved to x =
    // 5. Mirroring reverses the winding, so Append has to swap corners to keep the fronts outside.
    combined.Append(Shapes::Cube(), glm::translate(Mat4(1), Vec3(5, 0, 0)) * glm::scale(Mat4(1), Vec3(-1, 1, 1)));
    ASSERT_EQ(combined.SubMeshCount(), 2);
    EXPECT_EQ(combined.SubMeshAt(0).count, 6u);
    EXPECT_EQ(combined.SubMeshAt(1).count, 36u);
    // The bounds must grow with the appended part: 5 plus half the cube's width gives 5.5.
    EXPECT_TRUE(NearlyEqual(combined.bounds.Max(), Vec3(5.5f, 0.5f, 0.5f)));
    // The mirrored cube's triangles still face away from its own centre.
    for (std::uint32_t corner = combined.SubMeshAt(1).start; corner < combined.indices.size(); corner += 3) {
        const Vec3 a = combined.positions[combined.indices[corner]],
                   b = combined.positions[combined.indices[corner + 1]],
                   c = combined.positions[combined.indices[corner + 2]];
        // Subtracting (5, 0, 0) makes the direction relative to the moved cube's centre.
        ASSERT_GT(Dot(Cross(b - a, c - a), (a + b + c) / 3.0f - Vec3(5, 0, 0)), 0);
    }
}

}  // namespace
}  // namespace Engine
