#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/maths/vectors.h"

namespace VornTools {

/// The arrays of a triangle mesh, as the renderer takes them.
struct MeshData {
    std::vector<Engine::Vec3> positions;
    std::vector<Engine::Vec2> uvs;
    std::vector<Engine::Vec4> tangents;
    std::vector<Engine::Vec3> normals;
    std::vector<std::uint32_t> triangles;  ///< Three indexes a triangle.
};

/// Builds subdivided planes.
class MeshHelper {
public:
    enum class AnchorPoint {
        TopLeft = 0,
        TopHalf = 1,
        TopRight = 2,
        RightHalf = 3,
        BottomRight = 4,
        BottomHalf = 5,
        BottomLeft = 6,
        LeftHalf = 7,
        Center = 8,
    };
    enum class Orientation { Horizontal = 0, Vertical = 1 };

    /// Where the anchor lies from the plane's centre, in the plane's own axes.
    static Engine::Vec2 ConvertAnchor(AnchorPoint anchor, float width, float length);

    /// A plane of width by length with its anchor at the origin, in x and z or, upright, in x and y. A two-sided plane
    /// has each triangle twice, once facing each way; its normals are those of the front.
    static MeshData CreatePlaneMesh(float width, float length, int widthSegments = 10, int lengthSegments = 10,
                                    AnchorPoint anchor = AnchorPoint::Center, bool twoSided = false,
                                    Orientation orientation = Orientation::Horizontal);
};

}  // namespace VornTools
