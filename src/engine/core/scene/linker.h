#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/scene/scene_object.h"

// How references that were read as text become references to objects. Not part of the engine's public face.
namespace Engine {

namespace Detail {

/// A reference as it was written, until it is followed. `where` names the file and the place, and its origin is
/// the object that relative paths start from.
struct Link {
    std::string path;
    ValueReader where;
};

}  // namespace Detail

/// A component with a handle whose "@id" has not come yet. Its fields are visited again whenever a scene is loaded.
struct WaitingLink {
    Handle<Component> holder;
};

/// Visits the handles of a tree of objects: it moves those that point into a copied tree into the copy, and
/// follows those that were read as text.
class Linker {
public:
    /// Where "/..." and "#id" look, beyond the tree's own file.
    enum class Reach {
        Template,  ///< Only inside; what leads out is kept for when an instance joins a scene.
        File,      ///< The file, then the objects kept across scenes.
        Loaded,    ///< The file, then every loaded scene.
    };

    explicit Linker(Reach reach) : reach(reach) {}

    /// Visits every stored field of every component in the tree, inactive objects included.
    void LinkTree(SceneObject& root);
    void LinkComponent(Component& component);
    /// One handle, from HandleType::Relink.
    void Visit(const HandleType& type, void* handle);

    /// The object that a written reference leads to, or null with `problem` saying why.
    Object* Follow(const Detail::Link& link, const ReferenceType& wanted, std::string& problem);

    /// The copy of an object of the original tree, or null.
    Object* CopyOf(const Object* original) const;

    Reach reach;
    /// Original objects and components, and their copies.
    std::unordered_map<const Object*, Object*> copies;
    /// The ids of the file being read.
    std::map<std::string, SceneObject*, std::less<>> ids;
    /// The top objects of the file being read.
    std::vector<SceneObject*> roots;
    /// Assets that handles refer to: whoever owns the tree keeps them.
    std::vector<Asset<DataAsset>> held;
    /// Handles whose "@id" has not come yet.
    std::vector<WaitingLink> waiting;

    /// The owner of the component being visited.
    SceneObject* owner = nullptr;
    Component* holder = nullptr;

private:
    SceneObject* FindTop(std::string_view name) const;
    SceneObject* FindId(std::string_view id) const;
    Object* FollowAsset(const std::string& path, const ReferenceType& wanted, std::string& problem);
};

namespace Detail {
/// The component of `object` that `wanted` accepts, of the named type if there is one; or the object itself.
Object* PickTarget(SceneObject& object, std::string_view typeName, const ReferenceType& wanted, std::string& problem);
}  // namespace Detail

}  // namespace Engine
