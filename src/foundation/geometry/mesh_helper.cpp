/*
 * Builds a flat grid mesh on the CPU: one pass lays out the vertices row by row, a second joins
 * them into triangles, and a third derives the normals from those triangles. ConvertAnchor
 * supplies the shift that puts the chosen anchor at the origin. The later passes rely on the
 * vertex order of the first, so the loops must change together.
 */
#include "foundation/geometry/mesh_helper.h"

#include "engine/core/log.h"

namespace VornTools {

Engine::Vec2 MeshHelper::ConvertAnchor(AnchorPoint anchor, float width, float length) {
    const float w = width / 2;
    const float l = length / 2;
    switch (anchor) {
        case AnchorPoint::TopLeft:
            return {-w, l};
        case AnchorPoint::TopHalf:
            return {0, l};
        case AnchorPoint::TopRight:
            return {w, l};
        case AnchorPoint::RightHalf:
            return {w, 0};
        case AnchorPoint::BottomRight:
            return {w, -l};
        case AnchorPoint::BottomHalf:
            return {0, -l};
        case AnchorPoint::BottomLeft:
            return {-w, -l};
        case AnchorPoint::LeftHalf:
            return {-w, 0};
        default:
            return {0, 0};
    }
}

MeshData MeshHelper::CreatePlaneMesh(float width, float length, int widthSegments, int lengthSegments,
                                     AnchorPoint anchor, bool twoSided, Orientation orientation) {
    // Checked before the casts: a zero would be divided by below, and a negative count would wrap
    // to a huge unsigned one.
    if (widthSegments < 1 || lengthSegments < 1) {
        Engine::Log::Error("[MeshHelper] A plane needs one segment each way, not {} by {}; it has no mesh.",
                           widthSegments, lengthSegments);
        return {};
    }
    const Engine::Vec2 offset = ConvertAnchor(anchor, width, length);
    const auto columns = static_cast<std::uint32_t>(widthSegments);
    const auto rows = static_cast<std::uint32_t>(lengthSegments);

    MeshData mesh;
    for (std::uint32_t r = 0; r <= rows; ++r) {
        for (std::uint32_t c = 0; c <= columns; ++c) {
            // Taking the offset away moves the anchor to 0: with width 4 and TopRight the offset
            // is 2, so x runs from -4 to 0.
            const float x = width / float(columns) * float(c) - width / 2 - offset.x;
            const float d = length / float(rows) * float(r) - length / 2 - offset.y;
            mesh.positions.push_back(orientation == Orientation::Horizontal ? Engine::Vec3(x, 0, d)
                                                                            : Engine::Vec3(x, d, 0));
            mesh.uvs.emplace_back(float(c) / float(columns), float(r) / float(rows));
            mesh.tangents.emplace_back(1, 0, 0, -1);
        }
    }

    std::vector<std::uint32_t> front;
    for (std::uint32_t r = 0; r < rows; ++r) {
        // Each row holds columns + 1 vertices, so a and b are the first indexes of two
        // neighbouring rows.
        const std::uint32_t a = r * (columns + 1);
        const std::uint32_t b = (r + 1) * (columns + 1);
        for (std::uint32_t c = 0; c < columns; ++c) {
            // For a single cell this gives 0, 2, 1 and 2, 3, 1. With positive sizes that order
            // makes the cross product below point to +y when horizontal and to -z when vertical.
            const std::uint32_t pair[] = {a + c, b + c, a + c + 1, b + c, b + c + 1, a + c + 1};
            mesh.triangles.insert(mesh.triangles.end(), std::begin(pair), std::end(pair));
            front.insert(front.end(), std::begin(pair), std::end(pair));
        }
        if (!twoSided) continue;
        for (std::uint32_t c = 0; c < columns; ++c) {
            // The same two triangles with their last two corners swapped, which turns the winding
            // round.
            const std::uint32_t reversed[] = {a + c, a + c + 1, b + c, b + c, a + c + 1, b + c + 1};
            mesh.triangles.insert(mesh.triangles.end(), std::begin(reversed), std::end(reversed));
        }
    }

    // The back faces share the vertices; counting them too would cancel every normal.
    mesh.normals.assign(mesh.positions.size(), Engine::Vec3(0));
    for (std::size_t i = 0; i < front.size(); i += 3) {
        const Engine::Vec3 p0 = mesh.positions[front[i]];
        const Engine::Vec3 face = Engine::Cross(mesh.positions[front[i + 1]] - p0, mesh.positions[front[i + 2]] - p0);
        for (std::size_t k = 0; k < 3; ++k) mesh.normals[front[i + k]] += face;
    }
    // Neighbouring triangles have added up their face vectors at shared vertices, so the sums need
    // scaling back to unit length.
    for (Engine::Vec3& normal : mesh.normals) normal = Engine::Normalized(normal);
    return mesh;
}

}  // namespace VornTools
