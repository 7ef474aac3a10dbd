/*
 * Builds dormant object trees from parsed JSON records, for whole scenes and for template files.
 * ReadObject starts a node empty or as a copy of a loaded template, and ApplyKeys then lays the
 * record over it in a fixed order and goes back to ReadObject for the children. The trees stay
 * with the reader until TakeRoots hands them over, and its destructor frees whatever is left, as
 * after a read that throws. Link comes last, when the objects and their ids have been read.
 * BuildTemplate does all this with a reader of its own and stores the tree, parameters and slot in
 * a Template.
 */
#include "engine/core/scene/scene_reader.h"

#include <nlohmann/json.hpp>

#include <set>

#include "engine/core/assets/assets.h"
#include "engine/core/error.h"
#include "engine/core/scene/world.h"

namespace Engine {

namespace {

/// Deeper than any hand-written file goes, and shallow enough to keep the stack safe.
constexpr int kDeepestObject = 200;
constexpr std::size_t kDeepestTemplate = 32;

/// The templates being built, innermost last: one that appears twice is built on itself.
std::vector<std::string>& TemplatesBeingBuilt() {
    static std::vector<std::string> building;
    return building;
}

// A key in this set is read as the object's own, ahead of any component's objectKey, so a type
// that chose one of these would not be found by it.
const std::set<std::string, std::less<>> kObjectKeys = {"name", "position", "rotation", "scale",      "active",
                                                        "tag",  "layer",    "id",       "components", "children",
                                                        "note", "template", "with",     "overrides"};

/// Components that an object can give by a key of their own, such as "rect".
const TypeInfo* KeyedType(std::string_view key) {
    // Built at the first call and kept, so types that register later are not in it. When two types
    // share a key, emplace keeps the first.
    static const auto keyed = [] {
        std::map<std::string, const TypeInfo*, std::less<>> all;
        for (const TypeInfo* type : AllTypes()) {
            if (!type->objectKey.empty()) all.emplace(type->objectKey, type);
        }
        return all;
    }();
    const auto found = keyed.find(key);
    return found == keyed.end() ? nullptr : found->second;
}

/// A fault inside a template that is built on others, already named with its file and place.
class NestedFault : public Error {
public:
    using Error::Error;
};

// "ui/Button.json" and "ui/Button" both give "ui/Button", so the test for a template built on
// itself compares like with like.
std::string WithoutExtension(std::string path) {
    if (path.ends_with(".json")) path.resize(path.size() - 5);
    return path;
}

}  // namespace

SceneReader::~SceneReader() {
    for (SceneObject* root : roots) World::FreeDormant(root);
}

std::vector<SceneObject*> SceneReader::TakeRoots() {
    return std::exchange(roots, {});
}

void SceneReader::ReadScene(const ValueReader& file) {
    if (!file.IsRecord()) file.Fail("a scene is written as {\"objects\": [...]}.");
    file.AllowOnly({"objects", "note"});
    const auto objects = file.Find("objects");
    if (!objects) return;
    if (!objects->IsList()) objects->Fail("\"objects\" is a list of objects.");
    for (const ValueReader& object : objects->Items()) ReadRoot(object);
}

SceneObject& SceneReader::ReadRoot(const ValueReader& object) {
    return ReadObject(object, nullptr, 0);
}

void SceneReader::Link() {
    linker.roots = roots;
    for (SceneObject* root : roots) linker.LinkTree(*root);
}

SceneObject& SceneReader::ReadObject(const ValueReader& in, SceneObject* parent, int depth, bool isTemplateFile) {
    if (!in.IsRecord()) in.Fail("an object is written as {\"name\": ..., \"components\": [...]}.");
    if (depth > kDeepestObject) in.Fail(fmt::format("objects are nested more than {} deep.", kDeepestObject));

    Inherited inherited;
    SceneObject* object = nullptr;
    if (const auto templatePath = in.Find("template")) {
        const std::string path = WithoutExtension(templatePath->Text());
        auto& building = TemplatesBeingBuilt();
        // If A is built on B and B on A, the list holds A, B when A is met again, and the search
        // finds it.
        if (std::ranges::find(building, path) != building.end()) {
            templatePath->Fail(fmt::format("the template \"{}\" is built on itself.", path));
        }
        if (building.size() >= kDeepestTemplate) {
            templatePath->Fail(fmt::format("templates are built on each other more than {} deep.", kDeepestTemplate));
        }
        Asset<Template> made;
        try {
            made = LoadAsset<Template>(path);
        } catch (const Error& error) {
            // A fault deep down names the template that met it and the outermost file, not every one between.
            if (building.empty()) templatePath->Fail(error.what());
            // Take a scene on A, A on B, B on C and a fault in C: B adds its place and wraps the
            // fault, A passes it on here, and the scene adds its own place above, as nothing is
            // being built by then.
            if (dynamic_cast<const NestedFault*>(&error)) throw;
            try {
                templatePath->Fail(error.what());
            } catch (const Error& placed) {
                throw NestedFault(placed.what());
            }
        }
        if (!made) templatePath->Fail(fmt::format("\"{}\" is no template.", path));
        // A copy, so that the keys below change this object and not the loaded template that
        // others share.
        object = World::Copy(made->Root());
        object->source = made;
        inherited.made = made.Get();
        object->ForEachInTree(Inactive::Include, [this](SceneObject& each) {
            // try_emplace keeps the first holder, so a second copy of one template is no error;
            // its ids just do not replace those of the first.
            if (!each.Id().empty()) linker.ids.try_emplace(each.Id(), &each);
        });
    } else {
        object = World::NewObject("Object");
    }
    // Done before the keys are applied: if one of them throws, the object already belongs to its
    // parent or to the roots and is freed with them. Path also needs the parent for its messages.
    if (parent) {
        object->parent = parent;
        parent->children.push_back(object);
    } else {
        roots.push_back(object);
    }
    ++objectsRead;
    inherited.components.assign(object->components.begin(), object->components.end());
    ApplyKeys(*object, in.From(object), inherited, depth, isTemplateFile);
    return *object;
}

// Writes the fields themselves and not through the setters, so no pose event is raised and nothing
// is activated.
void SceneReader::ApplyKey(SceneObject& object, std::string_view key, const ValueReader& value) {
    if (key == "name") {
        object.name = value.Text();
    } else if (key == "position") {
        value.Into(object.localPosition);
    } else if (key == "rotation") {
        Quat rotation;
        value.Into(rotation);
        object.localRotation = Normalized(rotation);
    } else if (key == "scale") {
        value.Into(object.localScale);
    } else if (key == "active") {
        object.active = value.Bool();
    } else if (key == "tag") {
        object.tag = value.Text();
    } else if (key == "layer") {
        object.layer = ReadLayer(value);
    } else if (key == "id") {
        const std::string& id = value.Text();
        if (id.empty()) value.Fail("an id cannot be empty.");
        const auto [at, added] = linker.ids.try_emplace(id, &object);
        // Giving an object the id that it already has passes, as when an override repeats it;
        // another object's id is refused.
        if (!added && at->second != &object) {
            value.Fail(fmt::format("the id \"{}\" is already taken by {}.", id, at->second->Path()));
        }
        object.id = id;
    } else {
        value.Fail(fmt::format("\"{}\" cannot be set here.", key));
    }
}

// The order is fixed whatever the order in the file: plain keys, parameters, keyed components, the
// component list, overrides, children. Later steps win, so a field that the object's own component
// entry gives replaces the value from a parameter, while a parameter replaces a plain key such as
// "name".
void SceneReader::ApplyKeys(SceneObject& object, const ValueReader& in, const Inherited& inherited, int depth,
                            bool isTemplateFile) {
    std::vector<Component*> components = inherited.components;
    std::optional<ValueReader> with, overrides, children, list;
    // This pass applies plain keys and only notes the rest, so an unknown key fails before
    // parameters or components are touched.
    for (const auto& [key, value] : in.Members()) {
        if (key == "template" || key == "note") continue;
        if (key == "with") {
            with = value;
        } else if (key == "overrides") {
            overrides = value;
        } else if (key == "children") {
            children = value;
        } else if (key == "components") {
            list = value;
        } else if (isTemplateFile && (key == "parameters" || key == "slot")) {
            continue;
        } else if (kObjectKeys.contains(key)) {
            ApplyKey(object, key, value);
        } else if (!KeyedType(key)) {
            std::vector<std::string_view> known(kObjectKeys.begin(), kObjectKeys.end());
            if (isTemplateFile) known.insert(known.end(), {"parameters", "slot"});
            value.Fail(fmt::format("an object has no key \"{}\".{}", key, Suggest(key, known)));
        }
    }

    if (with) {
        if (!inherited.made) with->Fail("\"with\" gives the parameters of a template, and this object has none.");
        if (!with->IsRecord()) with->Fail("\"with\" is written as {\"parameter\": value}.");
        for (const auto& [name, value] : with->Members()) {
            const auto found = inherited.made->parameters.find(name);
            if (found == inherited.made->parameters.end()) {
                std::vector<std::string_view> known;
                for (const auto& [parameter, targets] : inherited.made->parameters) known.push_back(parameter);
                value.Fail(fmt::format("the template has no parameter \"{}\".{}", name, Suggest(name, known)));
            }
            // One parameter can set several targets. The components of this record are not read
            // yet, so a target has to be something the template brought along.
            for (const std::string& target : found->second) ApplyParameter(object, target, value);
        }
    }

    // Keyed components come first, so that a component of the list that requires one finds it there.
    for (const auto& [key, value] : in.Members()) {
        if (kObjectKeys.contains(key)) continue;
        if (const TypeInfo* keyed = KeyedType(key)) ReadComponent(object, value, components, keyed);
    }
    if (list) {
        if (!list->IsList()) list->Fail("\"components\" is a list of components.");
        for (const ValueReader& component : list->Items()) ReadComponent(object, component, components);
    }

    if (overrides) {
        if (!overrides->IsRecord()) overrides->Fail("\"overrides\" is written as {\"Path\": {...}}.");
        for (const auto& [key, value] : overrides->Members()) {
            // Runs before this record's children are read, so a key can only lead to the object
            // itself, to what the template gave or to what an earlier override added.
            SceneObject* target = FindOverridden(object, key);
            if (!target) value.Fail(fmt::format("there is no object \"{}\" to override.", key));
            if (!value.IsRecord()) value.Fail("an override is written as {\"components\": [...], ...}.");
            value.AllowOnly({"name", "position", "rotation", "scale", "active", "tag", "layer", "id", "components",
                             "children", "note"});
            // No template is set here, so children in an override go straight under the target and
            // not into a slot.
            Inherited own;
            own.components.assign(target->components.begin(), target->components.end());
            ApplyKeys(*target, value.From(target), own, depth + 1, false);
        }
    }

    if (children) {
        if (!children->IsList()) children->Fail("\"children\" is a list of objects.");
        SceneObject* slot = &object;
        if (inherited.made && !inherited.made->slot.empty()) {
            // The slot is a path from the template's root, so children can land deep inside the
            // copy, after those that are already there.
            slot = object.Find(inherited.made->slot);
            if (!slot) children->Fail(fmt::format("the template's slot \"{}\" is missing.", inherited.made->slot));
        }
        for (const ValueReader& child : children->Items()) ReadObject(child, slot, depth + 1);
    }
}

// `inherited` carries over from one entry to the next. With two components of a type from the
// template, the first two entries of that type edit them in order and a third adds a new one;
// "add" skips the matching, and "remove" deletes the first one left.
void SceneReader::ReadComponent(SceneObject& object, const ValueReader& in, std::vector<Component*>& inherited,
                                const TypeInfo* keyedType) {
    if (!keyedType && !in.IsRecord()) in.Fail("a component is written as {\"type\": \"Name\", fields...}.");
    const TypeInfo& type = keyedType ? *keyedType : ReadTypeName(in["type"], TypeOf<Component>());
    const bool adds = in.IsRecord() && in.Get("add", false);
    const bool removes = in.IsRecord() && in.Get("remove", false);

    const auto given =
        std::ranges::find_if(inherited, [&](Component* component) { return &component->Type() == &type; });
    if (removes) {
        if (given == inherited.end()) in.Fail(fmt::format("there is no {} to remove.", type.name));
        Component* removed = *given;
        inherited.erase(given);
        std::erase(object.components, removed);
        delete removed;
        --Detail::liveComponents;
        return;
    }
    Component* component = nullptr;
    if (!adds && given != inherited.end()) {
        component = *given;
        inherited.erase(given);
    } else {
        const std::size_t before = object.components.size();
        component = &object.Add(type);
        // Components added because this one requires them can still be given their fields further on.
        for (std::size_t i = before; i < object.components.size(); ++i) {
            if (object.components[i] != component) inherited.push_back(object.components[i]);
        }
    }
    if (in.IsRecord()) {
        ReadFields(InstanceOf(*component), in, {"type", "add", "remove", "note"});
    } else if (type.readShorthand) {
        const Instance instance = InstanceOf(*component);
        type.readShorthand(instance.address, in);
    } else {
        in.Fail(fmt::format("{} is written as {{fields...}}.", type.name));
    }
}

// "Body/Lamp:Light.color" leads to the field color of the Light on Body/Lamp, "Body:active" to a
// key of Body, and "name" to a key of the root itself.
void SceneReader::ApplyParameter(SceneObject& root, const std::string& target, const ValueReader& value) {
    const auto colon = target.find(':');
    const std::string_view path =
        colon == std::string::npos ? std::string_view() : std::string_view(target).substr(0, colon);
    const std::string_view rest =
        colon == std::string::npos ? std::string_view(target) : std::string_view(target).substr(colon + 1);
    SceneObject* object = path.empty() ? &root : root.Find(path);
    if (!object) value.Fail(fmt::format("the template's parameter leads to \"{}\", which is missing.", path));
    const ValueReader from = value.From(&root);

    const auto dot = rest.find('.');
    if (dot == std::string_view::npos) {
        ApplyKey(*object, rest, from);
        return;
    }
    const std::string_view typeName = rest.substr(0, dot);
    const std::string_view fieldName = rest.substr(dot + 1);
    const TypeInfo* type = FindType(typeName);
    Component* component = type ? object->Get(*type) : nullptr;
    if (!component)
        value.Fail(fmt::format("the template's parameter leads to a {} that {} lacks.", typeName, object->Path()));
    const Instance instance = InstanceOf(*component);
    const Field* field = instance.type->FindField(fieldName);
    if (!field || !field->IsWritable()) {
        value.Fail(
            fmt::format("the template's parameter leads to \"{}\", which {} does not have.", fieldName, typeName));
    }
    if (field->IsStored()) {
        field->type->Read(from, field->locate(instance.address));
    } else {
        // The field has no storage to read into, so the value is built apart and handed to its
        // setter.
        auto written = field->type->Make();
        field->type->Read(from, written.get());
        field->set(instance.address, written.get());
    }
}

SceneObject* SceneReader::FindOverridden(SceneObject& root, std::string_view key) {
    // A path comes first, so an empty key or "." means the root itself; a bare name is then looked
    // for at any depth.
    if (SceneObject* found = root.Find(key)) return found;
    SceneObject* named = nullptr;
    root.ForEachInTree(Inactive::Include, [&](SceneObject& object) {
        if (!named && &object != &root && object.Name() == key) named = &object;
    });
    return named;
}

Asset<DataAsset> SceneReader::BuildTemplate(const ValueReader& file, const std::string& path) {
    auto& building = TemplatesBeingBuilt();
    building.push_back(path);
    // Also runs when the build throws; an entry left behind would make the next attempt look like
    // a template built on itself.
    ScopeGuard leave([&building] { building.pop_back(); });

    SceneReader reader(Linker::Reach::Template);
    SceneObject& root = reader.ReadObject(file, nullptr, 0, true);

    Asset<Template> made = new Template();
    if (const auto inner = file.Find("template")) {
        // A template that is built on another keeps its parameters and slot.
        const Template& base = *static_cast<const Template*>(root.source.Get());
        made->parameters = base.parameters;
        made->slot = base.slot;
    }
    if (const auto parameters = file.Find("parameters")) {
        if (!parameters->IsRecord()) parameters->Fail("\"parameters\" is written as {\"name\": \"Path:Type.field\"}.");
        for (const auto& [name, targets] : parameters->Members()) {
            std::vector<std::string> leads;
            if (targets.IsList()) {
                for (const ValueReader& target : targets.Items()) leads.push_back(target.Text());
            } else {
                leads.push_back(targets.Text());
            }
            // Replaces an inherited parameter of the same name with all its targets.
            made->parameters[std::string(name)] = std::move(leads);
        }
    }
    if (const auto slot = file.Find("slot")) {
        made->slot = slot->Text();
        if (!root.Find(made->slot)) slot->Fail(fmt::format("there is no object \"{}\" to be the slot.", made->slot));
    }
    reader.Link();
    made->held = std::move(reader.linker.held);

    // Frees the root made by the constructor, which would be lost once the pointer is replaced.
    // The reader has one root here, since ReadObject was called once without a parent.
    World::FreeDormant(made->root);
    made->root = reader.TakeRoots().front();
    // "ui/Button" gives "Button". Without a slash, rfind returns npos, which wraps to 0 when 1 is
    // added, and the whole path is the name.
    made->SetName(path.substr(path.rfind('/') + 1));
    return made;
}

// Template

void Template::Describe(TypeBuilder<Template>& /*type*/) {}

// A template has a root from the start, so the destructor has one to free even if the build stops
// early.
Template::Template() : root(World::NewObject("Template")) {}

Template::~Template() {
    World::FreeDormant(root);
}

void Template::AddPart(std::string partName, Asset<DataAsset> part) {
    parts[std::move(partName)] = std::move(part);
}

Asset<DataAsset> Template::FindPart(std::string_view partName) {
    const auto found = parts.find(partName);
    return found == parts.end() ? Asset<DataAsset>() : found->second;
}

namespace Detail {

FinishAsset ReadTemplateFile(AssetFile file) {
    // Parsed at once, while the building waits until the returned function is called. The shared
    // pointer keeps the record alive till then and lets the function be copied.
    auto parsed = std::make_shared<ValueReader>(ValueReader::Parse(file.bytes, file.path));
    return [parsed, path = WithoutExtension(file.path)] { return SceneReader::BuildTemplate(*parsed, path); };
}

}  // namespace Detail

ENGINE_REGISTER(Template);

}  // namespace Engine
