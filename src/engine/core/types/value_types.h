/*
 * Connects C++ types, known at compile time, to the ValueType interface, which handles values
 * through untyped addresses. ValueTypeOf chooses a TypeFor specialisation and keeps one shared
 * object of it. The specialisations for containers, pointers and enums supply small typed steps,
 * such as Size, At, Insert or Adopt, and the kinds they derive from build reading, writing and
 * copying on those. Containers ask ValueTypeOf for their element type in turn, so types nest
 * freely. Store and InvokeWithStored use the same set of types to keep a call's argument and pass
 * it on later.
 */
#pragma once

#include <array>
#include <deque>
#include <map>
#include <optional>
#include <vector>

#include "engine/core/types/type_info.h"

/// Picks the ValueType of a C++ type. A field may be a plain value (see value_io.h), an enum class, a Handle, an
/// Asset, a DesignerEvent, a record (any class with a Describe), or a vector, deque, array, optional, text-keyed
/// map or smart pointer of those. A list of flags is a std::deque<bool>.
namespace Engine {

template <class T>
const TypeInfo& TypeOf();

// Declared ahead of its definition because the containers below call it for their elements.
template <class V>
const ValueType& ValueTypeOf();

namespace Detail {

// Only ReadValue is looked for. A type that has it but lacks WriteValue passes this test and then
// fails to compile in TypeFor.
template <class V>
concept PlainValue = requires(const ValueReader& in, V& value) { ReadValue(in, value); };

template <class V>
concept Described = requires { &V::Describe; };

// Adds to a kind what depends on V alone: its identity, how to make one, and the way back from an
// untyped address.
template <class V, class Kind>
class Typed : public Kind {
public:
    const std::type_info& Id() const override { return typeid(V); }
    std::shared_ptr<void> Make() const override {
        // The parentheses value-initialise, so plain numbers and arrays of them start at zero.
        return {new V(), [](void* value) { delete static_cast<V*>(value); }};
    }

protected:
    // The address must be that of a V itself, not of a base or a member, because a cast from void*
    // adjusts nothing. It also drops const, so a method given a const address must itself refrain
    // from changing the value.
    static V& Cast(const void* value) { return *static_cast<V*>(const_cast<void*>(value)); }
};

/// Has no members for a type that cannot be a field.
template <class V>
class TypeFor {};

// An enum or record with its own ReadValue comes here, since the specialisations for enums and
// records exclude plain values; without that the choice would be ambiguous.
template <PlainValue V>
class TypeFor<V> : public Typed<V, ValueType> {
    void Read(const ValueReader& in, void* value) const override { ReadValue(in, this->Cast(value)); }
    void Write(const ValueWriter& out, const void* value) const override { WriteValue(out, this->Cast(value)); }
    void Copy(const void* from, void* to) const override { this->Cast(to) = this->Cast(from); }
};

template <class E>
    requires(std::is_enum_v<E> && !PlainValue<E>)
class TypeFor<E> : public Typed<E, EnumType> {
    std::span<const Enumerator> Enumerators() const override { return EnumeratorsOf<E>(); }
    std::int64_t Get(const void* value) const override { return static_cast<std::int64_t>(this->Cast(value)); }
    void Set(void* value, std::int64_t number) const override { this->Cast(value) = static_cast<E>(number); }
};

// Classes derived from Object are left out, so one held by value is no field and is stopped by the
// assertion in ValueTypeOf.
template <class R>
    requires(Described<R> && !PlainValue<R> && !std::derived_from<R, Object>)
class TypeFor<R> : public Typed<R, RecordType> {
    const TypeInfo& Record() const override { return TypeOf<R>(); }
};

template <class List>
class SequenceType : public Typed<List, ListType> {
    const ValueType& Element() const override { return ValueTypeOf<typename List::value_type>(); }
    std::size_t Size(const void* list) const override { return this->Cast(list).size(); }
    // Needs elements that have addresses. A std::vector<bool> packs its flags into bits and has
    // none to give, which is why flags go in a deque.
    void* At(const void* list, std::size_t index) const override { return &this->Cast(list)[index]; }
    void Resize([[maybe_unused]] void* list, [[maybe_unused]] std::size_t size) const override {
        // An array has no resize and is left alone. Callers compare Size afterwards to notice.
        if constexpr (requires(List items) { items.resize(0); }) this->Cast(list).resize(size);
    }
};

template <class V>
class TypeFor<std::vector<V>> : public SequenceType<std::vector<V>> {};
template <class V>
class TypeFor<std::deque<V>> : public SequenceType<std::deque<V>> {};
template <class V, std::size_t N>
class TypeFor<std::array<V, N>> : public SequenceType<std::array<V, N>> {};

template <class V>
class TypeFor<std::optional<V>> : public Typed<std::optional<V>, OptionalType> {
    const ValueType& Element() const override { return ValueTypeOf<V>(); }
    std::size_t Size(const void* optional) const override { return this->Cast(optional).has_value(); }
    // The optional must hold a value, so callers check Size or call Resize first.
    void* At(const void* optional, std::size_t) const override { return &*this->Cast(optional); }
    void Resize(void* optional, std::size_t size) const override {
        auto& value = this->Cast(optional);
        if (size == 0) value.reset();
        // A value already present is kept, not made again.
        if (size != 0 && !value) value.emplace();
    }
};

template <class V, class Less>
class TypeFor<std::map<std::string, V, Less>> : public Typed<std::map<std::string, V, Less>, MapType> {
    const ValueType& Element() const override { return ValueTypeOf<V>(); }
    void Clear(void* map) const override { this->Cast(map).clear(); }
    // A missing key gets a new element and a present one is returned as it is. The address stays
    // good while other keys are inserted.
    void* Insert(void* map, const std::string& key) const override { return &this->Cast(map)[key]; }
    void ForEach(const void* map, const std::function<void(const std::string&, void*)>& visit) const override {
        // The visitor gets the element itself and may change it, as relinking does, but must not
        // add or remove entries of this map. The order is that of Less.
        for (auto& [key, value] : this->Cast(map)) visit(key, &value);
    }
};

template <class Pointer>
class SmartPointerType : public Typed<Pointer, PointerType> {
    using Record = typename Pointer::element_type;

    const TypeInfo& Declared() const override { return TypeOf<Record>(); }
    void Adopt(void* pointer, void* address) const override {
        // Takes ownership and destroys the previous object. The address must already be that of a
        // Record, as Emplace ensures with Upcast; null leaves the pointer empty.
        this->Cast(pointer).reset(static_cast<Record*>(address));
    }
    Instance Pointee(const void* pointer) const override {
        Record* record = this->Cast(pointer).get();
        // Only a polymorphic object can tell its own type. The cast to void* then gives the start
        // of the whole object: if the Record part lies 8 bytes into it, the result is 8 bytes
        // lower than the pointer, as the fields of the derived type require.
        if constexpr (std::is_polymorphic_v<Record>) {
            if (const TypeInfo* own = record ? FindType(typeid(*record)) : nullptr) {
                return {own, dynamic_cast<void*>(record)};
            }
        }
        // A null pointer ends up here with the declared type and a null address, as does an object
        // whose own type FindType does not know.
        return {&Declared(), record};
    }
};

template <class R>
class TypeFor<std::unique_ptr<R>> : public SmartPointerType<std::unique_ptr<R>> {};
template <class R>
class TypeFor<std::shared_ptr<R>> : public SmartPointerType<std::shared_ptr<R>> {};

template <class Reference, class Kind>
class TypedReference : public Typed<Reference, Kind> {
    using T = typename Reference::Target;

    const std::type_info& Target() const override { return typeid(T); }
    bool Accepts(Object& object) const override { return dynamic_cast<T*>(&object) != nullptr; }
    // An object of another type becomes null without an error, so Accepts is the way to tell a
    // mismatch from a null object.
    void Set(void* reference, Object* object) const override { this->Cast(reference) = dynamic_cast<T*>(object); }
    HandleBase& Base(const void* reference) const override { return this->Cast(reference); }
};

template <class T>
class TypeFor<Handle<T>> : public TypedReference<Handle<T>, HandleType> {};
template <class T>
class TypeFor<Asset<T>> : public TypedReference<Asset<T>, AssetType> {};

// The unspecialised TypeFor is an empty class that derives from nothing, so it fails this test.
template <class V>
concept FieldValue = std::derived_from<TypeFor<V>, ValueType>;

/// How an argument is kept between being read and being passed: objects as handles, views as text.
template <class A>
struct Storage {
    using Type = A;
};
template <>
struct Storage<std::string_view> {
    using Type = std::string;
};
template <>
struct Storage<const char*> {
    using Type = std::string;
};
template <class T>
    requires std::is_polymorphic_v<T>
struct Storage<T*> {
    using Type = Handle<std::remove_const_t<T>>;
};
template <std::derived_from<Object> T>
struct Storage<T> {
    using Type = Handle<T>;
};

// Decay removes references and const first, so `const std::string&` and `std::string` are kept
// alike.
template <class A>
using Stored = typename Storage<std::decay_t<A>>::Type;

template <class A>
Stored<A> Store(A&& argument) {
    using Plain = std::decay_t<A>;
    // An object passed by reference is kept by its address, not copied. Const is cast away because
    // the handle's target type is not const.
    if constexpr (std::derived_from<Plain, Object>) {
        return const_cast<Plain*>(&argument);
    } else if constexpr (std::is_pointer_v<Plain> && std::is_class_v<std::remove_pointer_t<Plain>>) {
        return const_cast<typename Stored<A>::Target*>(argument);
    } else {
        return Stored<A>(std::forward<A>(argument));
    }
}

/// Calls `function(leading..., stored)` with the stored argument in the form that the function takes.
template <class F, class V, class... Leading>
decltype(auto) InvokeWithStored(const F& function, V& stored, Leading&... leading) {
    // The forms are tried in order. With a handle stored, a function that takes the handle gets it
    // as it is, one that takes a pointer gets the result of Get, and one that takes a reference
    // gets the object.
    if constexpr (std::is_invocable_v<const F&, Leading&..., V&>) {
        return std::invoke(function, leading..., stored);
    } else if constexpr (std::is_invocable_v<const F&, Leading&..., decltype(stored.Get())>) {
        return std::invoke(function, leading..., stored.Get());
    } else {
        return std::invoke(function, leading..., *stored);
    }
}

}  // namespace Detail

template <class V>
const ValueType& ValueTypeOf() {
    static_assert(Detail::FieldValue<V>,
                  "This type cannot be a field: give it a Describe, or ReadValue and WriteValue.");
    // One object for each V, made on first use and kept until the program ends, so references to
    // it can be held.
    static const Detail::TypeFor<V> type{};
    return type;
}

template <class V>
void ValueReader::Into(V& value) const {
    ValueTypeOf<V>().Read(*this, &value);
}

template <class V>
void ValueWriter::Put(const V& value) const {
    ValueTypeOf<V>().Write(*this, &value);
}

}  // namespace Engine
