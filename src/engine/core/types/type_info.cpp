// The registry of described types, what a description can answer, and the names of C++ types.

#include "engine/core/types/type_info.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "engine/core/error.h"
#include "engine/core/object.h"
#include "engine/core/scene/layers.h"
#include "engine/core/types/value_types.h"

namespace Engine {

namespace {

// Names

std::string Demangled(const std::type_info& type) {
    int status = 0;
    // The demangler hands back a malloc'd buffer, so free() releases it rather than delete. A name
    // it cannot read comes back as the raw type.name().
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

void EraseAll(std::string& text, std::string_view part) {
    // The search resumes where the erased text began, so two occurrences in a row are both
    // removed.
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
}

/// Splits a dotted name at the dots that stand outside template arguments.
std::vector<std::string_view> DottedParts(std::string_view name) {
    // "Game.Box<Engine.Vec3>.Lid" gives "Game", "Box<Engine.Vec3>" and "Lid": the dot after Engine
    // is met at depth 1 and skipped. The parts are views into the caller's string, and
    // RegisterType depends on that to work out their offsets.
    std::vector<std::string_view> parts;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '<' || name[i] == '(') ++depth;
        if (name[i] == '>' || name[i] == ')') --depth;
        if (name[i] == '.' && depth == 0) {
            parts.push_back(name.substr(start, i - start));
            start = i + 1;
        }
    }
    parts.push_back(name.substr(start));
    return parts;
}

// The registry

struct Registry {
    // Guards the three containers below. It is not recursive, so nothing that looks up or
    // registers a type may be called while it is held.
    std::mutex mutex;
    // A deque keeps its elements in place as it grows at the end. Both maps, and the references
    // that TypeOf stores, point at them.
    std::deque<TypeInfo> types;
    std::unordered_map<std::type_index, const TypeInfo*> byId;
    /// By every dotted end of the full name, and by the short name.
    std::map<std::string, std::vector<const TypeInfo*>, std::less<>> byName;
};

/// Made on first use and never destroyed, so that registration in static initialisers and lookups in static
/// destructors are both safe.
Registry& TheRegistry() {
    static Registry* registry = new Registry();
    return *registry;
}

std::vector<const TypeInfo*> TypesCalled(std::string_view name) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    const auto found = registry.byName.find(name);
    // The list is copied out under the lock, so callers can walk it while other types are being
    // registered.
    return found == registry.byName.end() ? std::vector<const TypeInfo*>() : found->second;
}

template <class F>
auto ThroughBase(void* (*upcast)(void*), F function) {
    // The wrapped function expects the address of the base, so the cast comes first. Wrappers
    // nest: a member inherited over two levels is cast from the most derived class to the middle
    // one, then to the base.
    return [upcast, function](void* self, auto... rest) { return function(upcast(self), rest...); };
}

}  // namespace

std::string FullNameOf(const std::type_info& type) {
    std::string name = Demangled(type);
    // This has to precede the replacement of "::", because the text it looks for contains one.
    // "Game::(anonymous namespace)::Door" becomes "Game.Door".
    EraseAll(name, "(anonymous namespace)::");
    for (auto at = name.find("::"); at != std::string::npos; at = name.find("::", at)) name.replace(at, 2, ".");
    return name;
}

std::string ShortNameOf(const std::type_info& type) {
    std::string name = Demangled(type);
    // Built left to right, cutting back at each "::". For "Game::Box<Engine::Vec3>", the first cut
    // drops "Game", the second goes back from "Box<Engine" to "Box<", and the result is
    // "Box<Vec3>".
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name.compare(i, 2, "::") != 0) {
            out += name[i];
            continue;
        }
        // Drop the qualifier that ends here, with any brackets it carries.
        std::size_t start = out.size();
        // Counts brackets from the right, so commas and spaces inside a qualifier's own brackets
        // do not end it: "Pair<int, char>::Item" gives "Item".
        int depth = 0;
        while (start > 0) {
            const char c = out[start - 1];
            if (c == ')' || c == '>') {
                ++depth;
            } else if (c == '(' || c == '<') {
                // A bracket left open here belongs to the template around the qualifier and must
                // stay.
                if (depth == 0) break;
                --depth;
            } else if (depth == 0 && (c == ',' || c == ' ')) {
                break;
            }
            --start;
        }
        out.resize(start);
        // Together with the loop's own increment, this steps over both colons.
        ++i;
    }
    return out;
}

std::string ValueType::Name() const {
    static const std::pair<const std::type_info*, const char*> plain[] = {
        {&typeid(bool), "bool"},
        {&typeid(char), "char"},
        {&typeid(float), "float"},
        {&typeid(double), "double"},
        {&typeid(std::string), "text"},
        {&typeid(std::int8_t), "int8"},
        {&typeid(std::uint8_t), "uint8"},
        {&typeid(std::int16_t), "int16"},
        {&typeid(std::uint16_t), "uint16"},
        {&typeid(int), "int"},
        {&typeid(unsigned), "uint"},
        {&typeid(long), "int64"},
        {&typeid(unsigned long), "uint64"},
        {&typeid(long long), "int64"},
        {&typeid(unsigned long long), "uint64"},
        {&typeid(Vec2), "Vec2"},
        {&typeid(Vec3), "Vec3"},
        {&typeid(Vec4), "Vec4"},
        {&typeid(IVec2), "IVec2"},
        {&typeid(Quat), "Quat"},
    };
    for (const auto& [id, name] : plain) {
        if (*id == Id()) return name;
    }
    // Takes the registry lock, so Name() must not be called with it held.
    if (const TypeInfo* described = FindType(Id())) return described->name;
    return ShortNameOf(Id());
}

// Fields

void Field::GetFrom(Instance owner, void* value) const {
    // The value must already be a live object of the field's type, since a property's getter
    // assigns to it rather than constructing it.
    if (locate) {
        type->Copy(locate(owner.address), value);
    } else {
        get(owner.address, value);
    }
}

void Field::SetOn(Instance owner, void* value) const {
    // A setter wins even when the field is stored. OnFieldsChanged is called from here only for a
    // direct copy into the member.
    if (set) {
        set(owner.address, value);
    } else if (locate) {
        type->Copy(value, locate(owner.address));
        if (owner.type && owner.type->asObject) owner.type->asObject(owner.address)->OnFieldsChanged();
    } else {
        throw Error("\"{}\" of {} can only be read.", name, owner.type ? owner.type->name : "a value");
    }
}

void Field::Write(Instance owner, const ValueWriter& out) const {
    if (locate) {
        type->Write(out, locate(owner.address));
    } else {
        // A property has no address to write from, so its getter fills a temporary value first.
        const auto value = type->Make();
        get(owner.address, value.get());
        type->Write(out, value.get());
    }
}

// Descriptions

const Field* TypeInfo::FindField(std::string_view fieldName) const {
    const auto found = std::ranges::find(fields, fieldName, &Field::name);
    return found == fields.end() ? nullptr : &*found;
}

const Operation* TypeInfo::FindOperation(std::string_view operationName, const ValueType* argument) const {
    for (const Operation& operation : operations) {
        // The argument type must be the very same one, with no conversion. A null argument finds
        // the operation that takes none.
        if (operation.name == operationName && operation.argument == argument) return &operation;
    }
    return nullptr;
}

bool TypeInfo::HasOperation(std::string_view operationName) const {
    return std::ranges::find(operations, operationName, &Operation::name) != operations.end();
}

bool TypeInfo::IsA(const TypeInfo& base) const {
    if (this == &base) return true;
    return std::ranges::any_of(bases, [&](const Base& mine) { return mine.type->IsA(base); });
}

// Applies the cast of each step on the way up, since a base can lie at a different address from
// the object that contains it. Bases are tried depth first, and null means that the type does not
// derive from the one asked for.
void* TypeInfo::Upcast(void* address, const TypeInfo& base) const {
    if (this == &base) return address;
    for (const Base& mine : bases) {
        if (void* found = mine.type->Upcast(mine.upcast(address), base)) return found;
    }
    return nullptr;
}

void TypeInfo::Inherit(Base base) {
    // Members are copied into this description, so the finders search one flat list and later
    // additions to the base are not seen. Calling this after the class has added its own members
    // would let inherited ones of the same name replace them.
    bases.push_back(base);
    for (Field field : base.type->fields) {
        if (field.locate) field.locate = ThroughBase(base.upcast, field.locate);
        if (field.get) field.get = ThroughBase(base.upcast, field.get);
        if (field.set) field.set = ThroughBase(base.upcast, field.set);
        Add(std::move(field));
    }
    for (Operation operation : base.type->operations) {
        operation.call = ThroughBase(base.upcast, operation.call);
        Add(std::move(operation));
    }
    for (const auto requirement : base.type->requirements) {
        // The entries are addresses of TypeOf functions, compared here without being called.
        if (std::ranges::find(requirements, requirement) == requirements.end()) requirements.push_back(requirement);
    }
    // Only one hook is kept: the first base to bring one supplies it, and a later WhenFilled
    // replaces it, after which the base's hook no longer runs for this type.
    if (base.type->filled && !filled) filled = ThroughBase(base.upcast, base.type->filled);
}

void TypeInfo::Add(Field field) {
    const auto found = std::ranges::find(fields, field.name, &Field::name);
    if (found != fields.end()) {
        *found = std::move(field);
    } else {
        fields.push_back(std::move(field));
    }
}

void TypeInfo::Add(Operation operation) {
    // Operations are told apart by name and argument together, so Add(int) and Add(float) stay
    // side by side, while describing Add(int) again replaces the inherited one.
    const auto found = std::ranges::find_if(operations, [&](const Operation& known) {
        return known.name == operation.name && known.argument == operation.argument;
    });
    if (found != operations.end()) {
        *found = std::move(operation);
    } else {
        operations.push_back(std::move(operation));
    }
}

namespace Detail {

const TypeInfo& RegisterType(const std::type_info& id, void (*describe)(TypeInfo&)) {
    TypeInfo info;
    info.id = &id;
    info.name = ShortNameOf(id);
    info.fullName = FullNameOf(id);
    // Describing may register the bases first, so the lock is not held meanwhile.
    describe(info);

    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    // Two threads can describe the same type at once. The first to get the lock is kept, and the
    // other's description is dropped here, so a type has one TypeInfo.
    if (const auto known = registry.byId.find(id); known != registry.byId.end()) return *known->second;
    const TypeInfo& kept = registry.types.emplace_back(std::move(info));
    registry.byId.emplace(id, &kept);

    // A type with the full name "Game.Doors.Lock" is filed under "Game.Doors.Lock", "Doors.Lock"
    // and "Lock".
    std::vector<std::string> names{kept.name};
    for (const std::string_view part : DottedParts(kept.fullName)) {
        names.push_back(kept.fullName.substr(static_cast<std::size_t>(part.data() - kept.fullName.data())));
    }
    // The short name is often one of the dotted ends as well. A type listed twice under one name
    // would look ambiguous to FindType, and unique() only drops neighbours, hence the sort.
    std::ranges::sort(names);
    const auto repeated = std::ranges::unique(names);
    names.erase(repeated.begin(), repeated.end());
    for (const std::string& name : names) registry.byName[name].push_back(&kept);
    return kept;
}

}  // namespace Detail

const TypeInfo* FindType(std::string_view name) {
    const auto found = TypesCalled(name);
    if (found.size() == 1) return found.front();
    // With several matches, only an exact full name decides: given "Game.Lock" and
    // "Mod.Game.Lock", the text "Game.Lock" matches both and picks the first. Null therefore means
    // either unknown or ambiguous.
    for (const TypeInfo* type : found) {
        if (type->fullName == name) return type;
    }
    return nullptr;
}

const TypeInfo* FindType(const std::type_info& id) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    const auto found = registry.byId.find(id);
    return found == registry.byId.end() ? nullptr : found->second;
}

std::vector<const TypeInfo*> AllTypes() {
    Registry& registry = TheRegistry();
    std::vector<const TypeInfo*> all;
    {
        // Held just for the copying. The sort then makes the order independent of the order of
        // registration.
        std::lock_guard lock(registry.mutex);
        for (const TypeInfo& type : registry.types) all.push_back(&type);
    }
    std::ranges::sort(all, {}, &TypeInfo::fullName);
    return all;
}

const TypeInfo& ReadTypeName(const ValueReader& name, const TypeInfo& base) {
    const std::string& text = name.Text();
    const TypeInfo* type = FindType(text);
    if (!type) {
        // Looks again to tell an ambiguous name from an unknown one, as each gets its own message.
        const auto several = TypesCalled(text);
        if (several.size() > 1) {
            std::string names;
            for (const TypeInfo* each : several) names += (names.empty() ? "" : ", ") + each->fullName;
            name.Fail(fmt::format("\"{}\" could be any of {}: write the full name.", text, names));
        }
        std::vector<std::string_view> candidates;
        for (const TypeInfo* each : AllTypes()) {
            // Suggests only names that would pass the two checks at the end.
            if (each->create && each->IsA(base)) candidates.push_back(each->name);
        }
        name.Fail(fmt::format("there is no type \"{}\".{}", text, Suggest(text, candidates)));
    }
    if (!type->IsA(base)) name.Fail(fmt::format("{} is not a kind of {}.", type->name, base.name));
    if (!type->create) name.Fail(fmt::format("{} cannot be made by itself: name one of its kinds.", type->name));
    return *type;
}

// Defined with the registry that it looks in.
const TypeInfo& Object::Type() const {
    if (!describedType) {
        // typeid gives the dynamic type, which during a base constructor is still that base. The
        // answer is kept, so the first call should come once the object is fully constructed.
        describedType = FindType(typeid(*this));
        if (!describedType) {
            throw Error("{} has no description: register it with ENGINE_REGISTER beside its Describe.",
                        ShortNameOf(typeid(*this)));
        }
    }
    return *describedType;
}

Instance InstanceOf(const Object& object) {
    // The cast to void* yields the address of the most derived object, which is what the accessors
    // of its description cast back from. The Object part may lie elsewhere within it.
    return {&object.Type(), dynamic_cast<void*>(const_cast<Object*>(&object))};
}

}  // namespace Engine
