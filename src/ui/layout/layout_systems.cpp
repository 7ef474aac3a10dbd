#include "ui/layout/layout_systems.h"

#include <algorithm>

#include "engine/core/loop/time.h"
#include "engine/core/maths/rotation.h"
#include "foundation/markers/field_markers.h"

namespace Morvane {

using namespace Engine;

// Placements

Vec3 AnchoredPosition3D(const UiRect& rect) {
    return {rect.AnchoredPosition(), rect.Owner().LocalPosition().z};
}

void SetAnchoredPosition3D(UiRect& rect, Vec3 value) {
    rect.SetAnchoredPosition({value.x, value.y});
    Vec3 local = rect.Owner().LocalPosition();
    if (local.z != value.z) rect.Owner().SetLocalPosition({local.x, local.y, value.z});
}

void LayoutSytemRectData::Describe(TypeBuilder<LayoutSytemRectData>& type) {
    type.Field("localPosition", &LayoutSytemRectData::localPosition)
        .Field("localRotation", &LayoutSytemRectData::localRotation)
        .Field("localScale", &LayoutSytemRectData::localScale)
        .Field("anchoredPosition3D", &LayoutSytemRectData::anchoredPosition3D)
        .Field("anchorMax", &LayoutSytemRectData::anchorMax)
        .Field("anchorMin", &LayoutSytemRectData::anchorMin)
        .Field("pivot", &LayoutSytemRectData::pivot)
        .Field("sizeDelta", &LayoutSytemRectData::sizeDelta);
}

void LayoutSytemRectData::CopyRect(const UiRect& rect) {
    const SceneObject& go = rect.Owner();
    localPosition = go.LocalPosition();
    localRotation = go.LocalEuler();
    localScale = go.LocalScale();
    anchoredPosition3D = AnchoredPosition3D(rect);
    anchorMax = rect.AnchorMax();
    anchorMin = rect.AnchorMin();
    pivot = rect.Pivot();
    sizeDelta = rect.SizeDelta();
}

void LayoutSytemRectData::RestoreRect(UiRect& rect) const {
    SceneObject& go = rect.Owner();
    go.SetLocalPosition(localPosition);
    go.SetLocalEuler(localRotation);
    go.SetLocalScale(localScale);
    SetAnchoredPosition3D(rect, anchoredPosition3D);
    rect.SetAnchorMax(anchorMax);
    rect.SetAnchorMin(anchorMin);
    rect.SetPivot(pivot);
    rect.SetSizeDelta(sizeDelta);
}

void LayoutSytemRectData::Lerp(UiRect& rect, const LayoutSytemRectData& from, const LayoutSytemRectData& to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    auto mix = [t](auto a, auto b) { return a + (b - a) * t; };
    SceneObject& go = rect.Owner();
    go.SetLocalPosition(mix(from.localPosition, to.localPosition));
    Quat a = FromEuler(from.localRotation);
    Quat b = FromEuler(to.localRotation);
    if (glm::dot(a, b) < 0) b = -b;
    go.SetLocalRotation(Normalized(a * (1 - t) + b * t));
    go.SetLocalScale(mix(from.localScale, to.localScale));
    SetAnchoredPosition3D(rect, mix(from.anchoredPosition3D, to.anchoredPosition3D));
    rect.SetAnchorMax(mix(from.anchorMax, to.anchorMax));
    rect.SetAnchorMin(mix(from.anchorMin, to.anchorMin));
    rect.SetPivot(mix(from.pivot, to.pivot));
    rect.SetSizeDelta(mix(from.sizeDelta, to.sizeDelta));
}

// Entries

namespace {
template <class Entry>
void Save(Entry& entry) {
    if (!entry.rTarget) return;
    entry.isActive = entry.rTarget->Owner().IsActive();
    entry.Data().CopyRect(*entry.rTarget);
}

template <class Entry>
void Load(const Entry& entry) {
    if (!entry.rTarget) return;
    entry.rTarget->Owner().SetActive(entry.isActive);
    entry.Data().RestoreRect(*entry.rTarget);
}
}  // namespace

void FlatLayoutEntry::Describe(TypeBuilder<FlatLayoutEntry>& type) {
    type.Base<LayoutSytemRectData>()
        .Field("layoutName", &FlatLayoutEntry::layoutName)
        .Field("rTarget", &FlatLayoutEntry::rTarget)
        .Field("isActive", &FlatLayoutEntry::isActive);
}
void FlatLayoutEntry::SaveTargetLayout() { Save(*this); }
void FlatLayoutEntry::LoadTargetLayout() const { Load(*this); }

void AnimatedLayoutEntry::Describe(TypeBuilder<AnimatedLayoutEntry>& type) {
    type.Field("layoutName", &AnimatedLayoutEntry::layoutName)
        .Field("rTarget", &AnimatedLayoutEntry::rTarget)
        .Field("isActive", &AnimatedLayoutEntry::isActive)
        .Field("data", &AnimatedLayoutEntry::data);
}
void AnimatedLayoutEntry::SaveTargetLayout() { Save(*this); }
void AnimatedLayoutEntry::LoadTargetLayout() const { Load(*this); }

// The system

template <class Entry>
template <class T>
void StoredLayoutSystem<Entry>::DescribeStored(TypeBuilder<T>& type) {
    VornTools::Mark(type.Field("layoutNames", &T::layoutNames), VornTools::VornArrayToolsAttribute{});
    type.Field("rectTargetsList", &T::rectTargetsList)
        .Field("layoutEntry", &T::layoutEntry)
        .Field("defaultLayer", &T::defaultLayer)
        .Property("CurrentLayer", &T::CurrentLayer, &T::SetCurrentLayer)
        .Property("CurrentLayerName", &T::CurrentLayerName, &T::SetCurrentLayerName)
        .Operation("SetLayout", &T::SetLayout)
        .Operation("FixUiLayoutSystemEntries", &T::FixUiLayoutSystemEntries)
        .Operation("CleanLayerSystemEntries", &T::CleanLayerSystemEntries);
}

template <class Entry>
void StoredLayoutSystem<Entry>::Init() {
    if (isInit) return;
    isInit = true;
    for (std::size_t i = 0; i < layoutNames.size(); ++i) {
        std::vector<std::size_t>& entries = cacheLayoutDict[static_cast<int>(i)];
        for (std::size_t e = 0; e < layoutEntry.size(); ++e) {
            if (layoutEntry[e].layoutName == layoutNames[i]) entries.push_back(e);
        }
    }
    if (layoutEntry.size() != layoutNames.size() * rectTargetsList.size()) {
        Log::Warning("[VornUiLayoutSystem] {} : Total EntryCount not matching layout multiply by target objects, "
                     "please fix",
                     Name());
    }
}

template <class Entry>
void StoredLayoutSystem<Entry>::SetCurrentLayer(int value) {
    if (value != mCurrentLayer) SetLayout(value);
}

template <class Entry>
std::string StoredLayoutSystem<Entry>::CurrentLayerName() const {
    if (mCurrentLayer < 0 || mCurrentLayer >= static_cast<int>(layoutNames.size())) return {};
    return layoutNames[mCurrentLayer];
}

template <class Entry>
void StoredLayoutSystem<Entry>::SetCurrentLayerName(const std::string& value) {
    auto found = std::find(layoutNames.begin(), layoutNames.end(), value);
    if (found == layoutNames.end()) {
        Log::Warning("[VornUiLayoutSystem] {} : canont find layout with name -> {}", Name(), value);
        return;
    }
    SetLayout(static_cast<int>(found - layoutNames.begin()));
}

template <class Entry>
void StoredLayoutSystem<Entry>::SetLayout(int id) {
    Init();
    if (id < 0 || id >= static_cast<int>(layoutNames.size())) {
        Log::Warning("[LayerSystem] {} : Layer id out of range -> {}", Name(), id);
        return;
    }
    mCurrentLayer = id;
    for (Entry* entry : CurrentEntries()) entry->LoadTargetLayout();
}

template <class Entry>
std::vector<Entry*> StoredLayoutSystem<Entry>::CurrentEntries() {
    std::vector<Entry*> entries;
    auto found = cacheLayoutDict.find(mCurrentLayer);
    if (found == cacheLayoutDict.end()) return entries;
    for (std::size_t index : found->second) {
        if (index < layoutEntry.size()) entries.push_back(&layoutEntry[index]);
    }
    return entries;
}

template <class Entry>
const Entry* StoredLayoutSystem<Entry>::GetEntry(const std::string& lName, const SceneObject& go) const {
    for (const Entry& entry : layoutEntry) {
        if (entry.layoutName == lName && entry.rTarget && &entry.rTarget->Owner() == &go) return &entry;
    }
    return nullptr;
}

template <class Entry>
std::vector<const Entry*> StoredLayoutSystem<Entry>::GetEntries(const std::string& lName) const {
    std::vector<const Entry*> entries;
    for (const Entry& entry : layoutEntry) {
        if (entry.layoutName == lName) entries.push_back(&entry);
    }
    return entries;
}

template <class Entry>
std::vector<const Entry*> StoredLayoutSystem<Entry>::GetEntries(const SceneObject& go) const {
    std::vector<const Entry*> entries;
    for (const Entry& entry : layoutEntry) {
        if (entry.rTarget && &entry.rTarget->Owner() == &go) entries.push_back(&entry);
    }
    return entries;
}

template <class Entry>
void StoredLayoutSystem<Entry>::CleanLayerSystemEntries() {
    std::erase_if(layoutEntry, [this](const Entry& entry) {
        const bool knownName = std::ranges::find(layoutNames, entry.layoutName) != layoutNames.end();
        const bool knownTarget =
            entry.rTarget && std::ranges::find(rectTargetsList, entry.rTarget) != rectTargetsList.end();
        return !knownName || !knownTarget;
    });
}

template <class Entry>
void StoredLayoutSystem<Entry>::FixUiLayoutSystemEntries() {
    CleanLayerSystemEntries();
    for (const std::string& name : layoutNames) {
        for (const Handle<UiRect>& target : rectTargetsList) {
            auto same = [&](const Entry& entry) { return entry.layoutName == name && entry.rTarget == target; };
            auto first = std::ranges::find_if(layoutEntry, same);
            if (first == layoutEntry.end()) {
                Entry blank;
                blank.layoutName = name;
                blank.rTarget = target;
                layoutEntry.push_back(std::move(blank));
                continue;
            }
            for (auto later = layoutEntry.end(); later != first + 1;) {
                --later;
                if (same(*later)) later = layoutEntry.erase(later);
            }
        }
    }
}

template class StoredLayoutSystem<FlatLayoutEntry>;
template class StoredLayoutSystem<AnimatedLayoutEntry>;

void VornUiLayoutSystem::Describe(TypeBuilder<VornUiLayoutSystem>& type) {
    DescribeStored(type);
}

// The animated system

void AnimatedUiLayoutSystem::Describe(TypeBuilder<AnimatedUiLayoutSystem>& type) {
    DescribeStored(type);
    type.Field("animateTransition", &AnimatedUiLayoutSystem::animateTransition)
        .Field("transitionTime", &AnimatedUiLayoutSystem::transitionTime);
}

void AnimatedUiLayoutSystem::SetLayout(int id) {
    Init();
    if (id < 0 || id >= static_cast<int>(layoutNames.size())) {
        Log::Warning("[LayerSystem] {} : Layer id out of range -> {}", Name(), id);
        return;
    }
    mCurrentLayer = id;
    if (!animateTransition || !Owner().IsActiveInHierarchy()) {
        SetLayoutImmediate();
        return;
    }
    currentAnimationRoutine.Stop();
    currentAnimationRoutine = StartRoutine(SetLayoutAnimatedRoutine());
}

void AnimatedUiLayoutSystem::SetLayoutImmediate() {
    for (AnimatedLayoutEntry* entry : CurrentEntries()) entry->LoadTargetLayout();
}

Routine AnimatedUiLayoutSystem::SetLayoutAnimatedRoutine() {
    struct Glide {
        AnimatedLayoutEntry* entry;
        LayoutSytemRectData start;
    };
    std::vector<Glide> glides;
    for (AnimatedLayoutEntry* entry : CurrentEntries()) {
        if (!entry->rTarget) continue;
        glides.push_back({entry, LayoutSytemRectData(*entry->rTarget)});
        entry->rTarget->Owner().SetActive(true);
    }
    auto place = [&](float t) {
        for (const Glide& glide : glides) {
            if (glide.entry->rTarget) LayoutSytemRectData::Lerp(*glide.entry->rTarget, glide.start, glide.entry->data, t);
        }
    };
    float elapsed = 0;
    // Without a duration the first frame already shows where the glide ends.
    place(transitionTime > 0 ? 0.0f : 1.0f);
    co_await NextFrame();
    while (true) {
        elapsed += Time::Delta();
        if (elapsed >= transitionTime) break;
        place(elapsed / transitionTime);
        co_await NextFrame();
    }
    SetLayoutImmediate();
}

ENGINE_REGISTER(VornUiLayoutSystem, AnimatedUiLayoutSystem);

}  // namespace Morvane
