// Reading, writing, copying and calling the described members of an instance.

#include <nlohmann/json.hpp>

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "engine/core/error.h"
#include "engine/core/scene/component.h"
#include "engine/core/types/value_types.h"

namespace Engine {

namespace {

// Null until SetReferenceFollower is called; until then Follow does nothing and references stay as
// Read left them.
Detail::FollowReferences referenceFollower = nullptr;

void Follow(const ValueType& type, void* value, SceneObject* origin) {
    if (referenceFollower) referenceFollower(type, value, origin);
}

std::vector<std::string_view> FieldNames(const TypeInfo& type) {
    std::vector<std::string_view> names;
    for (const Field& field : type.fields) {
        if (field.IsWritable()) names.push_back(field.name);
    }
    return names;
}

// Defaults

const RecordType* AsRecord(const ValueType& type) {
    return dynamic_cast<const RecordType*>(&type);
}

/// Writes every stored field. A record held directly is spelt out member by member, so that it can be compared
/// with its default member by member: reading it later starts from the owner's default, not the record's.
void WriteInFull(Instance source, Json& out, const SceneObject* origin) {
    if (!out.is_object()) out = Json::object();
    for (const Field& field : source.type->fields) {
        if (!field.IsStored()) continue;
        Json& member = out[field.name];
        void* value = field.locate(source.address);
        if (const RecordType* record = AsRecord(*field.type)) {
            WriteInFull({&record->Record(), value}, member, origin);
        } else {
            field.type->Write(ValueWriter(member, origin), value);
        }
    }
}

/// Adds to `out` the fields that differ from `baseline`, which WriteInFull wrote for a new instance. A record held
/// directly is compared member by member.
void WriteDifferences(Instance source, const Json& baseline, Json& out, const SceneObject* origin) {
    for (const Field& field : source.type->fields) {
        if (!field.IsStored()) continue;
        void* value = field.locate(source.address);
        const auto fallback = baseline.find(field.name);
        const RecordType* record = AsRecord(*field.type);
        Json written = Json::object();
        if (fallback == baseline.end()) {
            field.type->Write(ValueWriter(written, origin), value);
        } else if (record && fallback->is_object()) {
            // Only the members that differ end up in `written`. With a baseline of {x: 1, y: 0}
            // and current values {x: 1, y: 2}, the record is written as {y: 2}; if nothing
            // differs, it is left out altogether.
            WriteDifferences({&record->Record(), value}, *fallback, written, origin);
            if (written.empty()) continue;
        } else {
            // The JSON forms are compared, not the values, so a field type needs no equality
            // operator, and two values that are written alike count as equal.
            field.type->Write(ValueWriter(written, origin), value);
            if (written == *fallback) continue;
        }
        out[field.name] = std::move(written);
    }
}

struct Baselines {
    std::mutex mutex;
    std::unordered_map<const TypeInfo*, std::shared_ptr<const Json>> byType;
};

// Allocated once and never freed, so that the cache can still be used while other static objects
// are being destroyed.
Baselines& TheBaselines() {
    static Baselines* baselines = new Baselines();
    return *baselines;
}

/// The fields of a new instance, written in full; null for a type that cannot be made. Each type is made once.
std::shared_ptr<const Json> BaselineOf(const TypeInfo& type) {
    Baselines& baselines = TheBaselines();
    {
        std::lock_guard lock(baselines.mutex);
        if (const auto found = baselines.byType.find(&type); found != baselines.byType.end()) return found->second;
    }
    std::shared_ptr<const Json> baseline;
    if (type.create) {
        void* made = type.create();
        auto full = std::make_shared<Json>(Json::object());
        try {
            WriteInFull({&type, made}, *full, nullptr);
        } catch (...) {
            // `made` is a raw pointer owned here, so the failing path has to destroy it too.
            // Nothing is cached then, and the next call tries again.
            type.destroy(made);
            throw;
        }
        type.destroy(made);
        baseline = std::move(full);
    }
    // Writing a baseline may need those of other types, so the lock was not held meanwhile.
    std::lock_guard lock(baselines.mutex);
    // If two threads built the same baseline meanwhile, emplace keeps the one stored first and
    // both callers get that. The null of a type without `create` is stored as well, so a hit in
    // the map can be null.
    return baselines.byType.emplace(&type, std::move(baseline)).first->second;
}

// Conversions

bool IsIntegral(const ValueType& type) {
    static const std::type_info* const integral[] = {
        &typeid(char),           &typeid(signed char), &typeid(unsigned char),     &typeid(short),
        &typeid(unsigned short), &typeid(int),         &typeid(unsigned),          &typeid(long),
        &typeid(unsigned long),  &typeid(long long),   &typeid(unsigned long long)};
    return std::ranges::any_of(integral, [&](const std::type_info* id) { return *id == type.Id(); });
}

bool IsFloating(const ValueType& type) {
    return type.Is<float>() || type.Is<double>();
}

enum class Kind { Whole, Fraction, Other };

Kind KindOf(const ValueType& type) {
    return IsIntegral(type) ? Kind::Whole : IsFloating(type) ? Kind::Fraction : Kind::Other;
}

/// How well a JSON value suits an argument type: lower is better. Overloads are tried in this order.
int Suitability(const ValueReader& in, const ValueType& type) {
    // For overloads taking int, float and std::string, a JSON 3 ranks them 0, 1 and 2, while 3.5
    // ranks them 1, 0 and 1. A poor rank excludes nothing; it only sets the order in which Read is
    // tried.
    if (in.IsBool()) return type.Is<bool>() ? 0 : 1;
    if (in.IsInteger()) return IsIntegral(type) ? 0 : IsFloating(type) ? 1 : 2;
    if (in.IsNumber()) return IsFloating(type) ? 0 : 1;
    if (in.IsText()) return type.Is<std::string>() ? 0 : 1;
    return 0;
}

/// A copy of `value` as a `wanted`, or null if it does not fit. References fit when their target is accepted;
/// other values fit when their JSON form reads as the wanted type, so that 3 becomes 3.0f and "Open" a member
/// of an enumeration, but 3.5 never becomes 3.
std::shared_ptr<void> Converted(const ValueType& type, const void* value, const ValueType& wanted) {
    auto converted = wanted.Make();
    // Types are compared by address, which relies on there being one descriptor object per type.
    // This path copies directly, with no detour through JSON.
    if (&type == &wanted) {
        wanted.Copy(value, converted.get());
        return converted;
    }
    const auto* from = dynamic_cast<const ReferenceType*>(&type);
    const auto* to = dynamic_cast<const ReferenceType*>(&wanted);
    if (from || to) {
        if (!from || !to) return nullptr;
        Object* target = from->Get(value);
        if (target && !to->Accepts(*target)) return nullptr;
        to->Set(converted.get(), target);
        return converted;
    }
    Json json;
    // An enumeration bound for another kind of type is converted from what Get returns, not from
    // its written form. Between two different enumerations the written form is used.
    if (const auto* enumeration = dynamic_cast<const EnumType*>(&type);
        enumeration && !dynamic_cast<const EnumType*>(&wanted)) {
        json = enumeration->Get(value);
    } else {
        type.Write(ValueWriter(json), value);
    }
    try {
        wanted.Read(ValueReader::Of(std::move(json), "an argument"), converted.get());
    } catch (const Error&) {
        return nullptr;
    }
    return converted;
}

std::vector<const Operation*> OverloadsOf(const TypeInfo& type, std::string_view name) {
    std::vector<const Operation*> overloads;
    for (const Operation& operation : type.operations) {
        if (operation.name == name) overloads.push_back(&operation);
    }
    return overloads;
}

SceneObject* OriginOf(Object& target) {
    const auto* component = dynamic_cast<const Component*>(&target);
    return component ? &component->Owner() : nullptr;
}

}  // namespace

namespace Detail {
// Replaces any follower set before. The constant result lets the call initialise a variable, and
// so run during static initialisation.
bool SetReferenceFollower(FollowReferences follow) {
    referenceFollower = follow;
    return true;
}
}  // namespace Detail

// The keys in the JSON drive the loop, so a field that is not mentioned keeps its present value. A
// failure partway leaves the earlier fields changed and `filled` not called.
void ReadFields(Instance target, const ValueReader& in, std::initializer_list<std::string_view> ignored) {
    for (const auto& [key, member] : in.Members()) {
        // An ignored key is passed over even if the type has a field of that name, whereas "note"
        // is passed over only if it has none.
        if (std::ranges::find(ignored, key) != ignored.end()) continue;
        const Field* field = target.type->FindField(key);
        if (!field) {
            if (key == "note") continue;
            member.Fail(fmt::format("{} has no field \"{}\".{}", target.type->name, key,
                                    Suggest(key, FieldNames(*target.type))));
        }
        // Storage comes first: a field with both storage and a setter is written directly, and its
        // setter does not run. The setter serves fields that have no storage.
        if (field->IsStored()) {
            field->type->Read(member, field->locate(target.address));
        } else if (field->set) {
            const auto value = field->type->Make();
            field->type->Read(member, value.get());
            // A path to a scene object is only followed once the object stands in a scene, after the setter ran.
            const auto* reference = dynamic_cast<const ReferenceType*>(field->type);
            if (reference && reference->Base(value.get()).WasSet() && !reference->Base(value.get())) {
                member.Fail(
                    fmt::format("\"{}\" of {} cannot refer to a scene object from a file.", key, target.type->name));
            }
            field->set(target.address, value.get());
        } else {
            member.Fail(fmt::format("\"{}\" of {} can only be read.", key, target.type->name));
        }
    }
    if (target.type->filled) target.type->filled(target.address);
}

void WriteFields(Instance source, const ValueWriter& out, Defaults defaults) {
    Json& written = out.Raw();
    if (!written.is_object()) written = Json::object();
    const auto baseline = defaults == Defaults::Omit ? BaselineOf(*source.type) : nullptr;
    // A type that cannot be made has no baseline, so even Defaults::Omit writes all of its stored
    // fields.
    if (baseline) {
        WriteDifferences(source, *baseline, written, out.Origin());
    } else {
        WriteInFull(source, written, out.Origin());
    }
}

void CopyFields(Instance from, Instance to) {
    if (from.type != to.type) {
        throw Error("The fields of a {} cannot be copied to a {}.", from.type->name, to.type->name);
    }
    for (const Field& field : from.type->fields) {
        if (field.IsStored()) field.type->Copy(field.locate(from.address), field.locate(to.address));
    }
    if (to.type->filled) to.type->filled(to.address);
}

void CopySettings(const Object& from, Object& to) {
    const Instance source = InstanceOf(from);
    const Instance target = InstanceOf(to);
    if (source.type != target.type) {
        throw Error("The settings of a {} cannot be copied to a {}.", source.type->name, target.type->name);
    }
    // Unlike CopyFields, this goes through setters: such a field is copied into a temporary and
    // handed over, so the target can react to it. Fields copied straight into storage trigger
    // nothing by themselves, so one OnFieldsChanged after the loop stands for all of them; it is
    // skipped if no field was copied that way.
    bool changedInPlace = false;
    for (const Field& field : source.type->fields) {
        if (!field.IsStored()) continue;
        if (field.set) {
            const auto value = field.type->Make();
            field.type->Copy(field.locate(source.address), value.get());
            field.set(target.address, value.get());
        } else {
            field.type->Copy(field.locate(source.address), field.locate(target.address));
            changedInPlace = true;
        }
    }
    if (changedInPlace) to.OnFieldsChanged();
}

// Tries, in this order, an overload of exactly the argument's type, overloads it can be converted
// for, the operation without an argument and, if no operation has the name, a writable field.
// Returns false if none applies; what the operation throws is not caught.
bool CallByName(Object& target, std::string_view name, const ValueType* argumentType, const void* argument) {
    const Instance self = InstanceOf(target);
    const auto overloads = OverloadsOf(*self.type, name);
    if (argumentType) {
        for (const Operation* operation : overloads) {
            if (operation->argument != argumentType) continue;
            // The operation works on its own copy, so the caller's argument stays as it was
            // whatever is done to the value.
            const auto copy = Converted(*argumentType, argument, *argumentType);
            operation->call(self.address, copy.get());
            return true;
        }
        // A conversion within one kind of number is tried before one across kinds.
        auto candidates = overloads;
        std::erase_if(candidates, [](const Operation* operation) { return !operation->argument; });
        // For an int argument and overloads taking float and long, long gets 0 and float gets 1,
        // so long is tried first. The sort is stable: equal candidates keep their order in
        // `operations`.
        std::ranges::stable_sort(candidates, {}, [&](const Operation* operation) {
            return KindOf(*operation->argument) == KindOf(*argumentType) ? 0 : 1;
        });
        for (const Operation* operation : candidates) {
            if (const auto converted = Converted(*argumentType, argument, *operation->argument)) {
                operation->call(self.address, converted.get());
                return true;
            }
        }
    }
    if (const Operation* plain = self.type->FindOperation(name)) {
        plain->call(self.address, nullptr);
        return true;
    }
    // Overloads that exist but do not fit end the search: a field of the same name is not tried
    // instead. Without an argument there is nothing to assign to a field.
    if (!overloads.empty() || !argumentType) return false;

    const Field* field = self.type->FindField(name);
    if (!field || !field->IsWritable()) return false;
    const auto converted = Converted(*argumentType, argument, *field->type);
    if (!converted) return false;
    field->SetOn(self, converted.get());
    return true;
}

void CallByName(Object& target, std::string_view name, const ValueReader& argument) {
    const Instance self = InstanceOf(target);
    // References in the argument start from the reader's own origin if it has one, otherwise from
    // the owner of the target component. For a target that is no component it stays null.
    SceneObject* origin = argument.Origin() ? argument.Origin() : OriginOf(target);
    auto overloads = OverloadsOf(*self.type, name);
    std::erase_if(overloads, [](const Operation* operation) { return !operation->argument; });
    std::ranges::stable_sort(overloads, {},
                             [&](const Operation* operation) { return Suitability(argument, *operation->argument); });
    std::exception_ptr firstFailure;
    for (const Operation* operation : overloads) {
        const auto value = operation->argument->Make();
        try {
            operation->argument->Read(argument.From(origin), value.get());
        } catch (const Error&) {
            if (!firstFailure) firstFailure = std::current_exception();
            continue;
        }
        Follow(*operation->argument, value.get(), origin);
        operation->call(self.address, value.get());
        return;
    }
    if (const Operation* plain = self.type->FindOperation(name)) {
        plain->call(self.address, nullptr);
        return;
    }
    // `overloads` now holds only operations with an argument, and each of them has failed to read
    // by this point. With exactly one, firstFailure is therefore set, and its message is more
    // precise than a list of kinds.
    if (overloads.size() == 1) std::rethrow_exception(firstFailure);
    if (!overloads.empty()) {
        std::string kinds;
        for (std::size_t i = 0; i < overloads.size(); ++i) {
            // Three kinds a, b and c are joined as "a, b or c", two as "a or b".
            kinds += (i == 0 ? "" : i + 1 == overloads.size() ? " or " : ", ") + overloads[i]->argument->Name();
        }
        argument.Fail(
            fmt::format("{} of {} takes a value of {}, and this is none of them.", name, self.type->name, kinds));
    }

    const Field* field = self.type->FindField(name);
    if (!field || !field->IsWritable()) {
        std::vector<std::string_view> names = FieldNames(*self.type);
        for (const Operation& operation : self.type->operations) names.push_back(operation.name);
        argument.Fail(
            fmt::format("{} has no operation or field \"{}\".{}", self.type->name, name, Suggest(name, names)));
    }
    const auto value = field->type->Make();
    field->type->Read(argument.From(origin), value.get());
    Follow(*field->type, value.get(), origin);
    field->SetOn(self, value.get());
}

// Each field is read, followed and set before the next key is looked at, so a failure leaves the
// earlier ones applied. Unlike ReadFields, this rejects "note" unless it is a field, and does not
// refuse references that have no target after Read, since Follow runs before SetOn.
void ApplyFields(Object& target, const ValueReader& in) {
    const Instance self = InstanceOf(target);
    SceneObject* origin = in.Origin() ? in.Origin() : OriginOf(target);
    for (const auto& [key, member] : in.From(origin).Members()) {
        const Field* field = self.type->FindField(key);
        if (!field) {
            member.Fail(
                fmt::format("{} has no field \"{}\".{}", self.type->name, key, Suggest(key, FieldNames(*self.type))));
        }
        if (!field->IsWritable()) member.Fail(fmt::format("\"{}\" of {} can only be read.", key, self.type->name));
        // Starting from the current value keeps the members of a record that the JSON leaves out.
        const auto value = field->type->Make();
        field->GetFrom(self, value.get());
        field->type->Read(member, value.get());
        Follow(*field->type, value.get(), origin);
        field->SetOn(self, value.get());
    }
}

}  // namespace Engine
