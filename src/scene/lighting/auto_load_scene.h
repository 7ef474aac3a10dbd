#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/ui/canvas.h"
#include "foundation/data/events.h"
#include "foundation/data/references.h"

namespace Morvane {

/// Loads the scenes that a product scene is made of beside it: a common list, and the scenes of the chosen variant
/// (one furnishing option, say), unloading those of the other variants. It then applies the lighting scenario of
/// the active scene and lets other components finish their set-up through a ready and wait handshake, behind a
/// fading panel, with automatic physics paused. Choosing another variant reloads the set.
///
/// One load runs at a time: a request during a load is refused. A load cut short, because the object is switched
/// off or its scene unloaded, switches physics back on if it had switched it off and leaves no handler behind.
class AutoLoadScene : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<AutoLoadScene>& type);

    struct AutoLoadSceneItem {
        static void Describe(Engine::TypeBuilder<AutoLoadSceneItem>& type);
        std::string sceneName;
        bool setAsMainScene = true;  ///< Becomes the active scene once loaded.
        DataType::BooleanReference active{true};  ///< False: unloaded instead of loaded.
    };

    struct AutoLoadSceneVariante {
        static void Describe(Engine::TypeBuilder<AutoLoadSceneVariante>& type);
        std::string variantName;  ///< Chosen when it equals Variant exactly and the variant is active.
        DataType::BooleanReference active{true};
        std::vector<AutoLoadSceneItem> sceneNames;
    };

    std::vector<AutoLoadSceneItem> sceneNames;  ///< Loaded for every variant, in order.
    std::vector<AutoLoadSceneVariante> sceneVariants;
    bool loadAdditive = true;
    Engine::Handle<Engine::CanvasGroup> fadePanel;  ///< Optional.
    float fadeTime = 0.3f;                          ///< Seconds of scaled time for each fade and the wait after it.
    Engine::DesignerEvent<bool> onLoadingEvent;     ///< True when loading begins, false when the scenes are in.
    Engine::Asset<DataType::MorvaneDataEvent> onFadeInEnter, onFadeInLeave, onFadeOutEnter, onFadeOutLeave;
    Engine::Asset<DataType::MorvaneDataEvent> onLoadingReady;
    /// When set, the load waits until another component raises it.
    Engine::Asset<DataType::MorvaneDataEvent> onLoadingSyncWaitEnd;
    DataType::StringReference variantRef;
    int version = 0;  ///< Counts enables and disables, for the log.

    const std::string& Variant() const { return variantRef.Value(); }
    void SetVariant(const std::string& value);
    void LoadScenes(bool immediate);
    bool IsLoading() const { return currentLoadRoutine.IsRunning(); }

private:
    void OnEnable() override;
    void OnDisable() override;
    bool IsChosen(const AutoLoadSceneVariante& variant) const;
    Engine::Routine LoadRoutine(bool immediate);
    Engine::Routine LoadSceneItemRoutine(AutoLoadSceneItem item);
    void Raise(const Engine::Asset<DataType::MorvaneDataEvent>& event) const {
        if (event) event->Raise();
    }

    Engine::RoutineHandle currentLoadRoutine;
};

}  // namespace Morvane
