/*
 * Turns references written as text into pointers, and pointers back into text. HandleType::Read
 * stores a path as a pending link; later a Linker walks the components, HandleType::Relink passes
 * the handle to Linker::Visit, and Follow resolves the path to an object, component or asset. When
 * the linker has copies, the same walk moves handles from the original tree to its copy instead. A
 * component with an "@id" that cannot be followed yet is queued, and World::RetryDeferred visits
 * it again.
 */
#include "engine/core/scene/linker.h"

#include "engine/core/assets/assets.h"
#include "engine/core/error.h"
#include "engine/core/log.h"
#include "engine/core/scene/template.h"
#include "engine/core/scene/world.h"

namespace Engine {

namespace {

/// "./Title:Label" gives "./Title" and "Label".
std::pair<std::string_view, std::string_view> SplitType(std::string_view path) {
    // The last colon marks a type only if no slash follows it: "./a:b/c" comes back whole, with an
    // empty type.
    const auto colon = path.rfind(':');
    if (colon == std::string_view::npos || path.find('/', colon) != std::string_view::npos) return {path, {}};
    return {path.substr(0, colon), path.substr(colon + 1)};
}

bool IsRelative(std::string_view path) {
    path = SplitType(path).first;
    return path == "." || path == ".." || path.starts_with("./") || path.starts_with("../");
}

bool IsObjectPath(std::string_view path) {
    return IsRelative(path) || path.starts_with('/') || path.starts_with('#') || path.starts_with('@');
}

std::string_view Before(std::string_view text, char separator) {
    return text.substr(0, text.find(separator));
}

std::string_view After(std::string_view text, char separator) {
    // Before gives the whole text when there is no separator, and this gives nothing: "Root"
    // splits into "Root" and "", "Root/A/B" into "Root" and "A/B".
    const auto at = text.find(separator);
    return at == std::string_view::npos ? std::string_view() : text.substr(at + 1);
}

/// References that ApplyFields and CallByName read for a running object are followed here.
const bool followsReferences =
    Detail::SetReferenceFollower([](const ValueType& type, void* value, SceneObject* origin) {
        Linker linker(Linker::Reach::Loaded);
        // Only the owner is set. Without a holder, an "@id" that is not found stays pending in its
        // handle but is not queued.
        linker.owner = origin;
        type.Relink(value, linker);
        Scene* scene = origin ? origin->GetScene() : nullptr;
        World::Hold(scene ? *scene : World::Get().Active(), std::move(linker.held));
    });

}  // namespace

namespace Detail {

Object* PickTarget(SceneObject& object, std::string_view typeName, const ReferenceType& wanted, std::string& problem) {
    if (typeName.empty()) {
        // The object itself goes first, then its components in order. HandleType::Write calls this
        // to learn whether a path needs a type, so both directions follow the same order.
        if (wanted.Accepts(object)) return &object;
        for (Component* component : object.Components()) {
            if (wanted.Accepts(*component)) return component;
        }
        problem = fmt::format("{} has nothing that fits {}", object.Path(), wanted.Name());
        return nullptr;
    }
    const TypeInfo* type = FindType(typeName);
    if (!type) {
        problem = fmt::format("there is no component type \"{}\"", typeName);
        return nullptr;
    }
    for (Component* component : object.Components()) {
        // The written type narrows the choice but does not override the handle: a component has to
        // pass both tests.
        if (component->Type().IsA(*type) && wanted.Accepts(*component)) return component;
    }
    problem = fmt::format("{} has no {} that fits {}", object.Path(), typeName, wanted.Name());
    return nullptr;
}

}  // namespace Detail

Object* Linker::CopyOf(const Object* original) const {
    const auto found = copies.find(original);
    return found == copies.end() ? nullptr : found->second;
}

void Linker::LinkTree(SceneObject& root) {
    root.ForEachInTree(Inactive::Include, [this](SceneObject& object) {
        for (Component* component : object.Components()) LinkComponent(*component);
    });
    // Follow falls back on the owner as the start of relative paths, so a linker that is used
    // again must not keep this tree's last one.
    owner = nullptr;
    holder = nullptr;
}

void Linker::LinkComponent(Component& component) {
    owner = &component.Owner();
    holder = &component;
    // Marks where this component's entries begin: with 2 before and 5 after the loop, 3 are kept,
    // and those of other components are untouched.
    const std::size_t waitingBefore = waiting.size();
    const Instance instance = InstanceOf(component);
    for (const Field& field : instance.type->fields) {
        if (field.IsStored()) field.type->Relink(field.locate(instance.address), *this);
    }
    // One entry is enough for all of the component's handles that wait.
    if (waiting.size() > waitingBefore + 1) waiting.resize(waitingBefore + 1);
}

SceneObject* Linker::FindTop(std::string_view name) const {
    for (SceneObject* root : roots) {
        if (root->Name() == name) return root;
    }
    if (reach == Reach::Template) return nullptr;
    // While a file is read, a name cannot lead to an object of some other loaded scene, only to
    // the file's own roots or to kept objects.
    if (reach == Reach::File) {
        for (SceneObject* root : World::Get().Kept().Roots()) {
            if (root->Name() == name) return root;
        }
        return nullptr;
    }
    for (SceneObject* root : AllRoots()) {
        if (root->Name() == name) return root;
    }
    return nullptr;
}

SceneObject* Linker::FindId(std::string_view id) const {
    if (const auto found = ids.find(id); found != ids.end()) return found->second;
    if (reach == Reach::Template) return nullptr;
    if (reach == Reach::File) {
        for (SceneObject* root : World::Get().Kept().Roots()) {
            SceneObject* found = nullptr;
            root->ForEachInTree(Inactive::Include, [&](SceneObject& object) {
                // The walk goes on after a match, so this test is what makes the first object win
                // if an id occurs twice.
                if (!found && object.Id() == id) found = &object;
            });
            if (found) return found;
        }
        return nullptr;
    }
    return FindById(id);
}

Object* Linker::Follow(const Detail::Link& link, const ReferenceType& wanted, std::string& problem) {
    const std::string& path = link.path;
    if (!IsObjectPath(path)) return FollowAsset(path, wanted, problem);

    // The start is the copy of the object the link was written on, else that object itself, else
    // the owner of the component being visited.
    SceneObject* origin = link.where.Origin();
    if (Object* copy = CopyOf(origin)) origin = static_cast<SceneObject*>(copy);
    if (!origin) origin = owner;

    const auto [objectPath, typeName] = SplitType(path);
    SceneObject* found = nullptr;
    if (IsRelative(objectPath)) {
        if (!origin) {
            problem = "a relative reference needs an object to start from";
            return nullptr;
        }
        found = origin->Find(objectPath);
    } else if (objectPath.starts_with('/')) {
        const std::string_view rest = objectPath.substr(1);
        SceneObject* top = FindTop(Before(rest, '/'));
        found = top ? top->Find(After(rest, '/')) : nullptr;
    } else {
        // "#" and "@" are looked up alike. They differ in Visit, where an "@" that leads nowhere
        // is no error.
        const std::string_view rest = objectPath.substr(1);
        SceneObject* withId = FindId(Before(rest, '/'));
        found = withId ? withId->Find(After(rest, '/')) : nullptr;
    }
    if (!found) {
        problem = fmt::format("there is no object at \"{}\"", objectPath);
        return nullptr;
    }
    return Detail::PickTarget(*found, typeName, wanted, problem);
}

Object* Linker::FollowAsset(const std::string& path, const ReferenceType& wanted, std::string& problem) {
    Asset<DataAsset> asset;
    // A failed load becomes a problem text, so that Visit can report it with the place where the
    // reference was written.
    try {
        asset = Detail::LoadAsset(path, Detail::Wanting<DataAsset>());
    } catch (const Error& error) {
        problem = error.what();
        return nullptr;
    }
    if (!asset) {
        problem = fmt::format("there is no asset \"{}\"", path);
        return nullptr;
    }
    // Kept before it is tested, because the pointer returned below may lead into this asset, and
    // the local handle ends with the function.
    held.push_back(asset);
    if (wanted.Accepts(*asset)) return asset.Get();
    // A template can stand for what is in it: a handle to an object gets its root, a handle to a
    // component the first one on the root that fits.
    if (auto* made = dynamic_cast<Template*>(asset.Get())) return Detail::PickTarget(made->Root(), {}, wanted, problem);
    if (Asset<DataAsset> converted = asset->Convert(wanted.Target()); converted && wanted.Accepts(*converted)) {
        held.push_back(converted);
        return converted.Get();
    }
    problem = fmt::format("\"{}\" is no {}", path, wanted.Name());
    return nullptr;
}

void Linker::Visit(const HandleType& type, void* handle) {
    // Targets outside the copied tree are not in the map, so handles to them stay as they are.
    if (Object* copy = CopyOf(type.Base(handle).AsObject())) {
        type.Set(handle, copy);
        return;
    }
    // A handle that already has its object has no pending link, so a component can be visited
    // again without following finished handles twice.
    const Detail::Link* link = type.PendingLink(handle);
    if (!link) return;
    if (!copies.empty()) {
        // In a copy, a path that is still to be followed starts from the copy's own objects.
        if (Object* copy = CopyOf(link->where.Origin())) {
            type.SetPendingLink(handle, {link->path, link->where.From(static_cast<SceneObject*>(copy))});
        }
        // Nothing is followed while the linker has copies. The path stays pending for a later
        // linker without any, such as the one in Instantiate.
        return;
    }
    std::string problem;
    if (Object* target = Follow(*link, type, problem)) {
        type.Set(handle, target);
        return;
    }
    // The handle keeps its link, and the component is queued for another try. A template queues
    // nothing: its instances carry the link and are linked on their own.
    if (link->path.starts_with('@')) {
        if (reach != Reach::Template && holder) waiting.push_back({Handle<Component>(holder)});
        return;
    }
    // What leads out of a template is followed when an instance of it joins a scene.
    if (reach == Reach::Template && IsObjectPath(link->path) && !IsRelative(link->path)) return;
    link->where.Fail(problem + ".");
}

void World::RetryDeferred() {
    if (deferred.empty()) return;
    // The old list is moved out and walked once; components that still wait collect in the linker
    // and become the new list.
    const auto trying = std::move(deferred);
    deferred.clear();
    Linker linker(Linker::Reach::Loaded);
    for (const WaitingLink& waiting : trying) {
        if (!waiting.holder) continue;
        // A reference that fails is logged for its own component and does not keep the others from
        // being tried.
        try {
            linker.LinkComponent(*waiting.holder);
        } catch (...) {
            LogFailure(waiting.holder->Owner().Path());
        }
    }
    deferred = std::move(linker.waiting);
}

// HandleType

std::string HandleType::Name() const {
    return fmt::format("Handle<{}>", ShortNameOf(Target()));
}

void HandleType::Read(const ValueReader& in, void* value) const {
    if (in.IsNull()) {
        Set(value, nullptr);
        return;
    }
    if (!in.IsText()) in.Fail("a reference is written as a path: \"./Child\", \"/Root\", \"#id\" or \"data/Asset\".");
    const std::string& path = in.Text();
    if (path.empty()) in.Fail("a reference cannot be empty; write null for none.");
    // Nothing is looked up yet, as the target may not have been read. The reader goes along to
    // give the place for errors and the start of relative paths.
    SetPendingLink(value, {path, in});
}

namespace {

/// The path from one object to another: relative within a tree, else from the top or by id.
std::string PathBetween(const SceneObject* from, const SceneObject& to) {
    if (from && &const_cast<SceneObject*>(from)->Root() == &const_cast<SceneObject&>(to).Root()) {
        // Lists the target and its ancestors, nearest first. The first object on the way up from
        // `from` that is in the list is the nearest common ancestor. From Root/A/B to Root/C that
        // takes two steps up, which gives "../../C".
        std::vector<const SceneObject*> above;
        for (const SceneObject* at = &to; at; at = at->Parent()) above.push_back(at);
        std::string up = ".";
        for (const SceneObject* at = from; at; at = at->Parent()) {
            const auto common = std::ranges::find(above, at);
            if (common != above.end()) {
                std::string path = up;
                // A reverse iterator made from `common` starts at the element before it, so the
                // ancestor itself is left out and the names run downwards to the target.
                for (auto down = std::make_reverse_iterator(common); down != above.rend(); ++down) {
                    path += "/" + (*down)->Name();
                }
                return path;
            }
            if (up == ".") {
                up = "..";
            } else {
                up += "/..";
            }
        }
    }
    if (!to.Id().empty()) return "#" + to.Id();
    return to.Path();
}

}  // namespace

void HandleType::Write(const ValueWriter& out, const void* value) const {
    // A link that has not been followed is written as it was read, so saving does not lose a
    // reference whose target is still to come.
    if (const Detail::Link* link = PendingLink(value)) {
        out.Text(link->path);
        return;
    }
    Object* object = Get(value);
    if (!object) {
        out.Null();
        return;
    }
    if (auto* asset = dynamic_cast<DataAsset*>(object)) {
        out.Text(asset->Path());
        return;
    }
    if (auto* sceneObject = dynamic_cast<SceneObject*>(object)) {
        // Only a dormant object without a parent is compared with the live templates; if none has
        // it as root, it gets an ordinary path.
        if (sceneObject->IsDormant() && !sceneObject->Parent()) {
            // The root of a template is written as the template's path.
            for (const Asset<Template>& made : LiveAssets<Template>()) {
                if (&made->Root() == sceneObject && !made->Path().empty()) {
                    out.Text(made->Path());
                    return;
                }
            }
        }
        out.Text(PathBetween(out.Origin(), *sceneObject));
        return;
    }
    if (auto* component = dynamic_cast<Component*>(object)) {
        const std::string path = PathBetween(out.Origin(), component->Owner());
        std::string unused;
        // Tries what the path alone would lead to. If that is another component, the type is
        // added, as in "./Title:Label".
        const bool firstThatFits = Detail::PickTarget(component->Owner(), {}, *this, unused) == component;
        out.Text(firstThatFits ? path : path + ":" + component->Type().name);
        return;
    }
    out.Null();
}

void HandleType::Copy(const void* from, void* to) const {
    const HandleBase& source = Base(from);
    HandleBase& target = Base(to);
    if (&source != &target) target = source;
}

void HandleType::Relink(void* value, Linker& linker) const {
    linker.Visit(*this, value);
}

const Detail::Link* HandleType::PendingLink(const void* handle) const {
    const HandleBase& base = Base(handle);
    return base.life && !base.life->object ? base.life->link.get() : nullptr;
}

void HandleType::SetPendingLink(void* handle, Detail::Link link) const {
    auto* life = new Detail::Life{
        .object = nullptr, .referrers = 0, .owners = 0, .link = std::make_shared<Detail::Link>(std::move(link))};
    // The link gets a life of its own, so other handles that shared the old one are not changed.
    // After the swap the temporary holds the handle's former content and lets go of it.
    HandleBase(life, nullptr).Swap(Base(handle));
}

}  // namespace Engine
