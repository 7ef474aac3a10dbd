#pragma once

#include <string>
#include <string_view>

#include "engine/core/object.h"

namespace Engine {

class DataAsset;
struct Color;
template <class T>
class TypeBuilder;

namespace Detail {
void Disown(Life& life);
}

/// The part of Asset<T> that does not depend on T.
class AssetBase : public HandleBase {
protected:
    AssetBase() = default;
    AssetBase(Detail::Life* shared, const void* address) : HandleBase(shared, address) {
        if (life) ++life->owners;
    }
    AssetBase(const AssetBase& other) : AssetBase(other.life, other.target) {}
    AssetBase(AssetBase&&) noexcept = default;
    AssetBase& operator=(const AssetBase& other) { return *this = AssetBase(other); }
    AssetBase& operator=(AssetBase&& other) noexcept {
        AssetBase(std::move(other)).Swap(*this);
        return *this;
    }
    ~AssetBase() {
        if (life && --life->owners == 0) Detail::Disown(*life);
    }
};

/// A counted reference to a DataAsset, or to an interface that one implements. It tests false when empty or when
/// the asset was destroyed by force. Going through an empty one throws Error.
///
/// In JSON it is a path ("data/Floor", "pictures/logo.png", "theme/colors#Accent"), or an object that describes
/// an asset of the field's own: {"type": "IntVariable", "defaultValue": 3}.
template <class T>
class Asset : public AssetBase {
public:
    using Target = T;

    Asset() = default;
    Asset(std::nullptr_t) {}
    Asset(T* asset) : AssetBase(LifeOf(asset), asset) {}
    template <class U>
        requires(!std::same_as<U, T> && std::convertible_to<U*, T*>)
    Asset(const Asset<U>& other) : Asset(static_cast<T*>(other.Get())) {}

    T* Get() const { return *this ? static_cast<T*>(target) : nullptr; }
    T* operator->() const { return &**this; }
    T& operator*() const {
        if (!*this) Detail::ThrowMissing(typeid(T*));
        return *static_cast<T*>(target);
    }

    /// The asset as another of its types; empty if it is none.
    template <class U>
    Asset<U> As() const {
        return dynamic_cast<U*>(AsObject());
    }

    friend bool operator==(const Asset& reference, const T* asset) { return reference.Get() == asset; }
    friend bool operator==(const Asset& reference, std::nullptr_t) { return !reference; }
};

/// A named, shared piece of data that belongs to no scene: a variable, a texture, a template.
///
/// One loaded from a path is the only instance of that path and stays until ReleaseUnusedAssets finds it
/// unreferenced. One from MakeAsset ends with its last Asset<T>. All end with the run.
class DataAsset : public Object {
public:
    static void Describe(TypeBuilder<DataAsset>& type);

    DataAsset();
    ~DataAsset() override;

    /// The last segment of its path, unless the file or the maker gave it another.
    const std::string& Name() const { return assetName; }
    void SetName(std::string newName) { assetName = std::move(newName); }

    /// Empty for an asset that was not loaded by path.
    const std::string& Path() const { return assetPath; }

    /// Keeps a loaded asset, and so its state, while nothing refers to it.
    void KeepLoaded(bool keep = true) { keptLoaded = keep; }
    bool IsKeptLoaded() const { return keptLoaded; }

    /// What "path#name" stands for, such as a material of a model. Empty if there is no such part.
    virtual Asset<DataAsset> FindPart(std::string_view /*partName*/) { return {}; }

    /// What stands in for this asset where a field wants another type, as a sprite does for its texture.
    virtual Asset<DataAsset> Convert(const std::type_info& /*wanted*/) { return {}; }

protected:
    /// Runs once the fields are read, or at the end of MakeAsset.
    virtual void OnEnable() {}
    /// Runs before the asset is destroyed.
    virtual void OnDisable() {}

private:
    friend class AssetStore;

    std::string assetName;
    std::string assetPath;
    bool keptLoaded = false;
    bool wasEnabled = false;
};

/// An asset that any Color field may name in place of a colour. The colour is taken when the field is read.
class ColorSource {
public:
    virtual ~ColorSource() = default;
    virtual Color CurrentColor() const = 0;
};

}  // namespace Engine

template <class T>
struct std::hash<Engine::Asset<T>> {
    std::size_t operator()(const Engine::Asset<T>& asset) const { return asset.Hash(); }
};
