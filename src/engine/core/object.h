#pragma once

#include <compare>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <typeinfo>
#include <utility>

namespace Engine {

class Object;
class TypeInfo;

namespace Detail {

struct Link;

/// What handles share. It outlives its object for as long as a handle refers to it.
struct Life {
    Object* object = nullptr;  ///< Null once the object is destroyed.
    std::uint32_t referrers = 1;
    std::uint32_t owners = 0;    ///< The Asset<T> values among the referrers.
    std::shared_ptr<Link> link;  ///< Instead of an object: a path read from a file and not yet followed.
};

void Free(Life* life);
[[noreturn]] void ThrowMissing(const std::type_info& type);

}  // namespace Detail

/// Anything that a Handle can refer to: scene objects, components, assets, and any plain class that derives from
/// it in order to be referred to weakly or to own tasks. Objects and handles belong to the main thread.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// The description of the object's own class.
    const TypeInfo& Type() const;

    /// False once destroyed. The memory stays valid until the callback that destroyed it has returned.
    bool IsAlive() const { return life->object != nullptr; }

    /// A number that no other object of this process has had.
    std::uint64_t Serial() const { return serial; }
    /// How many objects exist now, destroyed ones whose memory is still held included: for finding leaks.
    static int LiveCount();

    /// Runs after a described field without a setter was written by name: by an event, a clip or a copy.
    virtual void OnFieldsChanged() {}

protected:
    /// Ends the object's routines and tasks and turns its handles false.
    void EndLife();

private:
    friend class HandleBase;
    friend class Scheduler;

    Detail::Life* life;
    std::uint64_t serial;
    mutable const TypeInfo* describedType = nullptr;
    int strandCount = 0;
};

/// The part of Handle<T> and Asset<T> that does not depend on T.
class HandleBase {
public:
    explicit operator bool() const { return life && life->object; }
    Object* AsObject() const { return life ? life->object : nullptr; }

    /// True if it was given an object, even one that has been destroyed since.
    bool WasSet() const { return life != nullptr; }

    /// Handles compare by identity, which outlasts the object: they stay usable as keys.
    friend bool operator==(const HandleBase& a, const HandleBase& b) { return a.life == b.life; }
    friend std::strong_ordering operator<=>(const HandleBase& a, const HandleBase& b) {
        return std::compare_three_way()(a.life, b.life);
    }
    friend bool operator==(const HandleBase& handle, std::nullptr_t) { return !handle; }
    std::size_t Hash() const { return std::hash<const void*>()(life); }

protected:
    HandleBase() = default;
    HandleBase(Detail::Life* shared, const void* address) : life(shared), target(const_cast<void*>(address)) {
        if (life) ++life->referrers;
    }
    HandleBase(const HandleBase& other) : HandleBase(other.life, other.target) {}
    HandleBase(HandleBase&& other) noexcept : life(std::exchange(other.life, nullptr)), target(other.target) {}
    HandleBase& operator=(const HandleBase& other) { return *this = HandleBase(other); }
    HandleBase& operator=(HandleBase&& other) noexcept {
        HandleBase(std::move(other)).Swap(*this);
        return *this;
    }
    ~HandleBase() {
        if (life && --life->referrers == 0) Detail::Free(life);
    }

    void Swap(HandleBase& other) noexcept {
        std::swap(life, other.life);
        std::swap(target, other.target);
    }

    template <class T>
    static Detail::Life* LifeOf(const T* pointer) {
        const auto* object = dynamic_cast<const Object*>(pointer);
        return object ? object->life : nullptr;
    }
    static Detail::Life* LifeOf(const HandleBase& other) { return other.life; }

    Detail::Life* life = nullptr;
    void* target = nullptr;

    friend class HandleType;
};

/// A weak reference to an Object, or to an interface that one implements. It tests false once the object is
/// destroyed. Going through an empty handle throws Error, which ends the callback but not the frame.
template <class T>
class Handle : public HandleBase {
public:
    using Target = T;

    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* object) : HandleBase(LifeOf(object), object) {}
    Handle(T& object) : Handle(&object) {}
    template <class U>
        requires(!std::same_as<U, T> && std::convertible_to<U*, T*>)
    Handle(const Handle<U>& other) : HandleBase(LifeOf(other), static_cast<T*>(other.Get())) {}

    T* Get() const { return *this ? static_cast<T*>(target) : nullptr; }
    T* operator->() const { return &**this; }
    T& operator*() const {
        if (!*this) Detail::ThrowMissing(typeid(T*));
        return *static_cast<T*>(target);
    }

    /// The object as another of its types; null if it is none.
    template <class U>
    U* As() const {
        return dynamic_cast<U*>(AsObject());
    }

    friend bool operator==(const Handle& handle, const T* object) { return handle.Get() == object; }
    friend bool operator==(const Handle& handle, std::nullptr_t) { return !handle; }
};

}  // namespace Engine

template <class T>
struct std::hash<Engine::Handle<T>> {
    std::size_t operator()(const Engine::Handle<T>& handle) const { return handle.Hash(); }
};
