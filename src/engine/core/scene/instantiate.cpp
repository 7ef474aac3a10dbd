/*
 * Puts copies of objects and templates, and objects described in JSON, into the world, and writes
 * an object tree back out as JSON. The Instantiate overloads differ in how they get a detached
 * tree; each passes it with a linker to Place, which follows references, runs the set-up callback
 * and then attaches the tree to a parent or a scene. InstantiateOwnerOf goes through the object
 * overload. WriteObject recurses through the children and leaves out values that equal the
 * defaults.
 */
#include <nlohmann/json.hpp>

#include "engine/core/error.h"
#include "engine/core/scene/scene_reader.h"
#include "engine/core/scene/world.h"

namespace Engine {

namespace {

/// Follows what is still to be followed in a new copy, lets `setUp` prepare it, and brings it to life where it
/// goes. A copy that fails is freed.
SceneObject& Place(SceneObject* copy, SceneObject* parent, const SetUpInstance& setUp, Linker& linker) {
    // A failure while linking or in setUp frees the copy and goes on to the caller, before any
    // parent or scene knows of the copy.
    try {
        linker.LinkTree(*copy);
        if (setUp) setUp(*copy);
    } catch (...) {
        World::FreeDormant(copy);
        throw;
    }
    // Under a dormant parent the copy becomes a plain child; no scene is looked up and Join is not
    // called.
    if (parent && parent->IsDormant()) {
        copy->SetParent(parent, Keep::LocalPose);
        return *copy;
    }
    Scene& scene = parent ? *parent->GetScene() : World::Get().Active();
    // Assets and waiting handles are handed over before Join, so whatever Join sets off finds them
    // in place.
    World::Hold(scene, std::move(linker.held));
    World::Get().Defer(std::move(linker.waiting));
    World::Join(*copy, parent, scene);
    return *copy;
}

}  // namespace

SceneObject& Instantiate(const SceneObject& original, SceneObject* parent, const SetUpInstance& setUp) {
    Linker linker(Linker::Reach::Loaded);
    return Place(World::Copy(original), parent, setUp, linker);
}

SceneObject& Instantiate(const Template& original, SceneObject* parent, const SetUpInstance& setUp) {
    SceneObject* copy = World::Copy(original.Root());
    World::SetSource(*copy, Asset<DataAsset>(const_cast<Template*>(&original)));
    Linker linker(Linker::Reach::Loaded);
    return Place(copy, parent, setUp, linker);
}

namespace Detail {

Component& InstantiateOwnerOf(const Component& original, SceneObject* parent, const SetUpInstance& setUp) {
    const auto components = original.Owner().Components();
    // The copy's components have other addresses, so the position is what carries over: index 2 in
    // the original is index 2 in the copy.
    const auto index = std::ranges::find(components, &original) - components.begin();
    SceneObject& copy = Instantiate(original.Owner(), parent, setUp);
    // setUp has had the copy by now and may have left it with fewer components than the original.
    if (index >= static_cast<std::ptrdiff_t>(copy.Components().size())) {
        throw Error("{}: the copy has lost its {}.", copy.Path(), original.Type().name);
    }
    return *copy.Components()[static_cast<std::size_t>(index)];
}

}  // namespace Detail

SceneObject& Instantiate(const ValueReader& description, SceneObject* parent) {
    SceneReader reader(Linker::Reach::Loaded);
    reader.ReadRoot(description);
    SceneObject* made = reader.TakeRoots().front();
    // With the new object as a root, "/Name" paths try it before the loaded scenes.
    reader.linker.roots = {made};
    return Place(made, parent, {}, reader.linker);
}

void WriteObject(const SceneObject& object, const ValueWriter& out) {
    out.BeginRecord();
    out.Member("name").Text(object.Name());
    if (!object.Id().empty()) out.Member("id").Text(object.Id());
    if (!object.Tag().empty()) out.Member("tag").Text(object.Tag());
    if (object.Layer() != kDefaultLayer) {
        const std::string name = LayerName(object.Layer());
        if (name.empty()) {
            out.Member("layer").Integer(object.Layer());
        } else {
            out.Member("layer").Text(name);
        }
    }
    if (!object.IsActive()) out.Member("active").Bool(false);
    if (object.LocalPosition() != Vec3(0)) out.Member("position").Put(object.LocalPosition());
    if (object.LocalRotation() != Quat(1, 0, 0, 0)) out.Member("rotation").Put(object.LocalEuler());
    if (object.LocalScale() != Vec3(1)) out.Member("scale").Put(object.LocalScale());

    if (!object.Components().empty()) {
        Json& list = out.Member("components").Raw();
        list = Json::array();
        for (const Component* component : object.Components()) {
            Json& entry = list.emplace_back(Json::object());
            const TypeInfo& type = component->Type();
            // The short name is written only if looking it up gives this very type; otherwise the
            // full name tells the two apart.
            entry["type"] = FindType(type.name) == &type ? type.name : type.fullName;
            WriteFields(InstanceOf(*component), ValueWriter(entry, &object));
        }
    }
    if (object.ChildCount() > 0) {
        Json& list = out.Member("children").Raw();
        list = Json::array();
        for (const SceneObject* child : object.Children()) WriteObject(*child, ValueWriter(list.emplace_back()));
    }
}

}  // namespace Engine
