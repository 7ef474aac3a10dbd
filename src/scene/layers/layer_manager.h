#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/media/audio_source.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"

namespace Morvane::Layer {

/// Numbered layers that stack: the objects of layer k show for every current layer at or above k, as a building
/// shown up to the chosen floor, while exclusive objects show on their own layer only. It writes the layer's name
/// to a label, switches UI objects listed for some layers, plays a sound up or down, and raises onLayerChange.
/// Disabled, it goes back to its default layer and remembers the user's.
class LayerManager : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<LayerManager>& type);

    struct LayerItem {
        static void Describe(Engine::TypeBuilder<LayerItem>& type);
        std::string name;  ///< The label, or a localisation term.
        bool useTranslation = true;
        std::vector<Engine::Handle<Engine::SceneObject>> targets;
    };
    struct UiLayerItem {
        static void Describe(Engine::TypeBuilder<UiLayerItem>& type);
        Engine::Handle<Engine::SceneObject> uiTarget;
        std::string activeLayerList = "1;2;3";  ///< Layer numbers separated by ";".
        bool onlyChangeInteractable = false;
        /// The list holds exactly the decimal text of `layerId`.
        bool ContainLayer(int layerId) const;
    };

    int defaultLayer = 0;  ///< Must be an index of items.
    Engine::Handle<Engine::CanvasGroup> uiCanvas;
    Engine::Handle<Engine::Label> uiTextTarget;
    Engine::Handle<Engine::AudioSource> source;
    Engine::Asset<Engine::AudioClip> upLayerSound, downLayerSound;
    std::vector<LayerItem> items;
    std::vector<LayerItem> itemsExclusive;
    std::vector<UiLayerItem> uiItems;
    Engine::DesignerEvent<> onLayerChange;

    int Current() const { return currentLayer; }
    void SetCurrent(int value) {
        if (value != currentLayer) SetLayer(value);
    }
    void SetLayer(int i);
    void NextLayer();
    void PreviousLayer();
    void Init();
    void AddItemProcessState(Engine::SceneObject* go, bool v);

private:
    void OnEnable() override;
    void OnDisable() override;
    void ShowLabelAndUi();

    int currentLayer = 0;
    int previousLayer = 0;
    bool isInit = false;
    std::map<Engine::Handle<Engine::SceneObject>, bool> states;
    std::vector<Engine::Handle<Engine::SceneObject>> order;
};

/// A matrix of layer names by objects: for each pair an entry says what choosing that layer does to the object.
/// The cache that SetLayer reads is built on first use.
class LayerSystem : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<LayerSystem>& type);

    enum class LayerSytemEntryAction { SetOn = 0, SetOff = 1, Toggle = 2, UnChange = 3 };
    struct LayerSytemEntry {
        static void Describe(Engine::TypeBuilder<LayerSytemEntry>& type);
        std::string layerName;
        Engine::Handle<Engine::SceneObject> layerObject;
        LayerSytemEntryAction action = LayerSytemEntryAction::SetOff;
        void DoAction() const;
    };

    std::vector<std::string> layerNames;
    std::vector<Engine::Handle<Engine::SceneObject>> layerObjects;
    std::vector<LayerSytemEntry> layerEntry;

    int CurrentLayer() const { return mCurrentLayer; }
    void SetCurrentLayer(int value) {
        if (value != mCurrentLayer) SetLayer(value);
    }
    std::string CurrentLayerName() const;
    void SetCurrentLayerName(const std::string& name);
    void SetLayer(int id);
    void Init();
    void BuildCacheDictionary();
    /// Authoring: removes entries of names or objects that are no longer listed.
    void CleanLayerSystemEntries();
    /// Authoring: one entry for every pair, new ones switching off, existing first entries kept in their order.
    void FixLayerSystemEntries();
    const LayerSytemEntry* GetEntry(const std::string& lName, const Engine::SceneObject* go) const;
    std::vector<const LayerSytemEntry*> GetEntries(const std::string& lName) const;
    std::vector<const LayerSytemEntry*> GetEntries(const Engine::SceneObject* go) const;

private:
    std::map<int, std::vector<std::size_t>> cacheLayerDict;
    int mCurrentLayer = 0;
    bool isInit = false;
};

}  // namespace Morvane::Layer
