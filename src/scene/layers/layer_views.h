#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/ui/controls.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "scene/layers/layer_model.h"

namespace Morvane::Layer {

/// One entry of the floor picker: a translated layer name and a toggle that is on for the current layer.
class LayerLevelsUi : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<LayerLevelsUi>& type);

    Engine::Handle<Engine::RichLabel> label;
    Engine::Handle<Engine::Toggle> toggle;
    std::string keyLoc;  ///< The term shown: the layer's name.
    int index = 0;       ///< The layer index it stands for.
    Engine::Handle<LayerModel> layerModel;

    void Init(const std::string& key, int layerIndex, LayerModel* model);
    void UpdateLabel();

private:
    void OnEnable() override;
    void OnDisable() override;
    void Listen();
    void OnLayerChanged();
    Engine::Subscription modelChanged;
};

/// The floor picker: a strip of floor entries on snapping pages, one page per selectable layer. Swiping to a page
/// chooses that layer; the strip opens while dragged and closes two seconds after the drag ends. The entries are
/// made afresh at each enable, so the pages always follow the layers in order.
class LayerLevels : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<LayerLevels>& type);

    static constexpr float kClosedHeight = 56;
    static constexpr float kOpenHeight = 156;

    Engine::Handle<LayerModel> layerModel;
    Engine::Asset<Engine::Template> itemTemplate;  ///< Its root carries a LayerLevelsUi.
    Engine::Handle<Engine::SceneObject> parent;
    std::vector<Engine::Handle<LayerLevelsUi>> items;
    Engine::Handle<Engine::LayoutElement> layoutElement;
    Engine::Handle<Engine::SnapPages> pages;
    float speed = 1;  ///< An animation lasts 1 / speed seconds.

    bool IsOpen() const { return state; }
    void BeginDrag();
    void EndDrag();
    void Hide();

private:
    void OnEnable() override;
    void OnDisable() override;
    int CurrentPage() const;
    Engine::Routine Animate(float from, float to);

    bool state = false;
    Engine::RoutineHandle animation;
    Engine::RoutineHandle pendingHide;
    Engine::Subscription modelChanged, pageChanged;
};

/// Evenly spaced marks along a slider, one per selectable layer of a model or per whole value of the slider, with
/// their own look at both ends. Built once, when the object is made.
class SliderSteps : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<SliderSteps>& type);

    std::vector<Engine::Handle<Engine::SceneObject>> stepSceneObjects;
    Engine::Asset<Engine::Template> stepsTemplate;
    Engine::Asset<Engine::Template> stepsLimitTemplate;
    Engine::Handle<LayerModel> layerModel;  ///< Optional.

    void BuildSteps();
    void CleanSteps();
    void PopulateSteps();

private:
    void OnCreate() override { BuildSteps(); }
    Engine::Handle<Engine::Slider> slider;
};

/// One row of the layer information table.
class LayerInfoUiItem;

/// A table of facts for each layer (its area, its flats): for the current layer, one row per category that has
/// something for it, the category's text filled with that layer's values.
class LayerInfo : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<LayerInfo>& type);

    struct Category {
        static void Describe(Engine::TypeBuilder<Category>& type);
        struct CategoryKeyLayerValue {
            static void Describe(Engine::TypeBuilder<CategoryKeyLayerValue>& type);
            std::string layerName;
            std::string value;
        };
        struct CategoryKey {
            static void Describe(Engine::TypeBuilder<CategoryKey>& type);
            std::string name;  ///< The parameter it fills.
            std::vector<CategoryKeyLayerValue> layerValues;
            /// Has a value for the layer that is not blank.
            bool IsLayerValid(const std::string& l) const;
            void SetValue(const std::string& layerName, const std::string& value);
            std::optional<std::string> GetValue(const std::string& layerName) const;
        };
        std::string name;
        std::string term;  ///< The row's text, a localisation term with parameters.
        Engine::Asset<Engine::Template> templateOverride;
        std::vector<CategoryKey> categoryKeys;

        std::vector<const CategoryKey*> GetKeysForLayer(const std::string& l) const;
        void SetValue(const std::string& keyName, const std::string& layerName, const std::string& value);
        std::optional<std::string> GetValue(const std::string& keyName, const std::string& layerName) const;
    };

    Engine::Handle<LayerModel> targetLayerModel;
    std::vector<Category> categories;
    Engine::Asset<Engine::Template> templateItem;  ///< Its root carries a LayerInfoUiItem.
    Engine::Handle<Engine::SceneObject> parent;
    bool disableParentIfEmpty = true;
    /// The term table that the rows are translated from; the terms are looked up as they stand when empty.
    std::string languageSource;

    void Refresh();
    void SetValue(const std::string& categoryName, const std::string& keyName, const std::string& layerName,
                  const std::string& value);
    std::optional<std::string> GetValue(const std::string& categoryName, const std::string& keyName,
                                        const std::string& layerName);
    std::size_t RowCount() const { return rows.size(); }

private:
    void OnEnable() override;
    void OnDisable() override;
    void ClearRows();
    Category* FindCategory(const std::string& categoryName, const std::string& layerName);

    std::vector<Engine::Handle<LayerInfoUiItem>> rows;
    Engine::Subscription modelChanged;
};

class LayerInfoUiItem : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<LayerInfoUiItem>& type);
    Engine::Handle<Engine::RichLabel> text;
    Engine::Handle<Engine::Label> engineText;

    /// Fills the row for a layer: the category's term, from `languageSource` (a term table) when one is given,
    /// with its parameters taken from the layer's values.
    void Bind(const std::string& layerName, const LayerInfo::Category& c, const std::string& languageSource);
};

}  // namespace Morvane::Layer
