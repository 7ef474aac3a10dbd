#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <typeinfo>

#include "engine/core/assets/asset.h"
#include "engine/core/types/enums.h"
#include "engine/core/types/value_io.h"

namespace Engine {

class Linker;

/// A described value: its type and its address.
struct Instance {
    const TypeInfo* type = nullptr;
    void* address = nullptr;

    explicit operator bool() const { return address != nullptr; }
};

/// What can be done with a field's value without knowing its C++ type. There is one for each type, from
/// ValueTypeOf<V>(), so they compare by address. Other formats tell the kinds below apart with dynamic_cast.
class ValueType {
public:
    virtual ~ValueType() = default;

    virtual const std::type_info& Id() const = 0;
    /// As the type reference shows it: "float", "list of Handle<Camera>".
    virtual std::string Name() const;
    virtual std::shared_ptr<void> Make() const = 0;

    virtual void Read(const ValueReader& in, void* value) const = 0;
    virtual void Write(const ValueWriter& out, const void* value) const = 0;
    virtual void Copy(const void* from, void* to) const = 0;
    /// Hands every Handle inside the value to the linker.
    virtual void Relink(void* /*value*/, Linker& /*linker*/) const {}

    template <class V>
    bool Is() const {
        return Id() == typeid(V);
    }
};

/// In JSON a name, a number, or a list of names whose values are or-ed.
class EnumType : public ValueType {
public:
    virtual std::span<const Enumerator> Enumerators() const = 0;
    virtual std::int64_t Get(const void* value) const = 0;
    virtual void Set(void* value, std::int64_t number) const = 0;

    std::string Name() const override;
    void Read(const ValueReader& in, void* value) const override;
    void Write(const ValueWriter& out, const void* value) const override;
    void Copy(const void* from, void* to) const override;
};

/// std::vector and std::array. Reading replaces the whole list.
class ListType : public ValueType {
public:
    virtual const ValueType& Element() const = 0;
    virtual std::size_t Size(const void* list) const = 0;
    /// Keeps the first items. A fixed-size list keeps its size.
    virtual void Resize(void* list, std::size_t size) const = 0;
    virtual void* At(const void* list, std::size_t index) const = 0;

    std::string Name() const override;
    void Read(const ValueReader& in, void* value) const override;
    void Write(const ValueWriter& out, const void* value) const override;
    void Copy(const void* from, void* to) const override;
    void Relink(void* value, Linker& linker) const override;
};

/// std::optional: a list of at most one, written as the value or null.
class OptionalType : public ListType {
public:
    std::string Name() const override;
    void Read(const ValueReader& in, void* value) const override;
    void Write(const ValueWriter& out, const void* value) const override;
};

/// std::map with text keys. Reading adds to what is there.
class MapType : public ValueType {
public:
    virtual const ValueType& Element() const = 0;
    virtual void Clear(void* map) const = 0;
    virtual void* Insert(void* map, const std::string& key) const = 0;
    virtual void ForEach(const void* map, const std::function<void(const std::string&, void*)>& visit) const = 0;

    std::string Name() const override;
    void Read(const ValueReader& in, void* value) const override;
    void Write(const ValueWriter& out, const void* value) const override;
    void Copy(const void* from, void* to) const override;
    void Relink(void* value, Linker& linker) const override;
};

/// A class with a Describe, held by value. Reading keeps the fields that the JSON does not name.
class RecordType : public ValueType {
public:
    virtual const TypeInfo& Record() const = 0;

    void Read(const ValueReader& in, void* value) const override;
    void Write(const ValueWriter& out, const void* value) const override;
    void Copy(const void* from, void* to) const override;
    void Relink(void* value, Linker& linker) const override;
};

/// A record held by std::unique_ptr or std::shared_ptr. "type" names its class, when that is not the declared one.
class PointerType : public ValueType {
public:
    virtual const TypeInfo& Declared() const = 0;
    /// The record under its own class; false for a null pointer.
    virtual Instance Pointee(const void* pointer) const = 0;
    /// Points it at a new record of `type`, or at nothing.
    Instance Emplace(void* pointer, const TypeInfo* type) const;

    std::string Name() const override;
    void Read(const ValueReader& in, void* value) const override;
    void Write(const ValueWriter& out, const void* value) const override;
    void Copy(const void* from, void* to) const override;
    void Relink(void* value, Linker& linker) const override;

protected:
    virtual void Adopt(void* pointer, void* declaredAddress) const = 0;
};

/// Handle<T> and Asset<T>.
class ReferenceType : public ValueType {
public:
    virtual const std::type_info& Target() const = 0;
    virtual bool Accepts(Object& object) const = 0;
    /// Refers to `object` if it is accepted, else to nothing.
    virtual void Set(void* reference, Object* object) const = 0;
    virtual HandleBase& Base(const void* reference) const = 0;
    Object* Get(const void* reference) const { return Base(reference).AsObject(); }
};

/// In JSON a Handle is a path to a scene object, and stands for that object or its first component that fits:
///
///   "."  "./Child/Grandchild"  "../Sibling"   from the object that holds the field
///   "/Root/Child"                             from the top of the scene
///   "#id"  "#id/Child"                        the object with that "id": in this file, else in a loaded scene
///   "@id"                                     the same, but it may come with a scene that is loaded later
///   "./Child:Camera"                          a component by type
///   "templates/row"                           an asset, or the root of a template; it then stays loaded
class HandleType : public ReferenceType {
public:
    std::string Name() const override;
    void Read(const ValueReader& in, void* value) const override;
    void Write(const ValueWriter& out, const void* value) const override;
    void Copy(const void* from, void* to) const override;
    void Relink(void* value, Linker& linker) const override;

    /// The path that the handle was read with, until it is followed.
    const Detail::Link* PendingLink(const void* handle) const;
    /// Makes the handle hold a path, which a Linker follows later.
    void SetPendingLink(void* handle, Detail::Link link) const;
};

class AssetType : public ReferenceType {
public:
    std::string Name() const override;
    void Read(const ValueReader& in, void* value) const override;
    void Write(const ValueWriter& out, const void* value) const override;
    void Copy(const void* from, void* to) const override;
};

/// The name of a C++ type with its namespaces, joined by dots: "Morvane.DataType.IntVariable".
std::string FullNameOf(const std::type_info& type);
/// The same without namespaces: "IntVariable".
std::string ShortNameOf(const std::type_info& type);

}  // namespace Engine
