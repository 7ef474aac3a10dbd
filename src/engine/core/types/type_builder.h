#pragma once

#include "engine/core/loop/routine.h"
#include "engine/core/types/value_types.h"

namespace Engine {

class Behaviour;
class Component;

namespace Detail {

template <class... Args>
struct OverloadPicker {
    template <class R, class C>
    constexpr auto operator()(R (C::*function)(Args...)) const {
        return function;
    }
    template <class R, class C>
    constexpr auto operator()(R (C::*function)(Args...) const) const {
        return function;
    }
};

/// The argument of an operation, or void.
template <class R, class C, class A>
A ArgumentOf(R (C::*)(A));
template <class R, class C, class A>
A ArgumentOf(R (C::*)(A) const);
template <class R, class Self, class A>
A ArgumentOf(std::function<R(Self, A)>);

template <class T, class F>
auto StoredArgument() {
    if constexpr (std::is_member_function_pointer_v<F>) {
        return std::type_identity<Stored<decltype(ArgumentOf(std::declval<F>()))>>();
    } else {
        return std::type_identity<Stored<decltype(ArgumentOf(std::function(std::declval<F>())))>>();
    }
}

template <class Owner>
Owner* DescriberOf(void (*)(TypeBuilder<Owner>&));

void StartOn(Object* owner, Routine routine);

}  // namespace Detail

/// Picks one of several member functions of a name: `Overload<int>(&Counter::Add)`, `Overload<>(&Counter::Add)`.
template <class... Args>
inline constexpr Detail::OverloadPicker<Args...> Overload{};

/// What a class's `static void Describe(TypeBuilder<T>&)` is written with. The one description serves loading,
/// saving, copying, instantiating, events by name, validation and the type reference.
///
/// A class that adds nothing needs no Describe of its own. One that has its own names its base with Base<B>(),
/// unless that is Component, Behaviour or DataAsset.
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& described) : info(described) {}

    /// Takes over the fields and operations of a base class. Call it first.
    template <class B>
    TypeBuilder& Base() {
        info.Inherit({&TypeOf<B>(), [](void* self) -> void* { return static_cast<B*>(static_cast<T*>(self)); }});
        return *this;
    }

    /// A member that is read from JSON, saved, and copied into instances.
    template <class V, class C>
    TypeBuilder& Field(std::string_view name, V C::* member) {
        auto locate = [member](void* self) -> void* { return &(Self(self).*member); };
        info.Add(Engine::Field{.name = std::string(name), .type = &ValueTypeOf<V>(), .locate = locate});
        return *this;
    }

    /// The same, with the setter that events and clips go through. Loading writes the member directly.
    template <class V, class C, class Setter>
    TypeBuilder& Field(std::string_view name, V C::* member, Setter setter) {
        Field(name, member);
        info.fields.back().set = Caller<V>(setter);
        return *this;
    }

    /// A value that journeys can read but that is not stored.
    template <class Getter>
    TypeBuilder& Property(std::string_view name, Getter getter) {
        using V = ResultOf<Getter>;
        auto get = [getter](void* self, void* value) {
            *static_cast<V*>(value) = Detail::Store(std::invoke(getter, Self(self)));
        };
        info.Add(Engine::Field{.name = std::string(name), .type = &ValueTypeOf<V>(), .get = get});
        return *this;
    }

    /// The same, which events and clips can also write. So can JSON, unless it is a Handle; the setter then runs
    /// before the component is attached, and should only write stored fields.
    template <class Getter, class Setter>
    TypeBuilder& Property(std::string_view name, Getter getter, Setter setter) {
        Property(name, getter);
        info.fields.back().set = Caller<ResultOf<Getter>>(setter);
        return *this;
    }

    /// A member function with at most one argument, or a lambda that takes `T&` and at most one more. A Routine
    /// that it returns is started; any other result is dropped.
    template <class F>
    TypeBuilder& Operation(std::string_view name, F function) {
        if constexpr (std::is_invocable_v<const F&, T&>) {
            auto call = [function](void* self, void*) { Run(Self(self), [&] { return Call(function, Self(self)); }); };
            info.Add(Engine::Operation{std::string(name), nullptr, call});
        } else {
            using V = typename decltype(Detail::StoredArgument<T, F>())::type;
            info.Add(Engine::Operation{std::string(name), &ValueTypeOf<V>(), Caller<V>(function)});
        }
        return *this;
    }

    /// Puts a marker on the field described last.
    TypeBuilder& Marked(std::string key, std::string value = {}) {
        info.fields.back().markers[std::move(key)] = std::move(value);
        return *this;
    }

    TypeBuilder& TypeMarked(std::string key, std::string value = {}) {
        info.markers[std::move(key)] = std::move(value);
        return *this;
    }

    /// The name in JSON, for a class whose own is not fit for it, such as an instance of a class template.
    TypeBuilder& Named(std::string_view name) {
        info.name = info.fullName = name;
        return *this;
    }

    /// A component that is added to the object before this one, unless it has one.
    template <class C>
    TypeBuilder& Requires() {
        info.requirements.push_back(&TypeOf<C>);
        return *this;
    }

    /// Lets an object in JSON give this component as `"key": {fields}`, beside its "components".
    TypeBuilder& ObjectKey(std::string_view key) {
        info.objectKey = key;
        return *this;
    }

    /// Calls `settle` on a record once its fields have been read from JSON or copied into it, so that it can put
    /// what they hold into the form it works on.
    TypeBuilder& WhenFilled(void (*settle)(T& record)) {
        info.filled = [settle](void* self) { settle(Self(self)); };
        return *this;
    }

    /// Reads a record from anything but a JSON object, so that a simple case can be written as `3` or "data/Count".
    TypeBuilder& Shorthand(void (*read)(T& record, const ValueReader& in)) {
        info.readShorthand = [read](void* self, const ValueReader& in) { read(Self(self), in); };
        return *this;
    }

private:
    template <class Getter>
    using ResultOf = Detail::Stored<std::invoke_result_t<const Getter&, T&>>;

    static T& Self(void* self) { return *static_cast<T*>(self); }

    /// Calls `function` and keeps its result only if that is a routine.
    template <class F, class... V>
    static auto Call(const F& function, T& self, V&... argument) {
        auto invoke = [&]() -> decltype(auto) {
            if constexpr (sizeof...(V) == 0) {
                return std::invoke(function, self);
            } else {
                return Detail::InvokeWithStored(function, argument..., self);
            }
        };
        if constexpr (std::is_same_v<decltype(invoke()), Routine>) {
            return invoke();
        } else {
            static_cast<void>(invoke());
        }
    }

    template <class F>
    static void Run([[maybe_unused]] T& self, const F& call) {
        if constexpr (std::is_void_v<decltype(call())>) {
            call();
        } else if constexpr (std::derived_from<T, Object>) {
            Detail::StartOn(&self, call());
        } else {
            Detail::StartOn(nullptr, call());
        }
    }

    template <class V, class F>
    static auto Caller(F function) {
        return [function](void* self, void* argument) {
            Run(Self(self), [&] { return Call(function, Self(self), *static_cast<V*>(argument)); });
        };
    }

    TypeInfo& info;
};

namespace Detail {

template <class T, class B>
concept StrictlyDerived = !std::same_as<T, B> && std::is_base_of_v<B, T>;

template <class T>
void FillDescription(TypeInfo& info) {
    if constexpr (std::is_default_constructible_v<T>) {
        info.create = []() -> void* { return new T(); };
        info.destroy = [](void* self) { std::default_delete<T>()(static_cast<T*>(self)); };
    }
    if constexpr (std::derived_from<T, Object>) {
        info.asObject = [](void* self) -> Object* { return static_cast<T*>(self); };
    }

    TypeBuilder<T> type(info);
    using Describer = std::remove_pointer_t<decltype(DescriberOf(&T::Describe))>;
    if constexpr (!std::same_as<Describer, T>) {
        type.template Base<Describer>();
    } else {
        if constexpr (StrictlyDerived<T, Behaviour>) {
            type.template Base<Behaviour>();
        } else if constexpr (StrictlyDerived<T, Component>) {
            type.template Base<Component>();
        } else if constexpr (StrictlyDerived<T, DataAsset>) {
            type.template Base<DataAsset>();
        }
        T::Describe(type);
    }
}

}  // namespace Detail

template <class T>
const TypeInfo& TypeOf() {
    static const TypeInfo& info = Detail::RegisterType(typeid(T), &Detail::FillDescription<T>);
    return info;
}

template <class... Types>
bool RegisterTypes() {
    (TypeOf<Types>(), ...);
    return true;
}

}  // namespace Engine

#define ENGINE_JOIN_TOKENS(a, b) a##b
#define ENGINE_JOIN(a, b) ENGINE_JOIN_TOKENS(a, b)

/// Makes classes known by name before main() starts. Write it once, in their .cpp file:
/// `ENGINE_REGISTER(DoorChime, DoorLock);`
#define ENGINE_REGISTER(...) \
    [[maybe_unused]] static const bool ENGINE_JOIN(registered, __COUNTER__) = ::Engine::RegisterTypes<__VA_ARGS__>()
