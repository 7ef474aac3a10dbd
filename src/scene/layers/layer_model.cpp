/*
 * Applies a chosen layer to the objects of a model and drives the on-screen panel that steps
 * through the layers. In LayerModel a choice goes through SetValue to ProcessLayerChange, directly
 * or by way of the bound variable's change event, then to the raw layer's masks and on to
 * onLayerChanged. LayerController listens to that event to refresh its text and buttons, and
 * enables or disables the model along with its own visibility. Both set themselves up on first use
 * through Init, and a model can search for its controller frame by frame.
 */
#include "scene/layers/layer_model.h"

#include "engine/core/log.h"
#include "engine/text/localisation.h"
#include "ui/motion/tweens.h"

namespace Morvane::Layer {

namespace {

// The masks have 64 bits, and shifting a 64-bit value by 64 or more is undefined.
constexpr int kMaxLayers = 64;

const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}

}  // namespace

void LayerModel::LayerModelItem::Describe(Engine::TypeBuilder<LayerModelItem>& type) {
    type.Field("target", &LayerModelItem::target)
        .Field("group", &LayerModelItem::group)
        .Field("setUiInteractable", &LayerModelItem::setUiInteractable)
        .Field("visibilityMask", &LayerModelItem::visibilityMask);
}

void LayerModel::Describe(Engine::TypeBuilder<LayerModel>& type) {
    type.Field("autoSearchControllerOnEnable", &LayerModel::autoSearchControllerOnEnable)
        .Field("defaultLayer", &LayerModel::defaultLayer)
        .Field("useVariableValueAtStart", &LayerModel::useVariableValueAtStart)
        .Field("restoreDefaultOnDisable", &LayerModel::restoreDefaultOnDisable)
        .Field("layerNames", &LayerModel::layerNames)
        .Field("layerActiveStateMask", &LayerModel::layerActiveStateMask)
        .Field("useTranslation", &LayerModel::useTranslation)
        .Field("isLooping", &LayerModel::isLooping)
        .Field("layers", &LayerModel::layers)
        .Field("layerVariable", &LayerModel::layerVariable)
        .Field("onLayerChanged", &LayerModel::onLayerChanged)
        .Property("Value", &LayerModel::Value, &LayerModel::SetValue)
        .Operation("Next", &LayerModel::Next)
        .Operation("Previous", &LayerModel::Previous)
        .Operation("ProcessLayerChange", &LayerModel::ProcessLayerChange)
        .Operation("RawProcessLayerChange", &LayerModel::RawProcessLayerChange)
        .Operation("ShowDebug", &LayerModel::ShowDebug)
        .Operation("StartSearchController", &LayerModel::StartSearchController);
}

void LayerModel::Init() {
    layerNamesRemap.clear();
    const int names = std::min(static_cast<int>(layerNames.size()), kMaxLayers);
    for (int i = 0; i < names; ++i) {
        // Four names with mask bits 0, 1 and 3 set give {0, 1, 3}: index 2 then means raw layer 3.
        if ((layerActiveStateMask >> i) & 1u) layerNamesRemap.push_back(i);
    }
    const int count = static_cast<int>(layerNamesRemap.size());
    int start = useVariableValueAtStart && layerVariable ? layerVariable->Value() : defaultLayer;
    // With no selectable layer both bounds are -1, so the start is -1 as well.
    start = std::clamp(start, -1, count - 1);
    _currentLayer = start;
    savedLayer = start;
    // With three selectable layers, -1 is applied as index 2, while _currentLayer keeps the -1.
    const int applied = start == -1 ? count - 1 : start;
    if (layerVariable) {
        // The change may apply the layer through our own listener, and come back here once.
        layerVariable->Set(applied);
    } else if (count > 0) {
        // Switches the objects without raising onLayerChanged, unlike ProcessLayerChange.
        RawProcessLayerChange(layerNamesRemap[static_cast<std::size_t>(applied)]);
    }
    isInit = true;
}

const std::vector<int>& LayerModel::LayerNamesRemap() {
    if (!isInit) Init();
    return layerNamesRemap;
}

int LayerModel::Count() {
    return static_cast<int>(LayerNamesRemap().size());
}

int LayerModel::Value() {
    if (!isInit) Init();
    // A bound variable takes precedence and can hold a value out of range, which is why applying
    // and naming go through AppliedIndex.
    return layerVariable ? layerVariable->Value() : _currentLayer;
}

void LayerModel::SetValue(int v) {
    if (!isInit) Init();
    v = std::clamp(v, -1, Count() - 1);
    if (layerVariable) {
        if (v == layerVariable->Value()) return;
        _currentLayer = v;
        // The layer is not applied here: the variable's event does it through
        // OnLayerVariableChanged. That subscription exists between OnEnable and OnDisable.
        layerVariable->Set(v);
    } else {
        if (v == _currentLayer) return;
        _currentLayer = v;
        ProcessLayerChange();
    }
}

// Needs at least one selectable layer, or the clamp's bounds would be reversed; callers check
// Count first. With three layers, both -1 and 7 give 2.
int LayerModel::AppliedIndex(int index) {
    const int count = Count();
    if (index == -1) index = count - 1;
    return std::clamp(index, 0, count - 1);
}

std::string LayerModel::LayerName() {
    if (Count() == 0) return {};
    return layerNames[static_cast<std::size_t>(layerNamesRemap[static_cast<std::size_t>(AppliedIndex(Value()))])];
}

std::vector<std::string> LayerModel::FilteredLayerName() {
    std::vector<std::string> names;
    for (int raw : LayerNamesRemap()) names.push_back(layerNames[static_cast<std::size_t>(raw)]);
    return names;
}

void LayerModel::ProcessLayerChange() {
    if (!isInit) Init();
    if (Count() == 0) return;
    RawProcessLayerChange(layerNamesRemap[static_cast<std::size_t>(AppliedIndex(Value()))]);
    onLayerChanged.Raise();
}

void LayerModel::RawProcessLayerChange(int rawIndex) {
    // Keeps the shift below within the mask's 64 bits.
    if (rawIndex < 0 || rawIndex >= kMaxLayers) return;
    for (const LayerModelItem& item : layers) {
        if (!item.target) continue;
        // A mask with bits 0 and 2 set shows its target on raw layers 0 and 2.
        const bool shown = (item.visibilityMask >> rawIndex) & 1u;
        if (item.setUiInteractable) {
            if (auto* control = item.target->Get<Engine::Selectable>()) {
                control->SetInteractable(shown);
                // The object itself stays as it is. A target without a control falls through to
                // SetActive.
                continue;
            }
        }
        item.target->SetActive(shown);
    }
}

// With three layers, index 2 or -1 leads to 0 when looping; otherwise 3 is passed on and SetValue
// clamps it to 2.
void LayerModel::Next() {
    if (!isInit) Init();
    const int count = Count();
    int c = _currentLayer == -1 ? count - 1 : _currentLayer;
    if (isLooping && c >= count - 1) c = -1;
    SetValue(c + 1);
}

void LayerModel::Previous() {
    if (!isInit) Init();
    const int count = Count();
    const int c = _currentLayer == -1 ? count - 1 : _currentLayer;
    if (isLooping && c == 0) {
        SetValue(count - 1);
    } else {
        // The inner max keeps the clamp's bounds in order when there are no layers.
        SetValue(std::clamp(c - 1, 0, std::max(0, count - 1)));
    }
}

bool LayerModel::HasNext() {
    if (!isInit) Init();
    if (isLooping) return true;
    // An index of -1 already stands for the last layer, so nothing follows it.
    return _currentLayer != -1 && _currentLayer + 1 != Count();
}

bool LayerModel::HasPrevious() {
    if (!isInit) Init();
    return isLooping || _currentLayer != 0;
}

void LayerModel::OnLayerVariableChanged() {
    // Next and Previous step from _currentLayer, so a value written to the variable from outside
    // has to be copied here.
    _currentLayer = Value();
    ProcessLayerChange();
}

void LayerModel::OnEnable() {
    // Subscribed before any value is set, since a change to the variable reaches the objects
    // through this listener.
    if (layerVariable) variableChanged = layerVariable->onChanged.Subscribe([this] { OnLayerVariableChanged(); });
    if (!isInit) Init();
    SetValue(savedLayer);
    if (autoSearchControllerOnEnable) StartSearchController();
    // SetValue returns early when the value is unchanged, so the objects are brought in line and
    // listeners told here in any case.
    ProcessLayerChange();
}

void LayerModel::OnDisable() {
    currentSearchRoutine.Stop();
    // Saved before the default replaces it: with default 0 and the user on 2, savedLayer is 2 and
    // the next enable restores it.
    savedLayer = _currentLayer;
    if (restoreDefaultOnDisable) SetValue(defaultLayer);
    // Dropped last, so that a default set through the variable still reaches the objects.
    variableChanged.Reset();
}

void LayerModel::StartSearchController() {
    if (currentSearchRoutine.IsRunning()) return;
    currentSearchRoutine = StartRoutine(SearchControllerRoutine());
}

Engine::Routine LayerModel::SearchControllerRoutine() {
    while (true) {
        if (layerController) {
            layerController->SetLayerModel(this);
            co_return;
        }
        // The result is tested on the next pass, a frame later. The handle is kept, so a later
        // search attaches without looking again while that controller exists.
        layerController = Engine::FindInScenes<LayerController>();
        co_await Engine::NextFrame();
    }
}

// LayerController

void LayerController::Describe(Engine::TypeBuilder<LayerController>& type) {
    type.Field("defaultModel", &LayerController::defaultModel)
        .Field("controllerCanvas", &LayerController::controllerCanvas)
        .Field("layerText", &LayerController::layerText)
        .Field("layersRichText", &LayerController::layersRichText)
        .Field("btnNext", &LayerController::btnNext)
        .Field("btnPrevious", &LayerController::btnPrevious)
        .Property("Visibility", &LayerController::Visibility, &LayerController::SetVisibility)
        .Operation("ShowController", &LayerController::ShowController)
        .Operation("HideController", &LayerController::HideController)
        .Operation("ControllerNext", &LayerController::ControllerNext)
        .Operation("ControllerPrevious", &LayerController::ControllerPrevious)
        .Operation("RefreshText", &LayerController::RefreshText);
}

void LayerController::Init() {
    if (isInit) return;
    if (controllerCanvas) {
        controllerCanvas->SetAlpha(0);
        controllerCanvas->Owner().SetActive(false);
    }
    // Set before SetLayerModel, which calls Init itself and would otherwise recurse without end.
    isInit = true;
    SetLayerModel(defaultModel.Get());
}

void LayerController::SetLayerModel(LayerModel* model) {
    Init();
    if (model == currentModel.Get()) return;
    if (LayerModel* old = currentModel.Get()) {
        // Unsubscribed first, so that resetting the old model does not refresh this panel.
        modelChanged.Reset();
        // Enabled before the reset, because a model with a bound variable applies a new value
        // through a listener it has while enabled.
        old->SetEnabled(true);
        old->SetValue(old->defaultLayer);
    }
    currentModel = model;
    if (!model) return;
    modelChanged = model->onLayerChanged.Subscribe([this] { OnLayerModelChangeValue(); });
    model->SetEnabled(_visibility);
    // A model that is being kept hidden raises nothing on its own, so the panel is refreshed
    // directly.
    OnLayerModelChangeValue();
}

void LayerController::OnLayerModelChangeValue() {
    if (!IsActiveAndEnabled()) return;
    LayerModel* model = currentModel.Get();
    if (!model || model->Count() == 0) {
        SetVisibility(false);
        return;
    }
    RefreshText();
    if (btnNext) btnNext->SetInteractable(model->HasNext());
    if (btnPrevious) btnPrevious->SetInteractable(model->HasPrevious());
}

void LayerController::SetVisibility(bool v) {
    Init();
    if (v == _visibility) return;
    // Stored even while this controller is inactive; OnEnable then applies it to the model and the
    // panel.
    _visibility = v;
    Engine::Log::Info("Visibility : {}", TrueFalse(v));
    if (!IsActiveAndEnabled()) return;
    // A model that attaches itself later is not there yet: the panel still follows.
    if (LayerModel* model = currentModel.Get()) model->SetEnabled(v);
    if (v) {
        ShowController();
    } else {
        HideController();
    }
}

// Shows the panel without touching _visibility or the model. The object is activated before the
// fade because hiding leaves it off.
void LayerController::ShowController() {
    Init();
    if (controllerCanvas) {
        controllerCanvas->Owner().SetActive(true);
        UiAlphaFade::FadeCanvas(*controllerCanvas, 1, 0.2f);
    }
}

void LayerController::HideController() {
    Init();
    if (!controllerCanvas) return;
    // The fade's end may come after the panel is destroyed, so the callback tests its own handle.
    Engine::Handle<Engine::CanvasGroup> panel = controllerCanvas;
    UiAlphaFade::FadeCanvas(*controllerCanvas, 0, 0.2f, [panel] {
        if (panel) panel->Owner().SetActive(false);
    });
}

void LayerController::ControllerNext() {
    if (LayerModel* model = currentModel.Get()) {
        model->Next();
    } else {
        Engine::Log::Info("LayerModel is null");
    }
}

void LayerController::ControllerPrevious() {
    if (LayerModel* model = currentModel.Get()) {
        model->Previous();
    } else {
        Engine::Log::Info("LayerModel is null");
    }
}

void LayerController::RefreshText() {
    Init();
    LayerModel* model = currentModel.Get();
    if (!model) return;
    std::string text = model->LayerName();
    if (model->useTranslation) {
        std::string translated = Engine::Service<Engine::Localisation>().Translate(text);
        // An empty translation leaves the layer's own name on the labels.
        if (!translated.empty()) text = std::move(translated);
    }
    for (const auto& label : layersRichText) {
        if (label) label->SetText(text);
    }
    if (layerText) layerText->SetText(text);
}

Engine::Routine LayerController::DelayedVisibility(float t, bool s, std::function<void()> action) {
    co_await Engine::RealSeconds(t);
    SetVisibility(s);
    if (action) action();
}

void LayerController::OnEnable() {
    Init();
    WhileEnabled(Engine::Service<Engine::Localisation>().onLanguageChanged.Subscribe([this] { RefreshText(); }));
    // Catches up with a visibility that changed while this controller was inactive.
    if (LayerModel* model = currentModel.Get()) model->SetEnabled(_visibility);
    if (_visibility) {
        ShowController();
    } else {
        HideController();
    }
}

}  // namespace Morvane::Layer

ENGINE_REGISTER(Morvane::Layer::LayerModel, Morvane::Layer::LayerController);
