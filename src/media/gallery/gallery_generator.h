#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_events.h"
#include "foundation/data/variables.h"
#include "foundation/localisation/localized_string.h"

class VornGalleryBehaviour;
class VornDocumentBehaviour;
class App360Loader;
namespace Morvane::Video {
class MorvaneVideoPlayer;
}

/// A grid of thumbnails made from two folders of the packaged data: small pictures (`itemsLD`) and the full items
/// (`itemsHD`), one item per small picture, in name order. Galleries of a scene fill one at a time, highest
/// `priority` first, and every thumbnail of every gallery loads one after the other, in grid order.
class GalerieGenerator : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<GalerieGenerator>& type);

    std::string itemsHD;  ///< Below the packaged data folder.
    std::string itemsLD;
    Engine::Asset<Engine::Template> itemTemplate;  ///< One item, with an AGalerieItem kind on its root.
    Engine::Handle<Engine::SceneObject> itemParent;
    float fpsRate = 30;  ///< Items are made until the frame's share of 1/fpsRate is spent.
    bool clearOnDisable = false;
    int priority = 0;  ///< Higher fills first.
    Engine::DesignerEvent<> onItemClick;
    std::vector<Engine::Handle<Engine::SceneObject>> instanciated;

    bool IsInit() const { return isInit; }
    void Init();
    void RegisterPriority();
    static void UnregisterPriority(GalerieGenerator& gallery);
    /// The galleries waiting to fill, first the one that fills now.
    static std::vector<GalerieGenerator*> PriorityGalleries();
    void ClearItems();
    void ChangeItemsState(bool state);
    void ItemClick() { onItemClick.Raise(); }

private:
    void OnEnable() override;
    void OnDisable() override;
    Engine::Routine PopulateRoutine();

    bool isInit = false;
    Engine::RoutineHandle currentPopulateRoutine;
};

/// One thumbnail of a GalerieGenerator. A tap opens its full item through the viewer of its kind. Thumbnails wait
/// in one queue for the whole scene and load one at a time; an item joins the queue only while it is active.
class AGalerieItem : public Engine::Behaviour, public Engine::PointerClickHandler {
public:
    static void Describe(Engine::TypeBuilder<AGalerieItem>& type);

    Engine::Handle<Engine::Image> image;        ///< Optional: shows the thumbnail as a sprite.
    Engine::Handle<Engine::RawImage> rawImage;  ///< Optional: shows the thumbnail's texture.
    float fadeTime = 0.3f;                      ///< Seconds of real time.
    bool drawName = false;                      ///< Writes the file name into the item's first label.
    bool replaceUnderscoreWithSpace = false;
    /// Optional: a term table that names the items in the visitor's language, with a term for each file name
    /// (without its extension). A name that has no term there is written as it is.
    std::string nameTable;
    std::string fileName;
    int index = 0;
    Engine::Handle<GalerieGenerator> galleryGenerator;

    void Init(GalerieGenerator& gallery, const std::string& file, int position);
    void Register();
    void Unregister();
    /// The items waiting for their thumbnail, first the one that loads.
    static std::vector<AGalerieItem*> Queue();
    bool IsLoaded() const { return loaded; }
    /// The file name without its extension.
    std::string Name() const;

    void OnPointerClick(Engine::PointerEventData&) override { ItemClick(); }
    virtual void ItemClick() = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Engine::Routine RefreshRoutine();
    void StartLoad();
    void ShowName();

    Engine::RoutineHandle currentRefreshRoutine;
    bool loaded = false;
};

/// Opens the full pictures at this one.
class GalerieItemImage : public AGalerieItem {
public:
    static void Describe(Engine::TypeBuilder<GalerieItemImage>& type);
    Engine::Handle<VornGalleryBehaviour> vornGalleryBehaviour;  ///< The first in the scene when empty.
    void ItemClick() override;

protected:
    void OnEnable() override;
};

/// Plays the film of the same name, with the extension ".mp4".
class GalerieItemFilm : public AGalerieItem {
public:
    static void Describe(Engine::TypeBuilder<GalerieItemFilm>& type);
    Engine::Handle<Morvane::Video::MorvaneVideoPlayer> player;
    void ItemClick() override;
};

/// Shows the document of the same name, with the extension ".pdf".
class GalerieItemPdf : public AGalerieItem {
public:
    static void Describe(Engine::TypeBuilder<GalerieItemPdf>& type);
    Engine::Handle<VornDocumentBehaviour> doc;
    void ItemClick() override;
};

/// Opens the 360° view of the same name and writes its legend.
class GalerieItem360 : public AGalerieItem {
public:
    struct DisplayInfo {
        static void Describe(Engine::TypeBuilder<DisplayInfo>& type);
        std::string keyName;  ///< The item's object name, such as "Item_3_Hall.jpg".
        std::string displayName;
    };

    static void Describe(Engine::TypeBuilder<GalerieItem360>& type);
    Engine::Handle<App360Loader> gallery360;
    Engine::Asset<Morvane::DataType::StringVariable> legend360;
    std::vector<DisplayInfo> info;
    void ItemClick() override;
};

/// Builds galleries from a designer list of categories, each with its folders, and a toggle for each category and
/// each folder that shows or hides their items.
class Filter : public Engine::Behaviour {
public:
    struct FolderData {
        static void Describe(Engine::TypeBuilder<FolderData>& type);
        Morvane::Loc::LocalizedString overrideFolderName;  ///< Only its text is used; empty: the folder's last name.
        std::string folderHD;
        std::string folderLD;
        Engine::Handle<GalerieGenerator> galerieGenerator;
        Engine::Handle<Engine::Toggle> subCategoryToggle;
    };
    struct FilterData {
        static void Describe(Engine::TypeBuilder<FilterData>& type);
        Morvane::Loc::LocalizedString name;  ///< Its text is the category's key.
        std::vector<FolderData> folders;
        Engine::Asset<Engine::Template> galerieGeneratorTemplate;
        Engine::Handle<Engine::Toggle> categoryToggle;
    };

    static void Describe(Engine::TypeBuilder<Filter>& type);

    std::vector<FilterData> filters;
    Engine::Handle<Engine::Toggle> categoryToggleModel;
    Engine::Handle<Engine::Toggle> subCategoryToggleModel;
    Engine::Handle<Engine::SceneObject> toggleParent;
    Engine::Handle<Engine::SceneObject> generatorsParent;
    std::vector<Engine::Handle<Engine::Toggle>> categories;

    void ChangeCategoryState(bool state, const std::string& name);
    void ChangeSubCategoryState(bool state, GalerieGenerator& gallery) { gallery.ChangeItemsState(state); }
    void BuildCategories();
    void CreateCategory(FilterData& data);
    void CleanCategories();

private:
    void OnCreate() override;
    void OnDestroy() override;
    void Relabel();

    std::vector<Engine::Subscription> listeners;
    Engine::Subscription languageChanged;
};
