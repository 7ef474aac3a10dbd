#pragma once

#include <tuple>

#include "engine/core/event.h"
#include "engine/core/types/value_types.h"

namespace Engine {

/// The calls that a designer wired to an event. In JSON they are a list, or a single entry:
///
///   {"target": "/Hud/Welcome", "call": "SetActive", "with": true}    a fixed argument
///   {"target": "data/Floor", "call": "Add"}                          the event's own argument, if it fits
///   {"target": "./Title:Label", "set": "text", "with": "Hello"}      a field or property
///
/// The target is written as for a Handle and is "." if left out. On a scene object the operation is looked for on
/// the object itself and then on its components. A call whose target has been destroyed is skipped.
class DesignerCalls {
public:
    /// How many calls the designer wired.
    std::size_t CallCount() const { return calls ? Count() : 0; }

protected:
    DesignerCalls() = default;
    void RunCalls(const void* argument) const;
    bool HasCalls() const { return calls != nullptr; }

private:
    friend class DesignerEventType;
    struct Call;

    std::size_t Count() const;

    /// Shared, so that a raise can outlive the event.
    std::shared_ptr<std::vector<Call>> calls;
};

/// An event that is wired from JSON as well as from code. Raise runs the designer's calls in order, then the
/// listeners; the first argument is the one that calls can be passed. ClearListeners keeps the calls.
template <class... Args>
class DesignerEvent : public DesignerCalls, public Event<Args...> {
public:
    void Raise(Args... args) const {
        if (HasCalls()) RunCallsWith(args...);
        Event<Args...>::Raise(args...);
    }

    static const ValueType* PassedType() {
        if constexpr (kPassesArgument) return &ValueTypeOf<Passed>();
        return nullptr;
    }

private:
    using Passed = Detail::Stored<std::tuple_element_t<0, std::tuple<Args..., std::nullptr_t>>>;
    static constexpr bool kPassesArgument = Detail::FieldValue<Passed>;

    void RunCallsWith() const { RunCalls(nullptr); }

    template <class First, class... Rest>
    void RunCallsWith([[maybe_unused]] First& first, Rest&...) const {
        if constexpr (kPassesArgument) {
            const Passed stored = Detail::Store(first);
            RunCalls(&stored);
        } else {
            RunCalls(nullptr);
        }
    }
};

class DesignerEventType : public ValueType {
public:
    virtual const ValueType* Passed() const = 0;
    virtual DesignerCalls& Calls(const void* event) const = 0;

    std::string Name() const override;
    void Read(const ValueReader& in, void* value) const override;
    void Write(const ValueWriter& out, const void* value) const override;
    void Copy(const void* from, void* to) const override;
    void Relink(void* value, Linker& linker) const override;
};

template <class... Args>
class Detail::TypeFor<DesignerEvent<Args...>> : public Typed<DesignerEvent<Args...>, DesignerEventType> {
    const ValueType* Passed() const override { return DesignerEvent<Args...>::PassedType(); }
    DesignerCalls& Calls(const void* event) const override { return this->Cast(event); }
};

}  // namespace Engine
