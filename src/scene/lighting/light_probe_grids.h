#pragma once

#include <vector>

#include "engine/core/behaviour.h"

namespace Morvane {

/// Where the probes of a light-probe group go on a regular box grid, in the object's own space. An authoring aid:
/// it corrects its values and generates again whenever they are edited.
class LightProbesBoxGrid : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<LightProbesBoxGrid>& type);

    Engine::Vec3 m_Size{1, 1, 1};    ///< The box's extent.
    Engine::IVec3 m_nb{2, 2, 2};     ///< Probes along each axis.

    /// x outermost, z innermost; an axis with one probe places it at the box's lower side.
    std::vector<Engine::Vec3> Generate() const;
    /// Sizes and counts become their absolute values.
    void Validate();

    void OnFieldsChanged() override;

private:
    std::vector<Engine::Vec3> positions;
};

/// Where the probes of a light-probe group go on stacked triangular lattices: a full cylinder, or a ring when the
/// inner radius is at least 0.1. An authoring aid, like the box grid.
class LightProbesTetrahedralGrid : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<LightProbesTetrahedralGrid>& type);

    static constexpr float kMinSide = 0.05f;
    static constexpr float kMinHeight = 0.05f;
    static constexpr float kMinInnerRadius = 0.1f;
    static constexpr int kMinIterations = 4;

    /// The measures of an equilateral triangle of side `side`.
    struct TriangleProps {
        explicit TriangleProps(float s = 1);
        float side, halfSide, height, inscribedCircleRadius, circumscribedCircleRadius;
    };

    float m_Side = 1;         ///< Side of the base triangle.
    float m_Radius = 5;       ///< Outer radius of the volume.
    float m_InnerRadius = 0.1f;
    float m_Height = 2;
    unsigned m_Levels = 3;    ///< Horizontal levels.
    TriangleProps m_TriangleProps;

    std::vector<Engine::Vec3> Generate();
    void Validate();

private:
    void OnFieldsChanged() override;
    float LevelHeight(unsigned level) const;
    void GenerateCylinder(std::vector<Engine::Vec3>& out) const;
    void GenerateRing(std::vector<Engine::Vec3>& out) const;
    std::vector<Engine::Vec3> positions;
};

}  // namespace Morvane
