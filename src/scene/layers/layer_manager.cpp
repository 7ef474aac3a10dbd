/*
 * Switches scene objects on and off by a chosen layer, in two independent ways. LayerManager
 * compares the chosen number with each object's place in its lists: SetLayer gathers one final
 * state per object, applies them, updates label and UI, then raises its event. OnEnable runs Init
 * before its own SetLayer, and disabling and enabling pass the user's layer along in
 * previousLayer. LayerSystem instead looks up stored entries: SetLayer runs the actions cached for
 * that layer, and cleaning or fixing the entries clears isInit so that the cache is rebuilt.
 */
#include "scene/layers/layer_manager.h"

#include "engine/core/log.h"
#include "engine/text/localisation.h"
#include "engine/ui/controls.h"
#include "ui/motion/tweens.h"

namespace Morvane::Layer {

void LayerManager::LayerItem::Describe(Engine::TypeBuilder<LayerItem>& type) {
    type.Field("name", &LayerItem::name)
        .Field("useTranslation", &LayerItem::useTranslation)
        .Field("targets", &LayerItem::targets);
}

void LayerManager::UiLayerItem::Describe(Engine::TypeBuilder<UiLayerItem>& type) {
    type.Field("uiTarget", &UiLayerItem::uiTarget)
        .Field("activeLayerList", &UiLayerItem::activeLayerList)
        .Field("onlyChangeInteractable", &UiLayerItem::onlyChangeInteractable);
}

// Compares whole pieces between semicolons, so layer 1 is not found in "12;3". For layer 2 in
// "1;2;3", the piece "1" fails, the rest becomes "2;3", and "2" matches. Spaces are not trimmed,
// and an empty list contains no layer.
bool LayerManager::UiLayerItem::ContainLayer(int layerId) const {
    const std::string wanted = std::to_string(layerId);
    std::string_view rest = activeLayerList;
    while (true) {
        const auto cut = rest.find(';');
        if (rest.substr(0, cut) == wanted) return true;
        if (cut == std::string_view::npos) return false;
        rest.remove_prefix(cut + 1);
    }
}

void LayerManager::Describe(Engine::TypeBuilder<LayerManager>& type) {
    type.Field("defaultLayer", &LayerManager::defaultLayer)
        .Field("uiCanvas", &LayerManager::uiCanvas)
        .Field("uiTextTarget", &LayerManager::uiTextTarget)
        .Field("source", &LayerManager::source)
        .Field("upLayerSound", &LayerManager::upLayerSound)
        .Field("downLayerSound", &LayerManager::downLayerSound)
        .Field("items", &LayerManager::items)
        .Field("itemsExclusive", &LayerManager::itemsExclusive)
        .Field("uiItems", &LayerManager::uiItems)
        .Field("onLayerChange", &LayerManager::onLayerChange)
        .Property("Current", &LayerManager::Current, &LayerManager::SetCurrent)
        .Operation("SetLayer", &LayerManager::SetLayer)
        .Operation("NextLayer", &LayerManager::NextLayer)
        .Operation("PreviousLayer", &LayerManager::PreviousLayer);
}

void LayerManager::Init() {
    if (isInit) return;
    // Set before the check, so a bad default layer is reported once and not at every enable.
    isInit = true;
    if (defaultLayer < 0 || defaultLayer >= static_cast<int>(items.size())) {
        Engine::Log::Error("[LayerManager] {}: the default layer {} is not one of its {} layers; nothing is switched",
                           Owner().Name(), defaultLayer, items.size());
        return;
    }
    // Stacked objects: with default layer 1 of three, the targets of layers 0 and 1 go on and
    // those of layer 2 go off.
    for (std::size_t k = 0; k < items.size(); ++k) {
        for (const auto& target : items[k].targets) {
            if (target) target->SetActive(defaultLayer >= static_cast<int>(k));
        }
    }
    for (std::size_t k = 0; k < itemsExclusive.size(); ++k) {
        for (const auto& target : itemsExclusive[k].targets) {
            if (target) target->SetActive(defaultLayer == static_cast<int>(k));
        }
    }
    // The fields are written directly, not through SetLayer, so the starting layer does not raise
    // onLayerChange. On the first enable previousLayer then equals currentLayer, and the SetLayer
    // in OnEnable returns at once.
    currentLayer = previousLayer = defaultLayer;
    ShowLabelAndUi();
}

// Merges the wishes of all lists for one object: on if at least one wants it on. An object stacked
// at layer 2 and exclusive to layer 0 gets false, then true, when layer 0 is chosen, and ends up
// on. The order vector keeps the sequence in which objects were first met, which the map, sorted
// by handle, would lose.
void LayerManager::AddItemProcessState(Engine::SceneObject* go, bool v) {
    if (!go) return;
    const Engine::Handle<Engine::SceneObject> key(go);
    const auto [entry, added] = states.try_emplace(key, v);
    if (added) {
        order.push_back(key);
    } else {
        entry->second = entry->second || v;
    }
}

void LayerManager::SetLayer(int i) {
    if (i == currentLayer || i < 0 || i >= static_cast<int>(items.size())) return;
    // Both must start empty: a true left from the previous layer would survive the merge and keep
    // its object on.
    states.clear();
    order.clear();
    for (std::size_t k = 0; k < items.size(); ++k) {
        for (const auto& target : items[k].targets) AddItemProcessState(target.Get(), i >= static_cast<int>(k));
    }
    for (std::size_t k = 0; k < itemsExclusive.size(); ++k) {
        for (const auto& target : itemsExclusive[k].targets)
            AddItemProcessState(target.Get(), i == static_cast<int>(k));
    }
    // Each object is switched once, with its merged state, so one that belongs to both the old and
    // the new layer is not turned off and on again on the way.
    for (const auto& object : order) {
        if (object) object->SetActive(states[object]);
    }
    // Stored before the label and the event, so that listeners reading Current get the new layer.
    currentLayer = i;
    ShowLabelAndUi();
    onLayerChange.Raise();
}

// Needs currentLayer to be a valid index of items. Init and SetLayer both check the range before
// they come here.
void LayerManager::ShowLabelAndUi() {
    const LayerItem& item = items[static_cast<std::size_t>(currentLayer)];
    if (uiTextTarget) {
        uiTextTarget->SetText(item.useTranslation ? Engine::Service<Engine::Localisation>().Translate(item.name)
                                                  : item.name);
    }
    for (const UiLayerItem& ui : uiItems) {
        if (!ui.uiTarget) continue;
        const bool on = ui.ContainLayer(currentLayer);
        // A target without a selectable control is switched on or off as a whole, even when only
        // its interactable state was asked for.
        auto* control = ui.onlyChangeInteractable ? ui.uiTarget->Get<Engine::Selectable>() : nullptr;
        if (control) {
            control->SetInteractable(on);
        } else {
            ui.uiTarget->SetActive(on);
        }
    }
}

void LayerManager::NextLayer() {
    if (source && upLayerSound) source->PlayOneShot(upLayerSound);
    // At the top of three layers this is min(3, 2) = 2, the current layer, and SetLayer does
    // nothing. Without items it is -1, which SetLayer refuses.
    SetLayer(std::min(currentLayer + 1, static_cast<int>(items.size()) - 1));
}

void LayerManager::PreviousLayer() {
    if (source && downLayerSound) source->PlayOneShot(downLayerSound);
    SetLayer(std::max(currentLayer - 1, 0));
}

void LayerManager::OnEnable() {
    Init();
    // Returns to the layer that OnDisable saved. Init has to run first, since it gives
    // previousLayer its starting value.
    SetLayer(previousLayer);
    if (!uiCanvas) return;
    // The fade in OnDisable ends by switching this object off, so it has to be on again before it
    // can fade in.
    if (!uiCanvas->Owner().IsActiveInHierarchy()) uiCanvas->Owner().SetActive(true);
    UiAlphaFade::FadeAlpha(uiCanvas->Owner(), 0, 1, 0.5f);
}

void LayerManager::OnDisable() {
    // Saved before SetLayer overwrites currentLayer. With default 0 and the user on 2,
    // previousLayer becomes 2, the layer goes to 0, and the next enable goes back to 2.
    previousLayer = currentLayer;
    SetLayer(defaultLayer);
    if (!uiCanvas) return;
    // The callback runs when the fade ends, perhaps after the panel is gone. It holds its own
    // handle, which it can test, and does not need this object.
    Engine::Handle<Engine::CanvasGroup> panel = uiCanvas;
    UiAlphaFade::FadeAlpha(uiCanvas->Owner(), 1, 0, 0.1f, [panel] {
        if (panel) panel->Owner().SetActive(false);
    });
}

// LayerSystem

void LayerSystem::LayerSytemEntry::Describe(Engine::TypeBuilder<LayerSytemEntry>& type) {
    type.Field("layerName", &LayerSytemEntry::layerName)
        .Field("layerObject", &LayerSytemEntry::layerObject)
        .Field("action", &LayerSytemEntry::action);
}

void LayerSystem::LayerSytemEntry::DoAction() const {
    if (!layerObject) return;
    switch (action) {
        case LayerSytemEntryAction::SetOn:
            layerObject->SetActive(true);
            break;
        case LayerSytemEntryAction::SetOff:
            layerObject->SetActive(false);
            break;
        case LayerSytemEntryAction::Toggle:
            layerObject->SetActive(!layerObject->IsActiveInHierarchy());
            break;
        case LayerSytemEntryAction::UnChange:
            break;
    }
}

void LayerSystem::Describe(Engine::TypeBuilder<LayerSystem>& type) {
    type.Field("layerNames", &LayerSystem::layerNames)
        .Field("layerObjects", &LayerSystem::layerObjects)
        .Field("layerEntry", &LayerSystem::layerEntry)
        .Property("CurrentLayer", &LayerSystem::CurrentLayer, &LayerSystem::SetCurrentLayer)
        .Property("CurrentLayerName", &LayerSystem::CurrentLayerName, &LayerSystem::SetCurrentLayerName)
        .Operation("SetLayer", &LayerSystem::SetLayer)
        .Operation("Init", &LayerSystem::Init)
        .Operation("CleanLayerSystemEntries", &LayerSystem::CleanLayerSystemEntries)
        .Operation("FixLayerSystemEntries", &LayerSystem::FixLayerSystemEntries);
}

// Gives an empty string when the current index has no name, as with an empty layerNames, where the
// index still starts at 0.
std::string LayerSystem::CurrentLayerName() const {
    return mCurrentLayer >= 0 && mCurrentLayer < static_cast<int>(layerNames.size())
               ? layerNames[static_cast<std::size_t>(mCurrentLayer)]
               : std::string();
}

void LayerSystem::SetCurrentLayerName(const std::string& name) {
    // With duplicate names the first one is chosen. An unknown name leaves the layer as it was.
    const auto found = std::ranges::find(layerNames, name);
    if (found == layerNames.end()) {
        Engine::Log::Warning("[LayerSystem] {} : canont find layer with name -> {}", Owner().Name(), name);
        return;
    }
    SetLayer(static_cast<int>(found - layerNames.begin()));
}

void LayerSystem::Init() {
    isInit = true;
    BuildCacheDictionary();
    // A full matrix has one entry per pair: 3 names and 4 objects make 12. A mismatch is reported,
    // but the cache is still used.
    if (layerEntry.size() != layerNames.size() * layerObjects.size())
        Engine::Log::Warning("[LayerSystem] {} : Total EntryCount not matching layers multiply by objects, please fix",
                             Owner().Name());
}

// Stores positions in layerEntry, not copies, so an edited action takes effect at once, while
// removing, moving or renaming entries calls for a rebuild. A name without entries gets an empty
// list.
void LayerSystem::BuildCacheDictionary() {
    cacheLayerDict.clear();
    for (std::size_t i = 0; i < layerNames.size(); ++i) {
        auto& list = cacheLayerDict[static_cast<int>(i)];
        for (std::size_t e = 0; e < layerEntry.size(); ++e) {
            if (layerEntry[e].layerName == layerNames[i]) list.push_back(e);
        }
    }
}

void LayerSystem::SetLayer(int id) {
    if (id < 0 || id >= static_cast<int>(layerNames.size())) {
        Engine::Log::Warning("[LayerSystem] {} : Layer id out of range -> {}", Owner().Name(), id);
        return;
    }
    if (!isInit) Init();
    mCurrentLayer = id;
    // Runs even when id is already the current layer, so Toggle entries flip again;
    // SetCurrentLayer skips that case. Entries run in their stored order, so the last one for an
    // object decides.
    for (std::size_t e : cacheLayerDict[id]) layerEntry[e].DoAction();
}

void LayerSystem::CleanLayerSystemEntries() {
    std::erase_if(layerEntry, [&](const LayerSytemEntry& entry) {
        return std::ranges::find(layerNames, entry.layerName) == layerNames.end() ||
               std::ranges::find(layerObjects, entry.layerObject) == layerObjects.end();
    });
    // Positions have shifted, so the next SetLayer must build the cache anew.
    isInit = false;
}

// For names A, B, objects x, y and entries (B,x), (A,x), (A,x), the first two are taken and the
// third is dropped. (A,y) and (B,y) are added after them, which makes the four entries Init
// expects.
void LayerSystem::FixLayerSystemEntries() {
    CleanLayerSystemEntries();
    std::vector<LayerSytemEntry> fixed;
    std::vector<bool> taken(layerEntry.size(), false);
    // Existing first entries keep their order; duplicates go; missing pairs follow, switching off.
    std::vector<LayerSytemEntry> added;
    for (const std::string& name : layerNames) {
        for (const auto& object : layerObjects) {
            bool first = true;
            for (std::size_t e = 0; e < layerEntry.size(); ++e) {
                if (layerEntry[e].layerName != name || layerEntry[e].layerObject != object) continue;
                if (first) {
                    taken[e] = true;
                    first = false;
                }
            }
            if (first) added.push_back({name, object, LayerSytemEntryAction::SetOff});
        }
    }
    for (std::size_t e = 0; e < layerEntry.size(); ++e) {
        if (taken[e]) fixed.push_back(layerEntry[e]);
    }
    fixed.insert(fixed.end(), added.begin(), added.end());
    layerEntry = std::move(fixed);
    isInit = false;
}

// Returns the first match, or null. The pointer leads into layerEntry and is valid until that
// vector is changed; the same holds for the pointers from both GetEntries.
const LayerSystem::LayerSytemEntry* LayerSystem::GetEntry(const std::string& lName,
                                                          const Engine::SceneObject* go) const {
    for (const LayerSytemEntry& entry : layerEntry) {
        if (entry.layerName == lName && entry.layerObject.Get() == go) return &entry;
    }
    return nullptr;
}

std::vector<const LayerSystem::LayerSytemEntry*> LayerSystem::GetEntries(const std::string& lName) const {
    std::vector<const LayerSytemEntry*> found;
    for (const LayerSytemEntry& entry : layerEntry) {
        if (entry.layerName == lName) found.push_back(&entry);
    }
    return found;
}

std::vector<const LayerSystem::LayerSytemEntry*> LayerSystem::GetEntries(const Engine::SceneObject* go) const {
    std::vector<const LayerSytemEntry*> found;
    for (const LayerSytemEntry& entry : layerEntry) {
        if (entry.layerObject.Get() == go) found.push_back(&entry);
    }
    return found;
}

}  // namespace Morvane::Layer

ENGINE_REGISTER(Morvane::Layer::LayerManager, Morvane::Layer::LayerSystem);
