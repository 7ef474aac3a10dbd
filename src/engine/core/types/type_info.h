#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/types/value_type.h"

namespace Engine {

/// Free-form notes on a field or a type, for the tools and formats that read descriptions.
using Markers = std::map<std::string, std::string, std::less<>>;

/// A named value of a described class. A stored field has `locate` and is loaded, saved and copied; a property
/// has `get` instead and is never saved or copied.
struct Field {
    std::string name;
    const ValueType* type = nullptr;
    std::function<void*(void* owner)> locate;
    std::function<void(void* owner, void* value)> get;
    std::function<void(void* owner, void* value)> set;  ///< How a running object is told; may be empty.
    Markers markers;

    bool IsStored() const { return static_cast<bool>(locate); }
    bool IsWritable() const { return locate || set; }

    /// `value` points at a value of `type`.
    void GetFrom(Instance owner, void* value) const;
    /// Changes a running object: through the setter, or else in place and followed by OnFieldsChanged.
    void SetOn(Instance owner, void* value) const;
    void Write(Instance owner, const ValueWriter& out) const;
};

/// Something that can be called by name, with one argument or none. Overloads share the name.
struct Operation {
    std::string name;
    const ValueType* argument = nullptr;
    std::function<void(void* owner, void* argument)> call;
};

/// The description of a class, made once from its Describe by TypeOf<T>(). It includes what the bases describe.
class TypeInfo {
public:
    struct Base {
        const TypeInfo* type;
        void* (*upcast)(void*);
    };

    const std::type_info* id = nullptr;
    std::string name;      ///< "IntVariable"
    std::string fullName;  ///< "Morvane.DataType.IntVariable"
    std::vector<Base> bases;
    std::vector<Field> fields;
    std::vector<Operation> operations;
    std::vector<const TypeInfo& (*)()> requirements;  ///< Components that are added before this one if missing.
    std::string objectKey;                            ///< See TypeBuilder::ObjectKey.
    Markers markers;
    std::function<void(void* record, const ValueReader&)> readShorthand;
    /// Runs on a record once ReadFields or CopyFields has filled it in; may be empty.
    std::function<void(void* record)> filled;

    void* (*create)() = nullptr;  ///< Null if the class is abstract or has no default constructor.
    void (*destroy)(void*) = nullptr;
    Object* (*asObject)(void*) = nullptr;  ///< Null unless the class is an Object.

    const Field* FindField(std::string_view fieldName) const;
    /// The overload that takes `argument`; null stands for the one without.
    const Operation* FindOperation(std::string_view operationName, const ValueType* argument = nullptr) const;
    bool HasOperation(std::string_view operationName) const;

    bool IsA(const TypeInfo& base) const;
    /// The address of a base within an instance; null if it is no base.
    void* Upcast(void* address, const TypeInfo& base) const;

    void Inherit(Base base);
    /// Replaces an inherited one of the same name, or of the same name and argument.
    void Add(Field field);
    void Add(Operation operation);
};

/// By short name, full name, or any dotted end of the full name. Null if none or several are called so.
const TypeInfo* FindType(std::string_view name);
const TypeInfo* FindType(const std::type_info& id);
/// The type that a JSON text names; it must be a `base` that can be made.
const TypeInfo& ReadTypeName(const ValueReader& name, const TypeInfo& base);
/// Sorted by full name.
std::vector<const TypeInfo*> AllTypes();

Instance InstanceOf(const Object& object);

/// Sets the fields that a JSON object names. Any other member fails with a suggestion, except those in `ignored`
/// and a "note", which is for the reader.
void ReadFields(Instance target, const ValueReader& in, std::initializer_list<std::string_view> ignored = {});

enum class Defaults { Omit, Include };
/// Adds the stored fields to a JSON object. Omitted are those that equal the field in a new instance, which is made
/// once for each type; a record held directly is compared field by field.
void WriteFields(Instance source, const ValueWriter& out, Defaults defaults = Defaults::Omit);

/// Copies the stored fields between two instances of one type. References keep their targets.
void CopyFields(Instance from, Instance to);
/// The same for running objects: `to` hears of it through OnFieldsChanged. Throws if their classes differ.
void CopySettings(const Object& from, Object& to);

/// Calls an operation by name, or failing that sets a field. Numbers, enumerations and references are converted
/// as needed, and an overload without an argument is the last resort. False if nothing fits.
bool CallByName(Object& target, std::string_view name, const ValueType* argumentType = nullptr,
                const void* argument = nullptr);
/// The same with an argument in JSON, which picks the overload. Throws Error if nothing fits.
void CallByName(Object& target, std::string_view name, const ValueReader& argument);

/// Sets fields of a running object from a JSON object, through their setters and with references followed.
void ApplyFields(Object& target, const ValueReader& in);

namespace Detail {
/// Names a new description, lets `describe` fill it in and registers it.
const TypeInfo& RegisterType(const std::type_info& id, void (*describe)(TypeInfo&));

/// Resolves the references that ApplyFields and CallByName have just read into a value of `type`, relative to
/// `origin` where that is given. The scene world provides it; without it such references stay unresolved.
using FollowReferences = void (*)(const ValueType& type, void* value, SceneObject* origin);
bool SetReferenceFollower(FollowReferences follow);
}  // namespace Detail

}  // namespace Engine
