/*
 * Turns catalogue labels into a list of selectable items and applies the asset behind the chosen
 * one. Control runs in two chains: UpdateMergeList feeds UpdateInfoListAsync, which fills
 * assetInfos, and RefreshAsync reads that list, loads the chosen address through LoadTarget and
 * hands the result to ProcessTarget. The merged labels have to exist before the list is built.
 * _isReady and _isUpdating hold back counts while the list changes, and latestRefresh decides
 * which of several overlapping refreshes may apply. The three kinds at the end differ in what
 * ProcessTarget changes and in how they undo it on disable.
 */
#include "scene/customizer/addressed_customizers.h"

#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/ascii.h"
#include "engine/core/log.h"
#include "engine/core/loop/time.h"
#include "engine/text/culture.h"
#include "engine/text/localisation.h"
#include "foundation/data/json_members.h"
#include "scene/customizer/edited_material.h"

namespace Morvane::Customizer {
namespace {

constexpr const char* kPathKey = "path";
constexpr int kDebounceFrames = 5;

// Cuts the code at the first hyphen or underscore, so "pt-BR" and "pt_BR" both give "pt". A code
// without either is kept whole, because substr accepts npos as a length.
std::string LanguageWithoutRegion() {
    const std::string code = Engine::Service<Engine::Localisation>().CurrentLanguage();
    return Engine::AsciiLower(code.substr(0, code.find_first_of("-_")));
}

// Reads a tint in either of two forms. In an object a missing colour channel counts as 0 and a
// missing alpha as 1, so {"r": 1} is opaque red. An array needs at least three entries: [1, 0.5]
// falls through to white, and entries after the fourth are ignored. A channel that is present but
// no number counts as 0, alpha included.
Engine::Color TintOf(const Engine::Json* tint) {
    const Engine::Color white(1, 1, 1, 1);
    auto number = [](const Engine::Json& value) { return value.is_number() ? value.get<float>() : 0.0f; };
    if (tint && tint->is_object()) {
        const auto* alpha = MemberOf(tint, "a");
        const auto part = [&](const char* key) { return MemberOf(tint, key) ? number(*MemberOf(tint, key)) : 0.0f; };
        return Engine::Color(part("r"), part("g"), part("b"), alpha ? number(*alpha) : 1.0f);
    }
    if (tint && tint->is_array() && tint->size() >= 3) {
        return Engine::Color(number((*tint)[0]), number((*tint)[1]), number((*tint)[2]),
                             tint->size() > 3 ? number((*tint)[3]) : 1.0f);
    }
    return white;
}

std::string Joined(const std::vector<std::string>& parts) {
    return fmt::format("{}", fmt::join(parts, " - "));
}

}  // namespace

// An item

AddressedCustomizerBase::AdressedCustomAssetInfo::AdressedCustomAssetInfo(Engine::Json description)
    : info(std::make_unique<Engine::Json>(std::move(description))) {}

// Drops only this item's reference to the preview load; a request still waiting holds its own copy
// of the task.
AddressedCustomizerBase::AdressedCustomAssetInfo::~AdressedCustomAssetInfo() {
    ReleaseHandle();
}

std::string AddressedCustomizerBase::AdressedCustomAssetInfo::Path() const {
    const Engine::Json* path = MemberOf(info.get(), kPathKey);
    return path && path->is_string() ? path->get<std::string>() : std::string();
}

Engine::Task<std::string> AddressedCustomizerBase::AdressedCustomAssetInfo::GetObjectNameAsync() {
    // The placeholder stands only for a missing "path". A "path" that is no string gives an empty
    // name, because Path() returns an empty string for it.
    co_return MemberOf(info.get(), kPathKey) ? Path() : std::string("No Object name");
}

// Takes the address from a string, or from the first entry of an array, and starts at most one
// load until ReleaseHandle. Any other form returns an empty sprite and leaves the handle
// untouched.
Engine::Task<Engine::Asset<Engine::Sprite>> AddressedCustomizerBase::AdressedCustomAssetInfo::GetItemPreviewAsync() {
    const Engine::Json* preview = MemberOf(info.get(), "preview");
    std::string address;
    if (preview && preview->is_string()) {
        address = preview->get<std::string>();
    } else if (preview && preview->is_array() && !preview->empty() && (*preview)[0].is_string()) {
        address = (*preview)[0].get<std::string>();
    } else {
        co_return {};
    }
    if (!handle) {
        // The address goes in as a parameter, not as a capture. Parameters are copied into the
        // coroutine's frame, while captures live in the lambda object, which is gone at the end of
        // this statement even though the load goes on. A load that fails ends as an empty sprite
        // and stays in the handle, so later requests get the same empty result without a new
        // attempt.
        handle = [](std::string at) -> Engine::Task<Engine::Asset<Engine::Sprite>> {
            try {
                co_return co_await Engine::Catalog::Load<Engine::Sprite>(std::move(at));
            } catch (const Engine::Cancelled&) {
                throw;
            } catch (const std::exception&) {
                co_return {};
            }
        }(address);
    }
    // A local copy keeps the task reachable across the wait, since ReleaseHandle may clear the
    // member meanwhile. If the task did not succeed, for instance because it was cancelled, the
    // caller gets an empty sprite.
    const Engine::Task<Engine::Asset<Engine::Sprite>> shared = handle;
    co_await shared.Finished();
    co_return shared.Succeeded() ? shared.Result() : Engine::Asset<Engine::Sprite>();
}

Engine::Task<Engine::Color> AddressedCustomizerBase::AdressedCustomAssetInfo::GetItemPreviewTintAsync() {
    co_return TintOf(MemberOf(info.get(), "tint"));
}

Engine::Task<std::string> AddressedCustomizerBase::AdressedCustomAssetInfo::GetItemNameAsync() {
    co_return GetText(MemberOf(info.get(), "name"), "No name", "en");
}

Engine::Task<std::string> AddressedCustomizerBase::AdressedCustomAssetInfo::GetItemDescriptionAsync() {
    co_return GetText(MemberOf(info.get(), "description"), "No Description", "en");
}

void AddressedCustomizerBase::AdressedCustomAssetInfo::ReleaseHandle() {
    handle = {};
}

// Tries the current language first and the fallback second. With {"en": "Oak", "fr": "Chêne"}, the
// language "fr-CA" gives "Chêne" and "de" gives "Oak" through the fallback "en". An object with
// neither gives defaultValue, whereas an absent or null text gives an empty string.
std::string AddressedCustomizerBase::GetText(const Engine::Json* text, const std::string& defaultValue,
                                             const std::string& fallback) {
    if (!text || text->is_null()) return {};
    if (text->is_string()) return text->get<std::string>();
    if (!text->is_object()) return defaultValue;
    for (const std::string& code : {LanguageWithoutRegion(), fallback}) {
        const Engine::Json* member = MemberOf(text, code);
        if (member && member->is_string()) return member->get<std::string>();
    }
    return defaultValue;
}

// The customizer

void AddressedCustomizerBase::Describe(Engine::TypeBuilder<AddressedCustomizerBase>& type) {
    type.Base<ABaseMorvaneCustomItemController>()
        .Field("mImage", &AddressedCustomizerBase::mImage)
        .Field("mTint", &AddressedCustomizerBase::mTint)
        .Field("mTitle", &AddressedCustomizerBase::mTitle)
        .Field("mDescrption", &AddressedCustomizerBase::mDescrption)
        .Field("labels", &AddressedCustomizerBase::labels)
        .Field("labelSet", &AddressedCustomizerBase::labelSet)
        .Field("forceLowerCaseLabels", &AddressedCustomizerBase::forceLowerCaseLabels);
}

// Rebuilds mergeLabels from scratch, own labels first. With lower-casing on, the labels "Oak",
// "oak" and " " plus a set holding "OAK" end as the single label "oak". With it off, three labels
// remain, since the search for repeats is case-sensitive and does not look within the component's
// own labels.
void AddressedCustomizerBase::UpdateMergeList() {
    mergeLabels = labels;
    if (labelSet) {
        for (const std::string& label : labelSet->Items)
            if (std::ranges::find(mergeLabels, label) == mergeLabels.end()) mergeLabels.push_back(label);
    }
    // Empty labels go too, because all_of is true for an empty range. The unsigned char parameter
    // matters: isspace is undefined for negative values, which bytes of UTF-8 text can have where
    // char is signed.
    std::erase_if(mergeLabels, [](const std::string& label) {
        return std::ranges::all_of(label, [](unsigned char c) { return std::isspace(c); });
    });
    if (!forceLowerCaseLabels) return;
    // The invariant culture gives the same keys under any device language; Turkish rules, for
    // example, would turn "I" into a dotless i and miss the label.
    const Engine::Culture invariant = Engine::Culture::Invariant();
    std::vector<std::string> lowered;
    for (const std::string& label : mergeLabels) {
        std::string lower = invariant.ToLower(label);
        // Repeats are looked for after lower-casing, since "Oak" and "oak" become equal only then.
        // The first occurrence keeps its place.
        if (std::ranges::find(lowered, lower) == lowered.end()) lowered.push_back(std::move(lower));
    }
    mergeLabels = std::move(lowered);
}

// Items are shared with callers through ItemInfo and may outlive the list, so their previews are
// released explicitly before the list lets go of them.
void AddressedCustomizerBase::ReleaseInfos() {
    for (const auto& item : assetInfos) item->ReleaseHandle();
    assetInfos.clear();
}

// Looks up the entries that carry all labels, loads their texts, and replaces the list in sorted
// order. A failed or empty lookup still ends as ready with an empty list, so Count answers 0 then
// and does not go on waiting.
Engine::Task<> AddressedCustomizerBase::UpdateInfoListAsync(std::stop_token) {
    while (_isUpdating) co_await Engine::NextFrame();
    _isReady = false;
    _isUpdating = true;
    // Every later update and every count waits for this flag, so it falls whatever ends the update.
    Engine::ScopeGuard finished([this] { _isUpdating = false; });
    // From here until the new items are assigned the list is empty, so GetItemInfoAsync gives null
    // for every index during an update.
    ReleaseInfos();

    // Works on a copy, because a label change during the waits below can rewrite mergeLabels.
    // Lookup, load and log message then all speak of the same labels.
    const std::vector<std::string> keys = mergeLabels;
    std::vector<Engine::Catalog::Entry> located;
    bool failed = false;
    try {
        located = co_await Engine::Catalog::LocateAsync(keys, Engine::Catalog::Merge::Intersection);
    } catch (const Engine::Cancelled&) {
        throw;
    } catch (const std::exception&) {
        failed = true;
    }

    if (failed) {
        Engine::Log::Error("[AddressedAssetCustomizer] '{}' invalid!", Joined(keys));
    } else if (located.empty()) {
        Engine::Log::Warning("[AddressedAssetCustomizer] address '{}' results.Count == 0!", Joined(keys));
    } else {
        std::vector<std::shared_ptr<AdressedCustomAssetInfo>> items;
        for (const auto& text :
             co_await Engine::Catalog::LoadAll<Engine::TextAsset>(keys, Engine::Catalog::Merge::Intersection)) {
            // With exceptions switched off, malformed text yields a discarded value, which is no
            // object. One bad text is therefore skipped by the check below and does not end the
            // whole update.
            Engine::Json node = Engine::Json::parse(text->text, nullptr, false);
            if (!node.is_object()) {
                Engine::Log::Warning("The customizer item \"{}\" is no JSON object; it is left out.", text->Name());
                continue;
            }
            items.push_back(std::make_shared<AdressedCustomAssetInfo>(std::move(node)));
        }
        // Sorting by the invariant culture keeps the order independent of the device language, and
        // the stable sort leaves items with equal paths in the order they were loaded.
        const Engine::Culture root = Engine::Culture::Invariant();
        std::ranges::stable_sort(items,
                                 [&](const auto& a, const auto& b) { return root.Compare(a->Path(), b->Path()) < 0; });
        assetInfos = std::move(items);
    }
    _isReady = true;
    // Lowered before the notification, although the guard would do it at the end: a listener that
    // asks for the count should not find the update still running.
    _isUpdating = false;
    TriggerOnControllerchanged();
}

Engine::Task<int> AddressedCustomizerBase::Count() {
    co_await Engine::Until([this] { return _isReady && !_isUpdating; });
    co_return static_cast<int>(assetInfos.size());
}

Engine::Task<std::vector<ItemInfo>> AddressedCustomizerBase::GetAllItemsInfoAsync(std::stop_token) {
    // Hands out shared pointers to the present items without waiting for a running update, unlike
    // Count.
    co_return std::vector<ItemInfo>(assetInfos.begin(), assetInfos.end());
}

Engine::Task<ItemInfo> AddressedCustomizerBase::GetItemInfoAsync(int i, std::stop_token) {
    // Checks both ends before the index is cast to an unsigned type, where -1 would become a huge
    // number. An index outside the list gives null.
    const bool inside = i >= 0 && i < static_cast<int>(assetInfos.size());
    co_return inside ? ItemInfo(assetInfos[static_cast<std::size_t>(i)]) : nullptr;
}

Engine::Task<> AddressedCustomizerBase::SetItemAsync(int i, bool select, std::stop_token) {
    // Only a selection changes the value; a request to deselect does nothing.
    if (select) SetValue(i);
    co_return;
}

Engine::Task<> AddressedCustomizerBase::InitFunctionAsync(std::stop_token token) {
    co_await UpdateInfoListAsync(token);
}

// Loads the chosen item's asset and passes it to ProcessTarget. An empty list, an empty path, a
// failed lookup or an address without entries all lead to an empty asset, which undoes the earlier
// choice.
Engine::Task<> AddressedCustomizerBase::RefreshAsync(Engine::Object*, std::stop_token token) {
    if (token.stop_requested()) co_return;
    // Numbers the refresh. If refresh 1 is still loading when refresh 2 starts, latestRefresh is
    // 2, and refresh 1 finds 1 != 2 after its wait and stops.
    const std::uint64_t mine = ++latestRefresh;
    // After each wait: a refresh that was cancelled or overtaken drops what it loaded and applies nothing.
    const auto outdated = [this, mine, token] { return token.stop_requested() || mine != latestRefresh; };

    Engine::Asset<Engine::DataAsset> loaded;
    if (!assetInfos.empty()) {
        // The path is taken by value, since an update may clear the list while this refresh waits.
        const std::string address =
            assetInfos[static_cast<std::size_t>(ClampedIndex(static_cast<int>(assetInfos.size())))]->Path();
        std::vector<Engine::Catalog::Entry> located;
        if (!address.empty()) {
            try {
                located = co_await Engine::Catalog::LocateAsync({address}, Engine::Catalog::Merge::First);
            } catch (const Engine::Cancelled&) {
                throw;
            } catch (const std::exception&) {
            }
            if (outdated()) co_return;
        }
        if (!located.empty()) {
            loaded = co_await LoadTarget(address);
            if (outdated()) co_return;
        }
    }
    // Keeps a reference to the asset for as long as it is the chosen one. It is replaced only
    // after the last check, so an overtaken refresh cannot displace it.
    handleTarget = loaded;
    co_await ProcessTarget(std::move(loaded));
}

// Each change restarts the count, and one routine serves them all. After changes at frames 100 and
// 103 the list is rebuilt once, at frame 108.
void AddressedCustomizerBase::Labels_onChanged() {
    debounceFrame = Engine::Time::Frame();
    if (!debounceRoutine.IsRunning()) debounceRoutine = StartRoutine(Labels_onChangedDebounced());
}

Engine::Routine AddressedCustomizerBase::Labels_onChangedDebounced() {
    while (Engine::Time::Frame() - debounceFrame < kDebounceFrames) co_await Engine::NextFrame();
    UpdateMergeList();
    UpdateInfoListAsync(source.get_token());
}

void AddressedCustomizerBase::OnEnable() {
    // The labels come first because InitFunctionAsync builds the list from mergeLabels, and the
    // base call may start it.
    UpdateMergeList();
    ABaseMorvaneCustomItemController::OnEnable();
    // The set present at this moment is the one watched; a set assigned later is subscribed to at
    // the next enable.
    if (labelSet) labelsChanged = labelSet->onChanged.Subscribe([this] { Labels_onChanged(); });
}

void AddressedCustomizerBase::OnDisable() {
    ABaseMorvaneCustomItemController::OnDisable();
    labelsChanged.Reset();
    handleTarget = {};
}

void AddressedCustomizerBase::OnDestroy() {
    ReleaseInfos();
    handleTarget = {};
}

// Scene-object kind

void AddressedSceneObjectCustomizerController::Describe(
    Engine::TypeBuilder<AddressedSceneObjectCustomizerController>& type) {
    type.Base<AddressedCustomizerBase>()
        .Field("mParent", &AddressedSceneObjectCustomizerController::mParent)
        .Field("highLightBehaviour", &AddressedSceneObjectCustomizerController::highLightBehaviour);
}

// Takes over the instance and destroys the one before it; null just removes the present one. The
// equality check comes first so that setting the same instance again does not destroy it.
void AddressedSceneObjectCustomizerController::SetInstanciatedSceneObject(Engine::SceneObject* instance) {
    if (instance == mInstanciatedSceneObject.Get()) return;
    if (Engine::SceneObject* previous = mInstanciatedSceneObject.Get()) Engine::Destroy(previous);
    mInstanciatedSceneObject = instance;
    ResetHighlightTargets(highLightBehaviour.Get());
}

void AddressedSceneObjectCustomizerController::SetParentTransform(Engine::SceneObject* parent) {
    if (parent == mParent.Get()) return;
    mParent = parent;
    if (Engine::SceneObject* instance = mInstanciatedSceneObject.Get()) {
        // Keeping the world pose preserves the instance's size under a parent of another scale.
        // Position and rotation are then overwritten to sit at the parent's origin.
        instance->SetParent(parent, Engine::Keep::WorldPose);
        instance->SetLocalPosition(Engine::Vec3(0));
        instance->SetLocalRotation(Engine::Quat(1, 0, 0, 0));
    }
}

void AddressedSceneObjectCustomizerController::OnEnable() {
    AddressedCustomizerBase::OnEnable();
    // Disabling destroyed the instance, so enabling has to make a new one.
    if (!mInstanciatedSceneObject) Refresh();
}

void AddressedSceneObjectCustomizerController::OnDisable() {
    AddressedCustomizerBase::OnDisable();
    SetInstanciatedSceneObject(nullptr);
}

Engine::Task<> AddressedSceneObjectCustomizerController::ProcessTarget(Engine::Asset<Engine::DataAsset> target) {
    // An empty asset and one that is no template both end here as empty, and the shown instance is
    // removed.
    const auto made = target.As<Engine::Template>();
    if (!made) {
        SetInstanciatedSceneObject(nullptr);
        co_return;
    }
    Engine::SceneObject& instance = Engine::Instantiate(*made, mParent.Get());
    // The new instance already exists when the setter destroys the old one. The local pose set
    // afterwards overrides the position and rotation from the template but leaves its scale.
    SetInstanciatedSceneObject(&instance);
    instance.SetLocalPosition(Engine::Vec3(0));
    instance.SetLocalRotation(Engine::Quat(1, 0, 0, 0));
}

// Material kind

void AddressedMaterialCustomizerController::Describe(Engine::TypeBuilder<AddressedMaterialCustomizerController>& type) {
    type.Base<AddressedCustomizerBase>().Field("targetMaterial",
                                               &AddressedMaterialCustomizerController::targetMaterial);
}

void AddressedMaterialCustomizerController::SetTargetMaterial(Engine::Asset<Engine::Material> material) {
    if (ChangeEditedMaterial(currentMaterial, savedMaterial, std::move(material))) Refresh();
}

void AddressedMaterialCustomizerController::OnEnable() {
    // The material is set before the base enable, so that a refresh started there finds one to
    // change. One already set through SetTargetMaterial is kept.
    if (!currentMaterial) SetTargetMaterial(targetMaterial);
    AddressedCustomizerBase::OnEnable();
}

void AddressedMaterialCustomizerController::OnDisable() {
    // The base goes first, so that running work is stopped before the material is given up.
    AddressedCustomizerBase::OnDisable();
    SetTargetMaterial({});
}

Engine::Task<> AddressedMaterialCustomizerController::ProcessTarget(Engine::Asset<Engine::DataAsset> target) {
    if (!currentMaterial) co_return;
    const auto chosen = target.As<Engine::Material>();
    if (chosen) {
        // Copies values into the existing material and does not swap the asset, so everything that
        // refers to it shows the change. Without a choice the saved values are copied back the
        // same way.
        currentMaterial->CopyPropertiesFrom(*chosen);
    } else if (savedMaterial) {
        currentMaterial->CopyPropertiesFrom(*savedMaterial);
    }
}

// Bundle kind

void AddressedMaterialBundleCustomizerController::Describe(
    Engine::TypeBuilder<AddressedMaterialBundleCustomizerController>& type) {
    type.Base<AddressedCustomizerBase>().Field("materialRefPath",
                                               &AddressedMaterialBundleCustomizerController::materialRefPath);
}

Engine::Task<> AddressedMaterialBundleCustomizerController::InitFunctionAsync(std::stop_token token) {
    if (!targetMaterialRef) {
        // A failure here fails the preparation, which the next enable tries again.
        targetMaterialRef = co_await Engine::Catalog::Load<Engine::Material>(materialRefPath);
        // The copy is taken before the base builds the list, while no choice has yet been written
        // into the material.
        savedMaterial = targetMaterialRef->Clone();
    }
    co_await AddressedCustomizerBase::InitFunctionAsync(token);
}

void AddressedMaterialBundleCustomizerController::OnEnable() {
    // Takes a fresh copy at each enable, so that changes made to the material while this component
    // was disabled are what the next disable restores. At the first enable nothing is loaded yet,
    // and InitFunctionAsync takes the copy.
    if (targetMaterialRef) savedMaterial = targetMaterialRef->Clone();
    AddressedCustomizerBase::OnEnable();
}

void AddressedMaterialBundleCustomizerController::OnDisable() {
    AddressedCustomizerBase::OnDisable();
    if (targetMaterialRef && savedMaterial) targetMaterialRef->CopyPropertiesFrom(*savedMaterial);
}

Engine::Task<> AddressedMaterialBundleCustomizerController::ProcessTarget(Engine::Asset<Engine::DataAsset> target) {
    // Until InitFunctionAsync has loaded the material there is nothing to write to, and the choice
    // is passed over.
    if (!targetMaterialRef) co_return;
    const auto chosen = target.As<Engine::Material>();
    if (chosen) {
        targetMaterialRef->CopyPropertiesFrom(*chosen);
    } else if (savedMaterial) {
        targetMaterialRef->CopyPropertiesFrom(*savedMaterial);
    }
}

}  // namespace Morvane::Customizer

ENGINE_REGISTER(Morvane::Customizer::AddressedSceneObjectCustomizerController,
                Morvane::Customizer::AddressedMaterialCustomizerController,
                Morvane::Customizer::AddressedMaterialBundleCustomizerController);
