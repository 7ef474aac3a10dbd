#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "foundation/data/variables.h"

namespace Morvane::Bindings {

class MorvaneBinding;

/// The live side of a binding: it holds the control, the variable and the control's own settings, and carries
/// values between them. Its binding owns it and keeps it with the scene; the control's events reach it for as long
/// as it lives, also while the binding is disabled.
class IMorvaneBindingTarget {
public:
    static void Describe(Engine::TypeBuilder<IMorvaneBindingTarget>& type);
    virtual ~IMorvaneBindingTarget() = default;

    /// Whether it holds a control on the binding's own object; it looks the control up again when it lost it.
    virtual bool IsValid(MorvaneBinding& binding) = 0;
    /// Reads the settings of the binding and starts listening to the control.
    virtual void Init(MorvaneBinding& binding) = 0;
    virtual void Deinit() = 0;
    /// Shows the variable in the control, through the control's notifying setter.
    virtual void Set() = 0;
    virtual const Engine::TypeInfo& ComponentType() const = 0;
    /// A variable of another class than the target's is refused with an error, and the old one stays.
    virtual void SetData(Engine::Asset<DataType::AMorvaneData> variable) = 0;
    /// Draws the settings in the authoring tools; the application has none to draw.
    virtual void DrawCustomGUI() {}
};

/// What the registry knows of one kind of target: which objects it can bind, and how to make its target.
class IMorvaneBindingTargetDescriptor {
public:
    virtual ~IMorvaneBindingTargetDescriptor() = default;

    std::string Name;
    int Priority = 0;

    virtual bool CanBinde(MorvaneBinding& binding) const = 0;
    /// Null when the object has no control of the kind.
    virtual std::unique_ptr<IMorvaneBindingTarget> CreateTarget(MorvaneBinding& binding) const = 0;
    virtual const Engine::TypeInfo& GetTargetType() const = 0;
    virtual const Engine::TypeInfo& GetBindingType() const = 0;
};

/// The descriptors of every kind of binding target, in ascending priority, equal priorities as they came. Filled
/// when the program loads and only read afterwards; main thread only.
class MorvaneBindingManager {
public:
    /// Ignored when a descriptor of the same name is registered already, whatever its priority.
    static void RegisterTarget(std::shared_ptr<IMorvaneBindingTargetDescriptor> descriptor);
    static const std::vector<std::shared_ptr<IMorvaneBindingTargetDescriptor>>& Targets();

    /// For tests that register kinds of their own: takes a descriptor out of the list again.
    static void UnregisterTarget(const std::string& name);
};

/// Ties the control on its object to a variable in both directions, through the target that the registry finds
/// for that control. The variable is shown in the control each time the binding is enabled; afterwards the control
/// writes the variable, and the variable's own later changes are not followed.
class MorvaneBinding : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<MorvaneBinding>& type);

    std::unique_ptr<IMorvaneBindingTarget> mMorvaneBindingTarget;
    /// The full type name of the target's class, as the type reference prints it.
    std::string mMorvaneBindingTargetName;
    /// The catalogue that the variable was picked from, for the authoring tools.
    Engine::Asset<Engine::DataAsset> mSource;
    Engine::Asset<DataType::AMorvaneData> mVariable;
    /// The target's settings, one JSON object; empty for all defaults.
    std::string jsonData;
    int indexVariablePopup = -1;
    bool mSelectSourceAutomatically = true;

    /// Keeps a valid target, or makes one through the registry. False when no kind of target fits the object.
    bool FindTarget();

private:
    void OnCreate() override;
    void OnEnable() override;
    void OnDestroy() override;
};

/// The part of every target that depends on the kinds of control and variable.
template <class Control, class Variable>
class MorvaneBindingTarget : public IMorvaneBindingTarget {
public:
    Engine::Handle<Control> mTarget;
    Engine::Handle<MorvaneBinding> morvaneBinding;
    Engine::Asset<Variable> bindingValue;

    bool IsValid(MorvaneBinding& binding) override {
        if (mTarget && &mTarget->Owner() != &binding.Owner()) mTarget = nullptr;
        if (!mTarget) mTarget = binding.Owner().template Get<Control>();
        return static_cast<bool>(mTarget);
    }

    void SetData(Engine::Asset<DataType::AMorvaneData> variable) override {
        if (!variable) {
            bindingValue = nullptr;
        } else if (auto* typed = dynamic_cast<Variable*>(variable.Get())) {
            bindingValue = typed;
        } else {
            Engine::Log::Error("[MorvaneBinding] {} is no {}: the binding keeps its variable.", variable->Name(),
                               Engine::TypeOf<Variable>().name);
        }
    }

    const Engine::TypeInfo& ComponentType() const override { return Engine::TypeOf<Control>(); }
};

/// A descriptor whose targets are of class Target; it makes them bare, with no control and no settings read.
template <class Target>
class BindingTargetDescBase : public IMorvaneBindingTargetDescriptor {
public:
    std::unique_ptr<IMorvaneBindingTarget> CreateTarget(MorvaneBinding&) const override {
        return std::make_unique<Target>();
    }
    const Engine::TypeInfo& GetTargetType() const override { return Engine::TypeOf<Target>(); }
};

/// Makes targets of class Target for objects that carry a Control, bound to a Variable.
template <class Control, class Target, class Variable>
class MorvaneBindingTargetDesc_Type : public BindingTargetDescBase<Target> {
public:
    bool CanBinde(MorvaneBinding& binding) const override { return binding.Owner().Get<Control>() != nullptr; }

    std::unique_ptr<IMorvaneBindingTarget> CreateTarget(MorvaneBinding& binding) const override {
        Control* control = binding.Owner().Get<Control>();
        if (!control) return nullptr;
        auto target = std::make_unique<Target>();
        target->mTarget = control;
        target->Init(binding);
        return target;
    }

    const Engine::TypeInfo& GetBindingType() const override { return Engine::TypeOf<Variable>(); }
};

}  // namespace Morvane::Bindings
