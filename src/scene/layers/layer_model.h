#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/label.h"
#include "foundation/data/variables.h"

namespace Morvane::Layer {

class LayerController;

/// A set of named layers, typically floors, for one part of a scene: which names can be chosen, the current choice,
/// and the objects switched on or off for each layer. The choice lives in the model or in a bound integer variable.
///
/// Two indices: the raw index is a name's place in layerNames, and item masks are read by it; the index (Value) is
/// the place among the selectable names only, and -1 stands for the last of them. A model governs at most 64
/// names: those past the 64th are never selectable. Applying a layer is synchronous. A model with no selectable
/// layer applies, raises and names nothing.
///
/// Its controller enables it while shown; a disabled model falls back to its default layer and remembers the
/// user's choice for the next enable.
class LayerModel : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<LayerModel>& type);

    struct LayerModelItem {
        static void Describe(Engine::TypeBuilder<LayerModelItem>& type);
        Engine::Handle<Engine::SceneObject> target;  ///< Items without one are skipped.
        std::string group = "default";               ///< For designers only.
        bool setUiInteractable = false;  ///< Switches the target's control's interactable state instead.
        std::uint64_t visibilityMask = 0;  ///< Bit r: shown on the layer of raw index r.
    };

    bool autoSearchControllerOnEnable = false;
    int defaultLayer = -1;
    bool useVariableValueAtStart = false;
    bool restoreDefaultOnDisable = true;
    std::vector<std::string> layerNames;  ///< Also localisation terms.
    std::uint64_t layerActiveStateMask = ~std::uint64_t{0};
    bool useTranslation = false;
    bool isLooping = false;
    std::vector<LayerModelItem> layers;
    Engine::Asset<DataType::IntVariable> layerVariable;  ///< Optional: holds the current index.
    Engine::DesignerEvent<> onLayerChanged;  ///< After each applied layer, once its objects are switched.

    int Value();
    void SetValue(int v);
    int Count();
    std::string LayerName();
    std::vector<std::string> FilteredLayerName();
    /// Raw index of each selectable layer, in index order.
    const std::vector<int>& LayerNamesRemap();
    void Next();
    void Previous();
    bool HasNext();
    bool HasPrevious();
    void ProcessLayerChange();
    /// Switches the items for a raw index, 0 to 63; nothing is raised or stored.
    void RawProcessLayerChange(int rawIndex);
    void ShowDebug(int index) { RawProcessLayerChange(index); }
    void StartSearchController();
    LayerController* FoundController() const { return layerController.Get(); }

private:
    void OnEnable() override;
    void OnDisable() override;
    void Init();
    /// The index that is applied and named: -1 read as the last, and a value written from outside brought in.
    int AppliedIndex(int index);
    void OnLayerVariableChanged();
    Engine::Routine SearchControllerRoutine();

    std::vector<int> layerNamesRemap;
    bool isInit = false;
    int _currentLayer = -1;
    int savedLayer = -1;
    Engine::Handle<LayerController> layerController;
    Engine::RoutineHandle currentSearchRoutine;
    Engine::Subscription variableChanged;
};

/// The on-screen next and previous controls of a layer model, with its name. It shows its model while visible and
/// hides it otherwise; a model may attach itself later, until then there is none.
class LayerController : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<LayerController>& type);

    Engine::Handle<LayerModel> defaultModel;
    Engine::Handle<Engine::CanvasGroup> controllerCanvas;
    Engine::Handle<Engine::Label> layerText;
    std::vector<Engine::Handle<Engine::RichLabel>> layersRichText;
    Engine::Handle<Engine::Button> btnNext, btnPrevious;

    LayerModel* GetLayerModel() const { return currentModel.Get(); }
    void SetLayerModel(LayerModel* model);
    bool Visibility() const { return _visibility; }
    void SetVisibility(bool v);
    void ShowController();
    void HideController();
    void ControllerNext();
    void ControllerPrevious();
    void RefreshText();
    void OnLayerModelChangeValue();
    /// Waits `t` seconds of real time, sets Visibility to `s`, then calls `action`. The caller starts it.
    Engine::Routine DelayedVisibility(float t, bool s, std::function<void()> action = {});

private:
    void OnEnable() override;
    void Init();

    Engine::Handle<LayerModel> currentModel;
    Engine::Subscription modelChanged;
    bool _visibility = false;
    bool isInit = false;
};

}  // namespace Morvane::Layer
