#pragma once

#include "engine/core/assets/catalog.h"
#include "engine/render/components/material.h"
#include "foundation/data/sets.h"
#include "foundation/localisation/localized_string.h"
#include "scene/customizer/customizer_controller.h"

namespace Morvane::Customizer {

/// The shared part of the customizers whose items are found in the content catalogue: each item is a small JSON text
/// carrying all of the customizer's labels, and gives the catalogue address of what it applies:
///
///   {"path": "finishes/oak", "name": {"en": "Oak", "fr": "Chêne"}, "preview": "previews/oak", "tint": [1, 1, 1]}
///
/// Items are sorted by "path", so a saved index keeps its meaning on every device. Labels come from the component
/// and from an optional shared label set; changes of the set are gathered over five frames and rebuild the list once.
///
/// Only the newest refresh applies anything: one that a later refresh overtakes, or that is cancelled by a disable,
/// drops what it loaded and leaves the scene alone.
class AddressedCustomizerBase : public ABaseMorvaneCustomItemController {
public:
    static void Describe(Engine::TypeBuilder<AddressedCustomizerBase>& type);

    /// One item as the list reads it.
    class AdressedCustomAssetInfo : public IMorvaneCustomItemInfo {
    public:
        explicit AdressedCustomAssetInfo(Engine::Json description);
        ~AdressedCustomAssetInfo() override;

        Engine::Task<std::string> GetObjectNameAsync() override;
        /// Loaded at the first request, and shared by later ones.
        Engine::Task<Engine::Asset<Engine::Sprite>> GetItemPreviewAsync() override;
        Engine::Task<Engine::Color> GetItemPreviewTintAsync() override;
        Engine::Task<std::string> GetItemNameAsync() override;
        Engine::Task<std::string> GetItemDescriptionAsync() override;
        Engine::Task<Engine::Asset<Engine::Template>> GetUiTemplateAsync() override { co_return {}; }

        const Engine::Json& Info() const { return *info; }
        /// The "path" member; empty when there is none.
        std::string Path() const;
        void ReleaseHandle();

    private:
        std::unique_ptr<Engine::Json> info;
        Engine::Task<Engine::Asset<Engine::Sprite>> handle;
    };

    Engine::Asset<Engine::Sprite> mImage;
    DataType::ColorReference mTint{Engine::Color(1, 1, 1, 1)};
    Loc::LocalizedString mTitle;
    Loc::LocalizedString mDescrption;
    std::vector<std::string> labels;
    Engine::Asset<DataType::StringSet> labelSet;  ///< Optional further labels, watched while enabled.
    bool forceLowerCaseLabels = true;             ///< Lower-cases the labels and drops repeats.

    /// The labels of the lookup: the own ones, then the set's, without blanks.
    const std::vector<std::string>& MergeLabels() const { return mergeLabels; }
    void UpdateMergeList();
    /// Rebuilds the list of items. A second update waits for the first.
    Engine::Task<> UpdateInfoListAsync(std::stop_token token);
    void Labels_onChanged();

    Engine::Task<int> Count() override;
    Engine::Task<std::vector<ItemInfo>> GetAllItemsInfoAsync(std::stop_token token) override;
    Engine::Task<ItemInfo> GetItemInfoAsync(int i, std::stop_token token) override;
    Engine::Task<> SetItemAsync(int i, bool select, std::stop_token token) override;
    bool IsReady() const override { return _isReady; }
    Engine::Task<Engine::Asset<Engine::Sprite>> Image() override { co_return mImage; }
    Engine::Task<Engine::Color> Tint() override { co_return mTint.Value(); }
    Engine::Task<std::string> Title() override { co_return mTitle.ToString(); }
    Engine::Task<std::string> Description() override { co_return mDescrption.ToString(); }

    /// The text of a "name" or "description": a string, or strings by language code with `fallback` behind the
    /// current language; `defaultValue` for any other form, and nothing when it is absent.
    static std::string GetText(const Engine::Json* text, const std::string& defaultValue, const std::string& fallback);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    Engine::Task<> InitFunctionAsync(std::stop_token token) override;
    Engine::Task<> RefreshAsync(Engine::Object* sender, std::stop_token token) override;

    /// Loads the asset at an address as the kind's asset type; empty when it is not one or cannot be loaded.
    virtual Engine::Task<Engine::Asset<Engine::DataAsset>> LoadTarget(std::string address) = 0;
    /// Applies the chosen asset, or undoes the change when it is empty.
    virtual Engine::Task<> ProcessTarget(Engine::Asset<Engine::DataAsset> target) = 0;

private:
    Engine::Routine Labels_onChangedDebounced();
    void ReleaseInfos();

    std::vector<std::string> mergeLabels;
    std::vector<std::shared_ptr<AdressedCustomAssetInfo>> assetInfos;  ///< Sorted by path.
    std::stop_source source;                                           ///< Of the updates that labels start.
    Engine::Asset<Engine::DataAsset> handleTarget;                     ///< The chosen item's asset.
    Engine::Subscription labelsChanged;
    std::int64_t debounceFrame = -1;
    Engine::RoutineHandle debounceRoutine;
    std::uint64_t latestRefresh = 0;  ///< The number of the newest refresh; only it may apply.
    bool _isReady = false;
    bool _isUpdating = false;
};

template <class T>
class AbstractAddressedCustomizerController : public AddressedCustomizerBase {
protected:
    Engine::Task<Engine::Asset<Engine::DataAsset>> LoadTarget(std::string address) override {
        try {
            co_return co_await Engine::Catalog::Load<T>(std::move(address));
        } catch (const Engine::Cancelled&) {
            throw;
        } catch (const std::exception&) {
            co_return {};
        }
    }
};

/// Shows an instance of the chosen template under a parent while enabled.
class AddressedSceneObjectCustomizerController : public AbstractAddressedCustomizerController<Engine::Template> {
public:
    static void Describe(Engine::TypeBuilder<AddressedSceneObjectCustomizerController>& type);

    Engine::Handle<Engine::SceneObject> mParent;
    Engine::Handle<Engine::Behaviour> highLightBehaviour;  ///< Optional: follows the new instance.

    Engine::SceneObject* InstanciatedSceneObject() const { return mInstanciatedSceneObject.Get(); }
    void SetInstanciatedSceneObject(Engine::SceneObject* instance);
    Engine::SceneObject* ParentTransform() const { return mParent.Get(); }
    /// Moves the instance under it at local zero, keeping its size in the world.
    void SetParentTransform(Engine::SceneObject* parent);

protected:
    void OnEnable() override;
    void OnDisable() override;
    Engine::Task<> ProcessTarget(Engine::Asset<Engine::DataAsset> target) override;

private:
    Engine::Handle<Engine::SceneObject> mInstanciatedSceneObject;
};

/// Gives a scene material the values of the chosen one while enabled, and its own back when disabled.
class AddressedMaterialCustomizerController : public AbstractAddressedCustomizerController<Engine::Material> {
public:
    static void Describe(Engine::TypeBuilder<AddressedMaterialCustomizerController>& type);

    Engine::Asset<Engine::Material> targetMaterial;

    Engine::Material* TargetMaterial() const { return currentMaterial.Get(); }
    void SetTargetMaterial(Engine::Asset<Engine::Material> material);

protected:
    void OnEnable() override;
    void OnDisable() override;
    Engine::Task<> ProcessTarget(Engine::Asset<Engine::DataAsset> target) override;

private:
    Engine::Asset<Engine::Material> currentMaterial;
    Engine::Asset<Engine::Material> savedMaterial;
};

/// Like the material customizer, on a material that it first loads from the catalogue by address.
class AddressedMaterialBundleCustomizerController : public AbstractAddressedCustomizerController<Engine::Material> {
public:
    static void Describe(Engine::TypeBuilder<AddressedMaterialBundleCustomizerController>& type);

    std::string materialRefPath;  ///< Catalogue address of the material to change.

    Engine::Material* TargetMaterialRef() const { return targetMaterialRef.Get(); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    Engine::Task<> InitFunctionAsync(std::stop_token token) override;
    Engine::Task<> ProcessTarget(Engine::Asset<Engine::DataAsset> target) override;

private:
    Engine::Asset<Engine::Material> targetMaterialRef;  ///< Kept for the component's life.
    Engine::Asset<Engine::Material> savedMaterial;
};

}  // namespace Morvane::Customizer
