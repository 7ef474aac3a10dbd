/*
 * Keeps one shared list of target descriptors, ordered by priority, from which each binding gets
 * the target that links its control to its variable. RegisterTarget has to fill the list before
 * bindings are created, since OnCreate searches it through FindTarget. The target found there is
 * given the variable, shows it on enable and is shut down on destroy.
 */
#include "bindings/registry/binding_registry.h"

#include <algorithm>

namespace Morvane::Bindings {
namespace {

// The list is built on the first call, so descriptors can register during static initialisation,
// whatever the order of the source files.
std::vector<std::shared_ptr<IMorvaneBindingTargetDescriptor>>& Descriptors() {
    static std::vector<std::shared_ptr<IMorvaneBindingTargetDescriptor>> list;
    return list;
}

}  // namespace

void IMorvaneBindingTarget::Describe(Engine::TypeBuilder<IMorvaneBindingTarget>&) {}

void MorvaneBindingManager::RegisterTarget(std::shared_ptr<IMorvaneBindingTargetDescriptor> descriptor) {
    auto& list = Descriptors();
    if (!descriptor) return;
    if (std::ranges::any_of(list, [&](const auto& known) { return known->Name == descriptor->Name; })) return;
    // Finds the first entry of strictly greater priority, so equals keep their order of arrival: a
    // new 5 in a list of 0, 5, 10 lands between the 5 and the 10.
    const auto after =
        std::ranges::find_if(list, [&](const auto& known) { return known->Priority > descriptor->Priority; });
    list.insert(after, std::move(descriptor));
}

const std::vector<std::shared_ptr<IMorvaneBindingTargetDescriptor>>& MorvaneBindingManager::Targets() {
    return Descriptors();
}

void MorvaneBindingManager::UnregisterTarget(const std::string& name) {
    std::erase_if(Descriptors(), [&](const auto& known) { return known->Name == name; });
}

void MorvaneBinding::Describe(Engine::TypeBuilder<MorvaneBinding>& type) {
    type.Field("mMorvaneBindingTarget", &MorvaneBinding::mMorvaneBindingTarget)
        .Field("mMorvaneBindingTargetName", &MorvaneBinding::mMorvaneBindingTargetName)
        .Field("mSource", &MorvaneBinding::mSource)
        .Field("mVariable", &MorvaneBinding::mVariable)
        .Field("jsonData", &MorvaneBinding::jsonData)
        .Field("indexVariablePopup", &MorvaneBinding::indexVariablePopup)
        .Field("mSelectSourceAutomatically", &MorvaneBinding::mSelectSourceAutomatically)
        .Operation("FindTarget", &MorvaneBinding::FindTarget);
}

bool MorvaneBinding::FindTarget() {
    if (mMorvaneBindingTarget) {
        // IsValid may look the control up again, so a stored target that lost its control can
        // still be kept.
        if (mMorvaneBindingTarget->IsValid(*this)) return true;
        // Deinit comes before the reset, while the target still exists to end its link with the
        // control.
        mMorvaneBindingTarget->Deinit();
        mMorvaneBindingTarget.reset();
        mMorvaneBindingTargetName.clear();
    } else if (!mMorvaneBindingTargetName.empty()) {
        // The stored type name is tried first, so a binding keeps its kind of target even when
        // another that fits has a lower priority number. If that fails, the whole list is searched
        // below.
        for (const auto& descriptor : MorvaneBindingManager::Targets()) {
            if (descriptor->GetTargetType().fullName != mMorvaneBindingTargetName || !descriptor->CanBinde(*this)) {
                continue;
            }
            mMorvaneBindingTarget = descriptor->CreateTarget(*this);
            if (mMorvaneBindingTarget) return true;
        }
    }
    for (const auto& descriptor : MorvaneBindingManager::Targets()) {
        if (!descriptor->CanBinde(*this)) continue;
        mMorvaneBindingTarget = descriptor->CreateTarget(*this);
        mMorvaneBindingTargetName = descriptor->GetTargetType().fullName;
        if (mMorvaneBindingTarget) return true;
    }
    return false;
}

void MorvaneBinding::OnCreate() {
    // A target read with the scene has not heard its binding yet; one that the registry makes is set up already.
    const bool stored = static_cast<bool>(mMorvaneBindingTarget);
    IMorvaneBindingTarget* before = mMorvaneBindingTarget.get();
    if (!FindTarget()) return;
    if (stored && mMorvaneBindingTarget.get() == before) mMorvaneBindingTarget->Init(*this);
    // Hands the variable over only; the control shows it when OnEnable calls Set.
    mMorvaneBindingTarget->SetData(mVariable);
}

void MorvaneBinding::OnEnable() {
    if (mMorvaneBindingTarget) mMorvaneBindingTarget->Set();
}

void MorvaneBinding::OnDestroy() {
    if (mMorvaneBindingTarget) mMorvaneBindingTarget->Deinit();
}

ENGINE_REGISTER(MorvaneBinding);

}  // namespace Morvane::Bindings
