#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/data_asset.h"
#include "engine/core/scene/layers.h"
#include "engine/core/scene/scene_object.h"
#include "engine/core/scene/template.h"
#include "engine/render/components/material.h"
#include "engine/render/mesh_data.h"
#include "foundation/data/sets.h"
#include "foundation/data/variables.h"
#include "foundation/helpers/int_vectors.h"
#include "spaceplanner/model/plan_elements.h"

namespace Morvane::SpacePlanning {

/// Degrees to radians in single precision, as the floor is built.
inline constexpr float kDegrees = 3.14159265358979323846f / 180.0f;
/// `degrees` about `axis`, in single precision.
Engine::Quat TurnAbout(Engine::Vec3 axis, float degrees);
/// About z, then x, then y, in single precision: how a wall or a piece of furniture is turned on the floor.
Engine::Quat EulerOf(Engine::Vec3 degrees);

using SpacePlanner::SpacePlannerBlock;
using SpacePlanner::SpacePlannerEdge;
using SpacePlanner::SpacePlannerVertice;

/// Builds the 3D objects of a populated plan: a wall per typed edge, a post per corner, and the floor layers that
/// colour rooms by category or tag. The population decides the edge types and owns what it is given back. Plan
/// points (x, y) become local points (x, 0, y) of the parent.
class AbstractSpGeometryGenerator : public Engine::DataAsset {
public:
    static void Describe(Engine::TypeBuilder<AbstractSpGeometryGenerator>& type);

    bool useFloorRaycast = true;
    float raycastStartHeight = 5;  ///< Metres above the point.
    Engine::LayerMask floorLayer = Engine::LayerMask::All();
    float minDoorSize = 1;  ///< Metres: shorter walls get no door.

    virtual Engine::SceneObject* CreateEdge(Engine::SceneObject& parent, const SpacePlannerEdge& e) = 0;
    virtual Engine::SceneObject* CreateVertice(Engine::SceneObject& parent, const SpacePlannerVertice& v) = 0;
    virtual std::vector<Engine::SceneObject*> CreateInfoCategory(Engine::SceneObject& parent, const std::string& categoryName,
                                                                 const std::vector<std::shared_ptr<SpacePlannerBlock>>& blocks) = 0;
    virtual std::vector<Engine::SceneObject*> CreateInfoTag(Engine::SceneObject& parent,
                                                            const std::vector<std::shared_ptr<SpacePlannerBlock>>& blocks) = 0;
    virtual void ResetInfoCategory() = 0;

    /// The height of the floor under a local point, in the space of `localTransform`; 0 without a floor.
    float GetFloorOffset(const Engine::SceneObject& localTransform, Engine::Vec3 position) const;
    void ApplyFloorOffset(const Engine::SceneObject& localTransform, Engine::Vec3& p) const;

protected:
    /// A new object under the parent, keeping its world placement from the origin.
    static Engine::SceneObject& NewChild(Engine::SceneObject& parent, std::string name);
    static void Show(Engine::SceneObject& object, Engine::MeshData mesh, const Engine::Asset<Engine::Material>& material);
    Engine::SceneObject& Post(Engine::SceneObject& parent, Engine::Vec2 at, float height, float radius,
                              const Engine::Asset<Engine::Material>& material);
};

/// Two-sided wall panels and posts, without statistics or floor layers.
class SpacePlannerGenerator : public AbstractSpGeometryGenerator {
public:
    static void Describe(Engine::TypeBuilder<SpacePlannerGenerator>& type);

    float wallHeight = 2.4f;
    float verticeRadius = 0.1f;
    Engine::Asset<Engine::Material> edgeMaterial;
    Engine::Asset<Engine::Material> verticeMaterial;

    Engine::SceneObject* CreateEdge(Engine::SceneObject& parent, const SpacePlannerEdge& e) override;
    Engine::SceneObject* CreateVertice(Engine::SceneObject& parent, const SpacePlannerVertice& v) override;
    /// This generator draws no floor layers: the three give nothing.
    std::vector<Engine::SceneObject*> CreateInfoCategory(Engine::SceneObject&, const std::string&,
                                                         const std::vector<std::shared_ptr<SpacePlannerBlock>>&) override {
        return {};
    }
    std::vector<Engine::SceneObject*> CreateInfoTag(Engine::SceneObject&, const std::vector<std::shared_ptr<SpacePlannerBlock>>&) override {
        return {};
    }
    void ResetInfoCategory() override {}
};

/// Thick opaque walls, glass walls with a top band, walls with a door opening and a door, posts and floor layers,
/// set on the scene's floor by rays, with the wall figures recorded in the plan statistics.
class SpacePlannerGeneratorV2 : public AbstractSpGeometryGenerator {
public:
    struct InfoCategory {
        static void Describe(Engine::TypeBuilder<InfoCategory>& type);
        DataType::EnumState category;
        Engine::Asset<Engine::Material> material;
        Engine::Asset<DataType::FloatVariable> area;  ///< Receives the category's area.
    };
    struct InfoTag {
        static void Describe(Engine::TypeBuilder<InfoTag>& type);
        std::vector<std::string> tags;
        bool hasOnlyDefinedTags = false;
        Engine::Asset<Engine::Material> material;
    };

    static void Describe(Engine::TypeBuilder<SpacePlannerGeneratorV2>& type);

    float wallHeight = 2.4f;
    float verticeHeightOffset = 0.01f;
    float glassWallThickness = 0.02f;
    float baseWallThickness = 0.1f;
    float doorLength = 0.9f;
    float doorHeight = 2.1f;
    Engine::Asset<Engine::Template> doorTemplates;
    Engine::Vec3 rotationOffset{0};
    VornTools::AxisVector3 upAxis{VornTools::AxisVector3::AxisEnum::AxisY};
    float verticeRadius = 0.1f;
    Engine::Asset<Engine::Material> verticeMaterial;
    Engine::Asset<Engine::Material> glassWallMaterial;
    Engine::Asset<Engine::Material> baseWallMaterial;
    Engine::Asset<Engine::Template> vitrophanieTemplate;
    bool addCollider = true;
    float categoryHeight = 2.3f;
    std::vector<InfoCategory> infoCatergorySettings;
    std::vector<InfoTag> infoTagSettings;

    Engine::SceneObject* CreateEdge(Engine::SceneObject& parent, const SpacePlannerEdge& e) override;
    Engine::SceneObject* CreateVertice(Engine::SceneObject& parent, const SpacePlannerVertice& v) override;
    std::vector<Engine::SceneObject*> CreateInfoCategory(Engine::SceneObject& parent, const std::string& categoryName,
                                                         const std::vector<std::shared_ptr<SpacePlannerBlock>>& blocks) override;
    std::vector<Engine::SceneObject*> CreateInfoTag(Engine::SceneObject& parent,
                                                    const std::vector<std::shared_ptr<SpacePlannerBlock>>& blocks) override;
    void ResetInfoCategory() override;

    Engine::SceneObject& CreateThickWall(Engine::SceneObject& parent, const Engine::Asset<Engine::Template>& slabTemplate,
                                         const Engine::Asset<Engine::Material>& m, Engine::Vec3 localStartPoint, float angle,
                                         float startHeight, float height, float length, float thickness);
    /// Two slabs beside the opening, one over it, the top band and the door. The opening is never wider than the
    /// wall and stays within it; slabs with nothing to cover are left out.
    void CreateWallWithDoor(Engine::SceneObject& parent, const Engine::Asset<Engine::Material>& m, Engine::Vec3 start,
                            float angle, float height, float length, float thickness, float doorPlacement);
    void CreateWall(Engine::SceneObject& parent, Engine::Vec3 startPoint, float angle, float height, float length);
    Engine::MeshData CreateBlocksMesh(const Engine::SceneObject& localTransform,
                                      const std::vector<std::shared_ptr<SpacePlannerBlock>>& blocks) const;
    Engine::MeshData CreateBlockMesh(const Engine::SceneObject& localTransform, const SpacePlannerBlock& b) const;

private:
    Engine::SceneObject& InfoLayer(Engine::SceneObject& parent, const std::string& name,
                                   const std::vector<std::shared_ptr<SpacePlannerBlock>>& blocks,
                                   const Engine::Asset<Engine::Material>& material);
};

}  // namespace Morvane::SpacePlanning
