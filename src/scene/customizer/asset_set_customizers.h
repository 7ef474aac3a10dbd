#pragma once

#include "engine/render/components/material.h"
#include "foundation/data/sets.h"
#include "foundation/localisation/localized_string.h"
#include "scene/customizer/customizer_controller.h"

namespace Morvane::Customizer {

/// A designer-made item of a customizer's list: its preview, its display name and description.
class AMorvaneCustomItem : public Engine::DataAsset, public IMorvaneCustomItemInfo {
public:
    static void Describe(Engine::TypeBuilder<AMorvaneCustomItem>& type);

    Engine::Asset<Engine::Sprite> preview;
    DataType::ColorReference previewTint{Engine::Color(1, 1, 1, 1)};
    std::string objectName;   ///< A localisation term when useLocalization is set.
    std::string description;  ///< A localisation term when useLocalization is set.
    bool useLocalization = false;
    Engine::Asset<Engine::Template> uiTemplateOverride;  ///< Empty for the list's own view.

    Engine::Task<Engine::Asset<Engine::Sprite>> GetItemPreviewAsync() override;
    Engine::Task<Engine::Color> GetItemPreviewTintAsync() override;
    Engine::Task<std::string> GetItemNameAsync() override;
    Engine::Task<std::string> GetItemDescriptionAsync() override;
    Engine::Task<Engine::Asset<Engine::Template>> GetUiTemplateAsync() override;

protected:
    std::string GetText(const std::string& text) const;
};

/// A piece of furniture: a template placed with offsets, and its footprint.
class MorvaneCustomGoItem : public AMorvaneCustomItem {
public:
    static void Describe(Engine::TypeBuilder<MorvaneCustomGoItem>& type);

    Engine::Vec3 size{0};
    Engine::Vec3 positionOffset{0};
    Engine::Vec3 rotationOffset{0};  ///< Euler angles in degrees.
    Engine::Asset<Engine::Template> templateObject;

    Engine::Task<std::string> GetObjectNameAsync() override;
    /// An instance under `parent`, at `position` plus the offset, turned by `rotation` then the offset.
    Engine::SceneObject* Instanciate(Engine::SceneObject* parent, Engine::Vec3 position, Engine::Quat rotation) const;
};

/// A finish: the material whose values are copied onto the scene's.
class MorvaneCustomMaterialItem : public AMorvaneCustomItem {
public:
    static void Describe(Engine::TypeBuilder<MorvaneCustomMaterialItem>& type);

    Engine::Asset<Engine::Material> material;

    Engine::Task<std::string> GetObjectNameAsync() override;
};

class MorvaneCustomGoItemsSet : public DataType::BaseSet<Engine::Asset<MorvaneCustomGoItem>> {};
class MorvaneCustomMaterialItemSet : public DataType::BaseSet<Engine::Asset<MorvaneCustomMaterialItem>> {};

/// A stand-in description for an item that has none: fixed texts and a small chequered preview, made once.
class EmptyMorvaneCustomItemInfo : public IMorvaneCustomItemInfo {
public:
    Engine::Task<std::string> GetObjectNameAsync() override { co_return "no object name"; }
    Engine::Task<Engine::Asset<Engine::Sprite>> GetItemPreviewAsync() override;
    Engine::Task<Engine::Color> GetItemPreviewTintAsync() override { co_return Engine::Color(1, 1, 1, 1); }
    Engine::Task<std::string> GetItemNameAsync() override { co_return "no name"; }
    Engine::Task<std::string> GetItemDescriptionAsync() override { co_return "No Description"; }
    Engine::Task<Engine::Asset<Engine::Template>> GetUiTemplateAsync() override { co_return {}; }

private:
    Engine::Asset<Engine::Texture> texture;
    Engine::Asset<Engine::Sprite> sprite;
};

/// An item of a set as a hold that keeps its asset alive while a list uses it.
template <class T>
ItemInfo Held(const Engine::Asset<T>& item) {
    if (!item) return nullptr;
    auto kept = std::make_shared<Engine::Asset<T>>(item);
    IMorvaneCustomItemInfo* info = kept->Get();
    return ItemInfo(std::move(kept), info);
}

/// A customizer whose items are listed in an item-set asset. The count and the items are known at once.
template <class TSet, class TItem>
class AMorvaneCustomItemController : public ABaseMorvaneCustomItemController {
public:
    Engine::Asset<TSet> mItemSet;
    Engine::Asset<Engine::Sprite> mImage;
    DataType::ColorReference mTint{Engine::Color(1, 1, 1, 1)};
    Loc::LocalizedString mTitle;
    Loc::LocalizedString mDescrption;

    TSet* ItemSet() const { return mItemSet.Get(); }
    void SetItemSet(Engine::Asset<TSet> set) {
        if (set == mItemSet) return;
        mItemSet = std::move(set);
        Refresh();
    }

    Engine::Task<int> Count() override { co_return ItemCount(); }
    Engine::Task<std::vector<ItemInfo>> GetAllItemsInfoAsync(std::stop_token) override {
        std::vector<ItemInfo> all;
        if (mItemSet)
            for (const auto& item : mItemSet->Items) all.push_back(Held(item));
        co_return all;
    }
    Engine::Task<ItemInfo> GetItemInfoAsync(int i, std::stop_token) override {
        if (i < 0 || i >= ItemCount()) throw Engine::Error("No item {} in a set of {}.", i, ItemCount());
        co_return Held(mItemSet->Items[static_cast<std::size_t>(i)]);
    }
    Engine::Task<> SetItemAsync(int i, bool select, std::stop_token) override {
        if (select) SetValue(i);
        co_return;
    }
    bool IsReady() const override { return true; }
    Engine::Task<Engine::Asset<Engine::Sprite>> Image() override { co_return mImage; }
    Engine::Task<Engine::Color> Tint() override { co_return mTint.Value(); }
    Engine::Task<std::string> Title() override { co_return mTitle.ToString(); }
    Engine::Task<std::string> Description() override { co_return mDescrption.ToString(); }

protected:
    Engine::Task<> InitFunctionAsync(std::stop_token) override { co_return; }
    int ItemCount() const { return mItemSet ? static_cast<int>(mItemSet->Items.size()) : 0; }
    /// The item that a refresh shows; null with an empty set.
    TItem* CurrentItem() const {
        const int count = ItemCount();
        return count == 0 ? nullptr : mItemSet->Items[static_cast<std::size_t>(ClampedIndex(count))].Get();
    }

    template <class Self>
    static void DescribeSet(Engine::TypeBuilder<Self>& type) {
        type.template Base<ABaseMorvaneCustomItemController>()
            .Field("mItemSet", &Self::mItemSet)
            .Field("mImage", &Self::mImage)
            .Field("mTint", &Self::mTint)
            .Field("mTitle", &Self::mTitle)
            .Field("mDescrption", &Self::mDescrption);
    }
};

/// Shows an instance of the chosen furniture template under a parent; a disabled spawner leaves nothing behind.
class MorvaneCustomSceneObjectSpawnerController
    : public AMorvaneCustomItemController<MorvaneCustomGoItemsSet, MorvaneCustomGoItem> {
public:
    static void Describe(Engine::TypeBuilder<MorvaneCustomSceneObjectSpawnerController>& type);

    Engine::Handle<Engine::SceneObject> mParent;
    Engine::Handle<Engine::Behaviour> highLightBehaviour;  ///< Optional: told to find its targets anew.

    Engine::SceneObject* ParentTransform() const { return mParent.Get(); }
    void SetParentTransform(Engine::SceneObject* parent);
    Engine::SceneObject* InstanciatedSceneObject() const { return mInstanciatedSceneObject.Get(); }
    void SetInstanciatedSceneObject(Engine::SceneObject* instance);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    Engine::Task<> RefreshAsync(Engine::Object* sender, std::stop_token token) override;

private:
    Engine::Handle<Engine::SceneObject> mInstanciatedSceneObject;
};

/// Gives a scene material the values of the chosen finish while enabled, and its own back when disabled. The
/// material is shared, so every surface that uses it changes.
class MorvaneCustomMaterialController
    : public AMorvaneCustomItemController<MorvaneCustomMaterialItemSet, MorvaneCustomMaterialItem> {
public:
    static void Describe(Engine::TypeBuilder<MorvaneCustomMaterialController>& type);

    Engine::Asset<Engine::Material> targetMaterial;

    Engine::Material* TargetMaterial() const { return currentMaterial.Get(); }
    /// Restores the material changed so far, then saves and changes this one.
    void SetTargetMaterial(Engine::Asset<Engine::Material> material);

protected:
    void OnEnable() override;
    void OnDisable() override;
    Engine::Task<> RefreshAsync(Engine::Object* sender, std::stop_token token) override;

private:
    Engine::Asset<Engine::Material> currentMaterial;
    Engine::Asset<Engine::Material> savedMaterial;  ///< The values from before the first change.
};

}  // namespace Morvane::Customizer
