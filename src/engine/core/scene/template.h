#pragma once

#include <map>

#include "engine/core/assets/assets.h"
#include "engine/core/scene/component.h"

namespace Engine {

/// A tree of dormant objects to make instances of: a JSON file with one object in it, or a model.
///
/// A loader builds one by adding children and components to Root(). Instances get the described fields only.
/// docs/scenes.md has the format, with "parameters" and "slot".
class Template : public DataAsset {
public:
    static void Describe(TypeBuilder<Template>& type);

    Template();
    ~Template() override;

    SceneObject& Root() const { return *root; }

    /// Makes "path#name" stand for `part`.
    void AddPart(std::string partName, Asset<DataAsset> part);
    Asset<DataAsset> FindPart(std::string_view partName) override;

private:
    friend class SceneReader;

    SceneObject* root;
    std::map<std::string, Asset<DataAsset>, std::less<>> parts;
    std::map<std::string, std::vector<std::string>, std::less<>> parameters;
    std::string slot;
    std::vector<Asset<DataAsset>> held;  ///< Assets that the template's handles refer to.
    bool beingRead = false;
};

/// Prepares a new instance: its fields are set and its references remapped, but no callback has run.
using SetUpInstance = std::function<void(SceneObject&)>;

/// Copies an object and all below it, from a scene or a template, under `parent` or to the top of the active scene.
/// The copy keeps the name and the local pose. References into the tree lead into the copy. If it is active,
/// OnCreate and OnEnable run inside the call.
SceneObject& Instantiate(const SceneObject& original, SceneObject* parent = nullptr, const SetUpInstance& setUp = {});
SceneObject& Instantiate(const Template& original, SceneObject* parent = nullptr, const SetUpInstance& setUp = {});

namespace Detail {
/// Loads a template file: it parses on any thread, and the step that it returns builds on the main one.
FinishAsset ReadTemplateFile(AssetFile file);

Component& InstantiateOwnerOf(const Component& original, SceneObject* parent, const SetUpInstance& setUp);
}  // namespace Detail

/// Copies the component's object, and returns the component's twin.
template <std::derived_from<Component> T>
T& Instantiate(const T& original, SceneObject* parent = nullptr, const SetUpInstance& setUp = {}) {
    return static_cast<T&>(Detail::InstantiateOwnerOf(original, parent, setUp));
}

/// Makes an object from JSON, as it would stand in a scene file. Throws Error and makes nothing if that is faulty.
SceneObject& Instantiate(const ValueReader& description, SceneObject* parent = nullptr);

/// Writes an object and all below it in that form, with templates spelt out.
void WriteObject(const SceneObject& object, const ValueWriter& out);

}  // namespace Engine
