/*
 * Computes probe positions for two layouts, a box grid and stacked triangular lattices, and keeps
 * the result in each component's `positions`. In both, OnFieldsChanged first corrects the fields
 * and then generates from them, so on that path the generators work on corrected values. The
 * lattice class chooses between a filled cylinder and concentric rings by comparing its inner
 * radius with kMinInnerRadius, and both of its generators read triangle measures that Generate
 * refreshes beforehand.
 */
#include "scene/lighting/light_probe_grids.h"

#include <cmath>

#include "engine/core/maths/rotation.h"

namespace Morvane {

void LightProbesBoxGrid::Describe(Engine::TypeBuilder<LightProbesBoxGrid>& type) {
    // Counts are written as a vector, [3, 1, 1], and kept whole.
    type.Field("m_Size", &LightProbesBoxGrid::m_Size)
        .Property(
            "m_nb", [](const LightProbesBoxGrid& grid) { return Engine::Vec3(grid.m_nb); },
            [](LightProbesBoxGrid& grid, Engine::Vec3 counts) {
                // Conversion to integers drops the fraction, so rounding first turns 2.6 into
                // three probes rather than two.
                grid.m_nb = Engine::IVec3(glm::round(counts));
                grid.OnFieldsChanged();
            });
}

void LightProbesBoxGrid::Validate() {
    m_Size = glm::abs(m_Size);
    m_nb = glm::abs(m_nb);
}

void LightProbesBoxGrid::OnFieldsChanged() {
    // Has to run before Generate, whose loops yield nothing for a negative count.
    Validate();
    positions = Generate();
}

std::vector<Engine::Vec3> LightProbesBoxGrid::Generate() const {
    const Engine::Vec3 half = m_Size / 2.0f;
    Engine::Vec3 spacing;
    // A count of 1 would divide by zero, so half the extent stands in; it is only multiplied by
    // index 0 and never shows in a position. With size 4 and three probes the spacing is 2, which
    // gives -2, 0 and 2 once half the size is taken off.
    for (int axis = 0; axis < 3; ++axis)
        spacing[axis] = m_nb[axis] < 2 ? half[axis] : m_Size[axis] / static_cast<float>(m_nb[axis] - 1);
    std::vector<Engine::Vec3> out;
    // The count is the product of the three axes, so a zero on one axis leaves the whole grid
    // empty.
    for (int i = 0; i < m_nb.x; ++i) {
        for (int j = 0; j < m_nb.y; ++j) {
            for (int k = 0; k < m_nb.z; ++k) {
                out.push_back(Engine::Vec3(static_cast<float>(i) * spacing.x, static_cast<float>(j) * spacing.y,
                                           static_cast<float>(k) * spacing.z) - half);
            }
        }
    }
    return out;
}

// For side 1 this gives height 0.866, inscribed radius 0.289 and circumscribed radius 0.577; the
// two radii add up to the height.
LightProbesTetrahedralGrid::TriangleProps::TriangleProps(float s)
    : side(s),
      halfSide(s * 0.5f),
      height(s * 1.7320508f * 0.5f),
      inscribedCircleRadius(s * 1.7320508f / 6),
      circumscribedCircleRadius(s * 1.7320508f * 0.5f * 2 / 3) {}

void LightProbesTetrahedralGrid::Describe(Engine::TypeBuilder<LightProbesTetrahedralGrid>& type) {
    type.Field("m_Side", &LightProbesTetrahedralGrid::m_Side)
        .Field("m_Radius", &LightProbesTetrahedralGrid::m_Radius)
        .Field("m_InnerRadius", &LightProbesTetrahedralGrid::m_InnerRadius)
        .Field("m_Height", &LightProbesTetrahedralGrid::m_Height)
        .Field("m_Levels", &LightProbesTetrahedralGrid::m_Levels);
}

void LightProbesTetrahedralGrid::Validate() {
    m_Side = std::max(kMinSide, m_Side);
    m_Height = std::max(kMinHeight, m_Height);
    if (m_InnerRadius < kMinInnerRadius) {
        // The cylinder keeps only points strictly inside the radius, so the radius must exceed the
        // distance to the first triangle's corners. With side 1 it is raised to at least 0.587.
        m_Radius = std::max(TriangleProps(m_Side).circumscribedCircleRadius + 0.01f, m_Radius);
    } else {
        m_Radius = std::max(0.1f, m_Radius);
        // Relies on m_Radius being corrected just above, so that the inner radius never passes the
        // final outer one.
        m_InnerRadius = std::min(m_Radius, m_InnerRadius);
    }
}

void LightProbesTetrahedralGrid::OnFieldsChanged() {
    Validate();
    positions = Generate();
}

std::vector<Engine::Vec3> LightProbesTetrahedralGrid::Generate() {
    // Both generators read these cached measures, so they must be rebuilt from the current side
    // before either runs.
    m_TriangleProps = TriangleProps(m_Side);
    std::vector<Engine::Vec3> out;
    if (m_InnerRadius < kMinInnerRadius) {
        GenerateCylinder(out);
    } else {
        GenerateRing(out);
    }
    return out;
}

// Levels spread evenly from 0 to m_Height: three levels over height 2 lie at 0, 1 and 2. A single
// level is handled apart because it would divide zero by zero.
float LightProbesTetrahedralGrid::LevelHeight(unsigned level) const {
    return m_Levels == 1 ? 0 : m_Height * static_cast<float>(level) / static_cast<float>(m_Levels - 1);
}

void LightProbesTetrahedralGrid::GenerateCylinder(std::vector<Engine::Vec3>& out) const {
    const TriangleProps& p = m_TriangleProps;
    const float radius = m_Radius;
    // On even levels triangle j has its edges at inscribedCircleRadius + j * height from the axis,
    // so this count goes on until the edges reach the radius. Side 1 and radius 5 give 6.44, hence
    // 7 triangles, the last with edges 5.48 out.
    const int iterations =
        std::max(0, static_cast<int>(std::ceil((p.height + radius - p.inscribedCircleRadius) / p.height)));
    const Engine::Vec3 a0(p.circumscribedCircleRadius, 0, 0);
    const Engine::Vec3 b0(-p.inscribedCircleRadius, 0, -p.halfSide);
    const Engine::Vec3 c0(-p.inscribedCircleRadius, 0, p.halfSide);
    for (unsigned level = 0; level < m_Levels; ++level) {
        const Engine::Vec3 centre(0, LevelHeight(level), 0);
        auto offer = [&](Engine::Vec3 point) {
            const Engine::Vec3 d = point - centre;
            // Point and centre share their height, so this is a horizontal distance test; squares
            // avoid a root.
            if (glm::dot(d, d) < radius * radius) out.push_back(point);
        };
        const bool odd = level % 2 == 1;
        for (int j = 0; j < iterations; ++j) {
            // Even levels scale the base triangle by 1, 4, 7 and odd levels by 0, 3, 6, which
            // staggers neighbouring levels.
            const auto s = static_cast<float>(odd ? 3 * j : 1 + 3 * j);
            const int divisions = odd ? 3 * j : 3 * j + 1;
            const Engine::Vec3 a = centre + s * a0, b = centre + s * b0, d = centre + s * c0;
            offer(a);
            offer(b);
            offer(d);
            // The number of divisions equals the scale, so points along an edge stay one side
            // length apart. Starting at 1 leaves out the corners offered above, and scales 0 and 1
            // skip the loop, so nothing divides by zero.
            for (int u = 1; u < divisions; ++u) {
                const float t = static_cast<float>(u) / static_cast<float>(divisions);
                offer(b + (a - b) * t);
                offer(a + (d - a) * t);
                offer(d + (b - d) * t);
            }
        }
    }
}

void LightProbesTetrahedralGrid::GenerateRing(std::vector<Engine::Vec3>& out) const {
    const TriangleProps& p = m_TriangleProps;
    const float radius = m_Radius, inner = m_InnerRadius;
    // The angle that a chord of one side length spans on the outer circle: side 1 at radius 5
    // gives about 0.2 radians, so 31 probes fit. The lower bound caps a ring at 628.
    const float step = std::clamp(2 * std::asin(p.side / (2 * radius)), 0.01f, 6.2831855f);
    // A side longer than the outer diameter has no such chord: asin gives NaN, clamp passes it
    // through, and no probes are made.
    if (std::isnan(step)) return;
    const int maxPerRing = static_cast<int>(std::floor(6.2831855f / step));
    const int rings = std::max(static_cast<int>(std::ceil((radius - inner) / p.height)), 0);
    for (unsigned level = 0; level < m_Levels; ++level) {
        for (int j = 0; j < rings; ++j) {
            // A lone ring lies at the outer radius, which also avoids dividing by zero.
            const float t = rings == 1 ? 1 : static_cast<float>(j) / static_cast<float>(rings - 1);
            const float r = (radius - inner) * t + inner;
            // Grows from 0 at radius 0.1 to 1 at the outer radius, so the count below rises from 4
            // to maxPerRing, for instance from 4 to 31.
            const float f = radius > 0.1f ? std::clamp((r - 0.1f) / (radius - 0.1f), 0.0f, 1.0f) : 1.0f;
            const int count = static_cast<int>(std::ceil(4 + static_cast<float>(maxPerRing - 4) * f));
            for (int k = 0; k < count; ++k) {
                // An odd ring or an odd level turns by half a step; where both are odd, the whole
                // step brings back the unturned angles.
                const float turns = (j % 2 == 1 ? 0.5f : 0.0f) + (level % 2 == 1 ? 0.5f : 0.0f) + static_cast<float>(k);
                const float degrees = turns * 360.0f / static_cast<float>(count);
                out.push_back(Engine::AngleAxis(degrees, Engine::Vec3(0, 1, 0)) * Engine::Vec3(r, LevelHeight(level), 0));
            }
        }
    }
}

}  // namespace Morvane

ENGINE_REGISTER(Morvane::LightProbesBoxGrid, Morvane::LightProbesTetrahedralGrid);
