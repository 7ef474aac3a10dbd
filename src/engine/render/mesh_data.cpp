/*
 * Derives normals, tangents and bounds for triangle meshes, checks and joins them, and builds the
 * basic shapes. Clockwise winding ties the parts together: the normals are computed from it, the
 * shapes emit it and Append restores it after mirroring. Tangents are worked out from normals and
 * uv0, so those must be filled first; the shapes do so and then call Finish. The Recalculate
 * methods use indices without a range check, so data from elsewhere should pass Validate before
 * them.
 */
#include "engine/render/mesh_data.h"

#include <numbers>

#include "engine/core/error.h"

namespace Engine {

SubMesh MeshData::SubMeshAt(int index) const {
    // With no sub-meshes stored, index 0 is out of range too and gives the single run that
    // SubMeshCount reports.
    if (index < 0 || index >= static_cast<int>(subMeshes.size()))
        return {0, static_cast<std::uint32_t>(indices.size())};
    return subMeshes[static_cast<std::size_t>(index)];
}

void MeshData::RecalculateNormals() {
    normals.assign(positions.size(), Vec3(0));
    // Written as corner + 2 < size, the test drops an incomplete last triangle and does not wrap
    // below zero for an empty list.
    for (std::size_t corner = 0; corner + 2 < indices.size(); corner += 3) {
        const std::uint32_t i[3] = {indices[corner], indices[corner + 1], indices[corner + 2]};
        const Vec3 p[3] = {positions[i[0]], positions[i[1]], positions[i[2]]};
        // Clockwise corners seen from the front: Cross(b - a, c - a) points to the front.
        const Vec3 face = Cross(p[1] - p[0], p[2] - p[0]);
        if (LengthSquared(face) == 0) continue;
        const Vec3 unit = Normalized(face);
        // Weighting by angle makes the result independent of how a flat face is split: a square's
        // corner gets 90 degrees from one triangle, or 45 + 45 from two.
        for (int k = 0; k < 3; ++k) {
            const Vec3 e1 = Normalized(p[(k + 1) % 3] - p[k]);
            const Vec3 e2 = Normalized(p[(k + 2) % 3] - p[k]);
            // Rounding can push the dot product slightly past 1, where acos would return NaN.
            const float angle = std::acos(std::clamp(Dot(e1, e2), -1.0f, 1.0f));
            normals[i[k]] += unit * angle;
        }
    }
    for (Vec3& normal : normals) {
        normal = Normalized(normal);
        // A vertex that no triangle uses, or whose faces cancel out, has no direction of its own.
        if (normal == Vec3(0)) normal = Axes::Up;
    }
}

void MeshData::RecalculateTangents() {
    // Old tangents are dropped rather than left beside attributes they no longer match.
    if (normals.size() != positions.size() || uv0.size() != positions.size()) {
        tangents.clear();
        return;
    }
    std::vector<Vec3> tangent(positions.size(), Vec3(0)), bitangent(positions.size(), Vec3(0));
    for (std::size_t corner = 0; corner + 2 < indices.size(); corner += 3) {
        const std::uint32_t a = indices[corner], b = indices[corner + 1], c = indices[corner + 2];
        const Vec3 e1 = positions[b] - positions[a], e2 = positions[c] - positions[a];
        const Vec2 d1 = uv0[b] - uv0[a], d2 = uv0[c] - uv0[a];
        // Solves for the directions in which u and v grow across the triangle. For the first
        // triangle of Quad, d1 = (0, 1) and d2 = (1, 1), so the determinant is -1; with e1 = (0,
        // 1, 0) and e2 = (1, 1, 0) this gives t = (1, 0, 0) and s = (0, 1, 0). A determinant near
        // zero means the uvs span no area, and the division would blow up.
        const float determinant = d1.x * d2.y - d2.x * d1.y;
        if (std::abs(determinant) < 1e-12f) continue;
        const float r = 1.0f / determinant;
        const Vec3 t = (e1 * d2.y - e2 * d1.y) * r;
        const Vec3 s = (e2 * d1.x - e1 * d2.x) * r;
        for (std::uint32_t v : {a, b, c}) {
            tangent[v] += t;
            bitangent[v] += s;
        }
    }
    tangents.resize(positions.size());
    for (std::size_t v = 0; v < positions.size(); ++v) {
        const Vec3 n = normals[v];
        // Removes the part along the normal, so that the tangent lies in the surface even where
        // smoothing has tilted the normal.
        Vec3 t = Normalized(tangent[v] - n * Dot(n, tangent[v]));
        // With no usable uv direction, any perpendicular will do. Right replaces Up for a nearly
        // vertical normal, because the cross product of parallel vectors is zero.
        if (t == Vec3(0)) t = Normalized(Cross(std::abs(n.y) < 0.99f ? Axes::Up : Axes::Right, n));
        // The shaders take the bitangent as Cross(n, t) * w.
        const float w = Dot(Cross(n, t), bitangent[v]) < 0 ? -1.0f : 1.0f;
        tangents[v] = Vec4(t, w);
    }
}

void MeshData::RecalculateBounds() {
    bounds = Bounds::Around(positions);
}

void MeshData::Validate() const {
    const std::size_t count = positions.size();
    const auto check = [count](std::size_t size, const char* name) {
        if (size != 0 && size != count)
            throw Error("A mesh has {} positions but {} {}; give as many, or none.", count, size, name);
    };
    check(normals.size(), "normals");
    check(tangents.size(), "tangents");
    check(uv0.size(), "first texture coordinates");
    check(uv1.size(), "second texture coordinates");
    check(colors.size(), "colours");
    if (indices.size() % 3 != 0)
        throw Error("A mesh has {} indices, which is no whole number of triangles.", indices.size());
    for (std::size_t at = 0; at < indices.size(); ++at) {
        if (indices[at] >= count)
            throw Error("Index {} of a mesh is {}, past its {} positions.", at, indices[at], count);
    }
    for (std::size_t sub = 0; sub < subMeshes.size(); ++sub) {
        const SubMesh& run = subMeshes[sub];
        // Added in 64 bits, because a 32-bit sum could wrap round and pass: 4294967295 + 2 would
        // come out as 1.
        if (std::uint64_t{run.start} + run.count > indices.size())
            throw Error("Sub-mesh {} runs to index {}, past the {} indices.", sub, run.start + run.count,
                        indices.size());
    }
}

void MeshData::Append(const MeshData& other, const Mat4& transform, bool merge) {
    const auto base = static_cast<std::uint32_t>(positions.size());
    const std::size_t before = positions.size(), added = other.positions.size();
    // The inverse transpose keeps normals perpendicular under uneven scale: with x doubled, a
    // normal along (1, 1, 0) turns to (0.5, 1, 0) before it is normalized.
    const Mat3 normalMatrix = glm::transpose(glm::inverse(Mat3(transform)));
    // An attribute that either side has is kept, with defaults where it was missing.
    const auto widen = [&](auto& mine, const auto& theirs, auto fallback, auto convert) {
        // Uses the vertex count from before the append, as positions have already grown by then.
        // Joining 4 vertices without colours to 3 with them gives 4 whites, then the 3 colours.
        if (mine.empty() && theirs.empty()) return;
        mine.resize(before, fallback);
        for (std::size_t v = 0; v < added; ++v) mine.push_back(theirs.empty() ? fallback : convert(theirs[v]));
    };
    for (const Vec3& p : other.positions) positions.push_back(Vec3(transform * Vec4(p, 1)));
    widen(normals, other.normals, Axes::Up, [&](Vec3 n) { return Normalized(normalMatrix * n); });
    widen(tangents, other.tangents, Vec4(1, 0, 0, 1),
          [&](Vec4 t) { return Vec4(Normalized(Mat3(transform) * Vec3(t)), t.w); });
    widen(uv0, other.uv0, Vec2(0), [](Vec2 uv) { return uv; });
    widen(uv1, other.uv1, Vec2(0), [](Vec2 uv) { return uv; });
    widen(colors, other.colors, Colors::White, [](Color c) { return c; });

    // The implied run of all indices must be written down before a second one joins it. Adding 3
    // indices to 6 gives {0, 6} and {6, 3}, or {0, 9} with merge; without this step the first 6
    // would belong to no run.
    if (subMeshes.empty() && !indices.empty()) subMeshes.push_back({0, static_cast<std::uint32_t>(indices.size())});
    const auto startOfNew = static_cast<std::uint32_t>(indices.size());
    // A mirroring transform turns the triangles' backs to the front; swapping two corners turns them back.
    const bool mirrored = glm::determinant(Mat3(transform)) < 0;
    for (std::size_t corner = 0; corner + 2 < other.indices.size(); corner += 3) {
        indices.push_back(base + other.indices[corner]);
        indices.push_back(base + other.indices[corner + (mirrored ? 2 : 1)]);
        indices.push_back(base + other.indices[corner + (mirrored ? 1 : 2)]);
    }
    const auto count = static_cast<std::uint32_t>(indices.size()) - startOfNew;
    // Growing the last run is right only if it ended at the old end of the indices. The other
    // mesh's own sub-meshes are not kept apart in either case.
    if (merge && !subMeshes.empty()) {
        subMeshes.back().count += count;
    } else {
        subMeshes.push_back({startOfNew, count});
    }
    RecalculateBounds();
}

namespace Shapes {
namespace {

/// Adds a quad whose corners run clockwise as seen from its front: bottom left, top left, top right, bottom right.
void AddFace(MeshData& mesh, Vec3 bottomLeft, Vec3 up, Vec3 right) {
    // The lengths of up and right set the size of the face, and their cross product sets its
    // front. Each call adds four vertices of its own, so adjoining faces keep hard edges.
    const auto base = static_cast<std::uint32_t>(mesh.positions.size());
    const Vec3 normal = Normalized(Cross(up, right));
    const Vec3 corners[4] = {bottomLeft, bottomLeft + up, bottomLeft + up + right, bottomLeft + right};
    const Vec2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int k = 0; k < 4; ++k) {
        mesh.positions.push_back(corners[k]);
        mesh.normals.push_back(normal);
        mesh.uv0.push_back(uvs[k]);
    }
    for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) mesh.indices.push_back(base + k);
}

void Finish(MeshData& mesh) {
    mesh.uv1 = mesh.uv0;
    mesh.RecalculateTangents();
    mesh.RecalculateBounds();
}

}  // namespace

MeshData Cube() {
    MeshData mesh;
    const float h = 0.5f;
    AddFace(mesh, {-h, -h, -h}, {0, 1, 0}, {1, 0, 0});  // front, facing -z
    AddFace(mesh, {h, -h, h}, {0, 1, 0}, {-1, 0, 0});   // back, facing +z
    AddFace(mesh, {h, -h, -h}, {0, 1, 0}, {0, 0, 1});   // right, facing +x
    AddFace(mesh, {-h, -h, h}, {0, 1, 0}, {0, 0, -1});  // left, facing -x
    AddFace(mesh, {-h, h, -h}, {0, 0, 1}, {1, 0, 0});   // top, facing +y
    AddFace(mesh, {-h, -h, h}, {0, 0, -1}, {1, 0, 0});  // bottom, facing -y
    Finish(mesh);
    return mesh;
}

MeshData Quad() {
    MeshData mesh;
    AddFace(mesh, {-0.5f, -0.5f, 0}, {0, 1, 0}, {1, 0, 0});
    Finish(mesh);
    return mesh;
}

MeshData Plane() {
    MeshData mesh;
    const int cells = 10;
    for (int z = 0; z <= cells; ++z) {
        for (int x = 0; x <= cells; ++x) {
            mesh.positions.push_back({x - 5.0f, 0, z - 5.0f});
            mesh.normals.push_back(Axes::Up);
            mesh.uv0.push_back({x / 10.0f, z / 10.0f});
        }
    }
    for (int z = 0; z < cells; ++z) {
        for (int x = 0; x < cells; ++x) {
            // Rows hold 11 vertices, one more than the cells. For x = 2 and z = 1 the first
            // triangle is 13, 24, 25.
            const auto at = [&](int dx, int dz) { return static_cast<std::uint32_t>((z + dz) * (cells + 1) + x + dx); };
            // Seen from above, +z is up the picture: bottom left, top left, top right is clockwise.
            for (std::uint32_t v : {at(0, 0), at(0, 1), at(1, 1), at(0, 0), at(1, 1), at(1, 0)})
                mesh.indices.push_back(v);
        }
    }
    Finish(mesh);
    return mesh;
}

MeshData Sphere(int segments, int rings) {
    MeshData mesh;
    segments = std::max(3, segments);
    rings = std::max(2, rings);
    for (int ring = 0; ring <= rings; ++ring) {
        const float v = static_cast<float>(ring) / rings;
        const float polar = v * std::numbers::pi_v<float>;
        // The last column repeats the positions of the first but has u = 1 instead of 0; sharing
        // them would squeeze the whole texture backwards into the last segment. Each pole likewise
        // has one vertex per column, each with its own u.
        for (int segment = 0; segment <= segments; ++segment) {
            const float u = static_cast<float>(segment) / segments;
            const float azimuth = u * 2 * std::numbers::pi_v<float>;
            // From the south pole up; u grows to the right when the sphere is seen from outside, starting at -z.
            const Vec3 direction{std::sin(polar) * std::sin(azimuth), -std::cos(polar),
                                 -std::sin(polar) * std::cos(azimuth)};
            mesh.positions.push_back(direction * 0.5f);
            mesh.normals.push_back(direction);
            mesh.uv0.push_back({u, v});
        }
    }
    for (int ring = 0; ring < rings; ++ring) {
        for (int segment = 0; segment < segments; ++segment) {
            const auto at = [&](int r, int s) { return static_cast<std::uint32_t>(r * (segments + 1) + s); };
            for (std::uint32_t v : {at(ring, segment), at(ring + 1, segment), at(ring + 1, segment + 1),
                                    at(ring, segment), at(ring + 1, segment + 1), at(ring, segment + 1)})
                mesh.indices.push_back(v);
        }
    }
    Finish(mesh);
    return mesh;
}

MeshData Cylinder(int segments) {
    MeshData mesh;
    segments = std::max(3, segments);
    const float radius = 0.5f;
    for (int side = 0; side <= segments; ++side) {
        const float u = static_cast<float>(side) / segments;
        const float angle = u * 2 * std::numbers::pi_v<float>;
        const Vec3 out{std::sin(angle), 0, -std::cos(angle)};
        for (int end = 0; end < 2; ++end) {
            mesh.positions.push_back(out * radius + Vec3(0, end ? 1.0f : -1.0f, 0));
            mesh.normals.push_back(out);
            mesh.uv0.push_back({u, static_cast<float>(end)});
        }
    }
    for (int side = 0; side < segments; ++side) {
        // Each side adds a bottom and then a top vertex, so b is bottom, b + 1 top, and b + 2 and
        // b + 3 the same for the next side.
        const auto b = static_cast<std::uint32_t>(side * 2);
        for (std::uint32_t v : {b, b + 1, b + 3, b, b + 3, b + 2}) mesh.indices.push_back(v);
    }
    for (int end = 0; end < 2; ++end) {
        const float y = end ? 1.0f : -1.0f;
        const Vec3 normal{0, y, 0};
        // Caps need their own rim vertices, since their normals point along y and not outwards.
        const auto centre = static_cast<std::uint32_t>(mesh.positions.size());
        mesh.positions.push_back({0, y, 0});
        mesh.normals.push_back(normal);
        mesh.uv0.push_back({0.5f, 0.5f});
        for (int side = 0; side <= segments; ++side) {
            const float angle = static_cast<float>(side) / segments * 2 * std::numbers::pi_v<float>;
            const Vec3 out{std::sin(angle), 0, -std::cos(angle)};
            // The normal serves as the offset to the cap as well, which works only because the
            // half height is 1.
            mesh.positions.push_back(out * radius + normal);
            mesh.normals.push_back(normal);
            mesh.uv0.push_back({0.5f + out.x * 0.5f, 0.5f + out.z * 0.5f});
        }
        for (int side = 0; side < segments; ++side) {
            const auto a = centre + 1 + static_cast<std::uint32_t>(side);
            // The rim runs clockwise seen from below and anticlockwise from above, so the top cap
            // swaps its last two corners. The repeated rim vertex keeps a + 1 valid on the last
            // side.
            if (end) {
                for (std::uint32_t v : {centre, a + 1, a}) mesh.indices.push_back(v);
            } else {
                for (std::uint32_t v : {centre, a, a + 1}) mesh.indices.push_back(v);
            }
        }
    }
    Finish(mesh);
    return mesh;
}

}  // namespace Shapes
}  // namespace Engine
