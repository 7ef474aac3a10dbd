#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/pointer_events.h"

class VornGalleryBehaviour;
class App360Loader;
namespace Morvane::Video {
class MorvaneVideoPlayer;
}

/// What the three gallery lists share: a designer list of previews, one item per preview made from `model` under
/// `parentNode`, spread over frames. A list fills once.
class AGalerieListGenerator : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<AGalerieListGenerator>& type);

    Engine::Asset<Engine::Template> model;
    Engine::Handle<Engine::SceneObject> parentNode;
    float fpsRate = 30;
    std::vector<Engine::Handle<Engine::SceneObject>> instanciated;

    bool IsInit() const { return isInit; }
    void Init();

protected:
    /// How many items there are, and the set-up of item `i` once its object is made and named "Item i".
    virtual std::size_t Count() = 0;
    virtual void SetUp(Engine::SceneObject& item, std::size_t i) = 0;
    /// Before the fill.
    virtual void Prepare() {}

private:
    void OnEnable() override { Init(); }
    Engine::Routine Populate();

    bool isInit = false;
    Engine::RoutineHandle filling;
};

/// Pictures that open the full pictures at the one tapped.
class GalerieListGenerator : public AGalerieListGenerator {
public:
    static void Describe(Engine::TypeBuilder<GalerieListGenerator>& type);
    std::string galleryPath;  ///< The full pictures' folder, below the packaged data folder.
    Engine::Handle<VornGalleryBehaviour> gallery;
    std::vector<Engine::Asset<Engine::Sprite>> sprites;

private:
    void Prepare() override;
    std::size_t Count() override { return sorted.size(); }
    void SetUp(Engine::SceneObject& item, std::size_t i) override;
    std::vector<Engine::Asset<Engine::Sprite>> sorted;
};

/// Previews of films, each named like its film.
class GalerieVideoListGenerator : public AGalerieListGenerator {
public:
    static void Describe(Engine::TypeBuilder<GalerieVideoListGenerator>& type);
    std::string galleryPath;
    Engine::Handle<Morvane::Video::MorvaneVideoPlayer> player;
    std::vector<Engine::Asset<Engine::Sprite>> sprites;

private:
    void Prepare() override;
    std::size_t Count() override { return sorted.size(); }
    void SetUp(Engine::SceneObject& item, std::size_t i) override;
    std::vector<Engine::Asset<Engine::Sprite>> sorted;
};

/// Previews of 360° views, each texture named like its view's folder, with legends.
class Galerie360ListGenerator : public AGalerieListGenerator {
public:
    struct DisplayInfo {
        static void Describe(Engine::TypeBuilder<DisplayInfo>& type);
        std::string keyName;  ///< A texture's name.
        std::string displayName;
    };

    static void Describe(Engine::TypeBuilder<Galerie360ListGenerator>& type);
    std::string gallery360Path;  ///< The folder that holds the views.
    Engine::DesignerEvent<> onItemClick;
    Engine::Handle<App360Loader> gallery360;
    Engine::Handle<Engine::Label> gallery360Text;  ///< Shows the chosen view's legend.
    std::vector<Engine::Asset<Engine::Texture>> textures;
    std::vector<DisplayInfo> info;

    /// The legend of a texture; empty without a record.
    std::string GetDisplay(const Engine::Texture& texture) const;
    void Show360Text(const Engine::Texture& texture);
    /// One record per texture: its name without "Pano_", with spaces for "_".
    void BuildDisplayName();

private:
    void Prepare() override;
    std::size_t Count() override { return textures.size(); }
    void SetUp(Engine::SceneObject& item, std::size_t i) override;
    std::map<const Engine::Texture*, DisplayInfo> infoMap;
};

/// A picture of a GalerieListGenerator: its sprite, or one decoded from `mFileName`, which it then owns.
class GalerieListItem : public Engine::Behaviour, public Engine::PointerClickHandler {
public:
    static void Describe(Engine::TypeBuilder<GalerieListItem>& type);
    Engine::Handle<Engine::Image> image;
    Engine::Asset<Engine::Sprite> mSprite;
    std::string mFileName;  ///< A path or an address.
    int mId = 0;
    std::string mGalleryPath;
    Engine::Handle<VornGalleryBehaviour> mGallery;

    void Init(Engine::Asset<Engine::Sprite> sprite, int id, const std::string& galleryPath, VornGalleryBehaviour* gallery);
    void Init(const std::string& fileName, int id, const std::string& galleryPath, VornGalleryBehaviour* gallery);
    void OnPointerClick(Engine::PointerEventData&) override;

private:
    void OnEnable() override;
    void OnDisable() override;
    Engine::Routine RefreshRoutine();
    Engine::RoutineHandle refreshing;
    bool ownsSprite = false;
};

class GalerieVideoListItem : public Engine::Behaviour, public Engine::PointerClickHandler {
public:
    static void Describe(Engine::TypeBuilder<GalerieVideoListItem>& type);
    Engine::Handle<Engine::Image> image;
    int mId = 0;
    std::string mGalleryPath;
    Engine::Handle<Morvane::Video::MorvaneVideoPlayer> mPlayer;

    void Init(Engine::Asset<Engine::Sprite> sprite, int id, const std::string& galleryPath,
              Morvane::Video::MorvaneVideoPlayer* player);
    void Refresh(Engine::Asset<Engine::Sprite> sprite);
    void OnPointerClick(Engine::PointerEventData&) override;
};

class Galerie360ListItem : public Engine::Behaviour, public Engine::PointerClickHandler {
public:
    static void Describe(Engine::TypeBuilder<Galerie360ListItem>& type);
    Engine::Handle<Engine::RawImage> image;
    Engine::Handle<Engine::Label> title;  ///< Optional.
    int mId = 0;
    std::string m360Name;
    Engine::Handle<Galerie360ListGenerator> generator;

    void Init(Engine::Asset<Engine::Texture> texture, int id, Galerie360ListGenerator& owner);
    void Refresh(Engine::Asset<Engine::Texture> texture);
    void OnPointerClick(Engine::PointerEventData&) override;
};
