/*
 * Fills grids of thumbnails from the packaged data and opens the full item when one is tapped.
 * Filter copies a gallery for each folder and adds the toggles; a gallery waits in a shared
 * priority list, then makes one item per small picture. Active items join a second shared list,
 * where their thumbnails load in turn. In both lists the front entry works while the others look
 * again each frame, so whoever finishes or is disabled must leave, or those behind it keep
 * waiting. A tap combines the gallery's full-size folder with what the item knows of its file.
 */
#include "media/gallery/gallery_generator.h"

#include "app/assets/packaged_data_map.h"
#include "engine/core/log.h"
#include "engine/core/scene/world.h"
#include "engine/core/types/value_io.h"
#include "engine/io/folders.h"
#include "engine/io/http_client.h"
#include "engine/text/localisation.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "media/documents/document_behaviour.h"
#include "media/files/media_files.h"
#include "media/gallery/gallery_plugins.h"
#include "media/panorama/panorama_viewer.h"
#include "media/video/video_player.h"

namespace {

/// What the galleries and their thumbnails of a run wait in.
struct GalleryQueues {
    // Sorted by priority, highest first; RegisterPriority keeps this order.
    std::vector<Engine::Handle<GalerieGenerator>> galleries;
    // In order of registering, so items made in name order also load in name order.
    std::vector<Engine::Handle<AGalerieItem>> thumbnails;
};

GalleryQueues& Queues() {
    return Engine::Service<GalleryQueues>();
}

// Drops the handles whose object is gone. RegisterPriority relies on this before it sorts, because
// the comparison reads through each handle without testing it.
template <class T>
void Prune(std::vector<Engine::Handle<T>>& list) {
    std::erase_if(list, [](const Engine::Handle<T>& entry) { return !entry; });
}

}  // namespace

// The list of made items and the isInit flag are left out: they belong to the running gallery and
// are filled in by PopulateRoutine.
void GalerieGenerator::Describe(Engine::TypeBuilder<GalerieGenerator>& type) {
    type.Field("itemsHD", &GalerieGenerator::itemsHD)
        .Field("itemsLD", &GalerieGenerator::itemsLD)
        .Field("itemTemplate", &GalerieGenerator::itemTemplate)
        .Field("itemParent", &GalerieGenerator::itemParent)
        .Field("fpsRate", &GalerieGenerator::fpsRate)
        .Field("clearOnDisable", &GalerieGenerator::clearOnDisable)
        .Field("priority", &GalerieGenerator::priority)
        .Field("onItemClick", &GalerieGenerator::onItemClick)
        .Operation("ClearItems", &GalerieGenerator::ClearItems)
        .Operation("ChangeItemsState", &GalerieGenerator::ChangeItemsState)
        .Operation("ItemClick", &GalerieGenerator::ItemClick);
}

void GalerieGenerator::OnEnable() {
    Init();
}

// Leaving the list comes first, so that a disabled gallery does not keep the front place and block
// the ones behind it.
void GalerieGenerator::OnDisable() {
    UnregisterPriority(*this);
    // A fill cut short starts again at the next enabling.
    currentPopulateRoutine.Stop();
    currentPopulateRoutine = {};
    if (clearOnDisable) {
        // Resetting isInit together with the items makes the next OnEnable fill the grid again.
        // Without clearOnDisable, a finished gallery keeps its items and Init returns at once.
        ClearItems();
        isInit = false;
    }
}

// A call during a fill restarts the routine, but the gallery keeps its single entry in the list.
// After a finished fill the call does nothing.
void GalerieGenerator::Init() {
    if (isInit) return;
    RegisterPriority();
    RestartRoutine(currentPopulateRoutine, PopulateRoutine());
}

void GalerieGenerator::RegisterPriority() {
    auto& galleries = Queues().galleries;
    Prune(galleries);
    if (std::ranges::find(galleries, this, [](const auto& entry) { return entry.Get(); }) != galleries.end()) return;
    galleries.emplace_back(*this);
    // The stable sort keeps equal priorities in order of registering: 0, 5, 0 becomes 5, 0, 0,
    // with the two zeros in their old order.
    std::ranges::stable_sort(galleries, [](const auto& a, const auto& b) { return a->priority > b->priority; });
}

void GalerieGenerator::UnregisterPriority(GalerieGenerator& gallery) {
    // Empty handles go at the same time, so leaving the list also tidies it.
    std::erase_if(Queues().galleries, [&](const auto& entry) { return !entry || entry.Get() == &gallery; });
}

std::vector<GalerieGenerator*> GalerieGenerator::PriorityGalleries() {
    std::vector<GalerieGenerator*> galleries;
    for (const auto& entry : Queues().galleries) {
        if (entry) galleries.push_back(entry.Get());
    }
    return galleries;
}

// The handles are tested because an item may have been destroyed elsewhere. Emptying the list
// afterwards keeps ChangeItemsState from visiting items that are on their way out.
void GalerieGenerator::ClearItems() {
    for (const auto& item : instanciated) {
        if (item) Engine::Destroy(*item);
    }
    instanciated.clear();
}

// Hiding an item also disables its AGalerieItem, which gives up its place in the thumbnail queue;
// showing it again queues it anew if its picture has not loaded yet.
void GalerieGenerator::ChangeItemsState(bool state) {
    for (const auto& item : instanciated) {
        if (item) item->SetActive(state);
    }
    // The grid closes up over hidden items, and opens again for shown ones.
    if (itemParent) {
        if (const auto* grid = itemParent->Get<Engine::UiRect>()) Engine::MarkLayoutForRebuild(*grid);
    }
}

// Runs in three stages: wait for the turn, read and sort the small pictures, then make the items
// over as many frames as the budget asks for. A fill that was stopped earlier left its items
// behind, so ClearItems runs before new ones are made.
Engine::Routine GalerieGenerator::PopulateRoutine() {
    co_await Engine::NextFrame();  // whoever copied the gallery sets its folders meanwhile
    while (true) {
        // The list is built anew on each pass because galleries can come, go or be destroyed
        // between frames; the raw pointers must not be kept across a wait.
        const std::vector<GalerieGenerator*> turns = PriorityGalleries();
        if (!turns.empty() && turns.front() == this) break;
        co_await Engine::NextFrame();
    }
    std::vector<std::string> files = MorvanePackagedDataMap::GetFiles(itemsLD, MediaFiles::PictureSuffixes());
    // With no pictures, no template or no parent nothing is made, and existing items stay. The
    // gallery still reaches the end below, so it counts as initialised and lets the next one fill.
    if (!files.empty() && itemTemplate && itemParent) {
        // Sorting must come before the loop, since the position in this order becomes the item's
        // index, its place in the grid and its turn to load.
        MediaFiles::SortByName(files);
        ClearItems();
        co_await Engine::NextFrame();
        MediaFiles::FrameBudget budget(fpsRate);
        for (std::size_t i = 0; i < files.size(); ++i) {
            // The parent can disappear during a pause between two items, so it is tested on each
            // pass and not just before the loop.
            if (!itemParent) break;
            Engine::SceneObject& item = Engine::Instantiate(*itemTemplate, itemParent.Get());
            // GalerieItem360 looks up its legend by this object name, so the format is part of the
            // designers' data: the fourth file, "Hall.jpg", gives "Item_3_Hall.jpg".
            item.SetName(fmt::format("Item_{}_{}", i, files[i]));
            instanciated.emplace_back(item);
            if (auto* thumbnail = item.FindInChildren<AGalerieItem>(Engine::Inactive::Include)) {
                thumbnail->Init(*this, files[i], static_cast<int>(i));
            } else {
                // The item stays in the grid without a thumbnail, and the fill goes on with the
                // next file.
                Engine::Log::Error("The item template of the gallery {} has no gallery item.", Owner().Path());
            }
            if (budget.Spend()) co_await Engine::NextFrame();
        }
    }
    currentPopulateRoutine = {};
    // This opens the way for the next gallery, which sees itself at the front on its next look.
    UnregisterPriority(*this);
    isInit = true;
}

// ----------------------------------------------------------------------------------------------------------------

void AGalerieItem::Describe(Engine::TypeBuilder<AGalerieItem>& type) {
    type.Field("image", &AGalerieItem::image)
        .Field("rawImage", &AGalerieItem::rawImage)
        .Field("fadeTime", &AGalerieItem::fadeTime)
        .Field("drawName", &AGalerieItem::drawName)
        .Field("replaceUnderscoreWithSpace", &AGalerieItem::replaceUnderscoreWithSpace)
        .Field("nameTable", &AGalerieItem::nameTable)
        .Operation("ItemClick", &AGalerieItem::ItemClick);
}

// Drops the last extension alone: "Hall.v2.jpg" gives "Hall.v2". The result serves as label, as
// term in the name table and as the base of the full item's file name.
std::string AGalerieItem::Name() const {
    return MediaFiles::NameWithoutExtension(fileName);
}

// The gallery and file must be set before StartLoad, because the routine builds its path from
// both. An inactive item is left out of the queue here; OnEnable starts its load later.
void AGalerieItem::Init(GalerieGenerator& gallery, const std::string& file, int position) {
    galleryGenerator = gallery;
    fileName = file;
    index = position;
    ShowName();
    if (IsActiveAndEnabled()) StartLoad();
}

// A term found in the table is written unchanged; underscores are replaced just in the fallback.
// With table "halls" and file "Great_Hall.jpg", the lookup is "halls/Great_Hall"; if it finds
// nothing, the label reads "Great Hall" or "Great_Hall", depending on replaceUnderscoreWithSpace.
void AGalerieItem::ShowName() {
    if (!drawName || fileName.empty()) return;
    auto* label = Owner().FindInChildren<Engine::Label>(Engine::Inactive::Include);
    if (!label) return;
    std::optional<std::string> name;
    if (!nameTable.empty()) name = Engine::Service<Engine::Localisation>().Find(nameTable + "/" + Name());
    if (!name) {
        name = Name();
        if (replaceUnderscoreWithSpace) std::ranges::replace(*name, '_', ' ');
    }
    label->SetText(*name);
}

void AGalerieItem::OnEnable() {
    if (!nameTable.empty()) {
        WhileEnabled(Engine::Service<Engine::Localisation>().onLanguageChanged.Subscribe([this] { ShowName(); }));
        // The language may have changed while the item was disabled and not listening, so the
        // label is written again. Before Init the file name is empty and ShowName returns early.
        ShowName();
    }
    // An item made under a hidden parent loads once it is shown; until then it must not hold up the queue.
    if (galleryGenerator && !loaded && !currentRefreshRoutine.IsRunning()) StartLoad();
}

// Registering comes first because RefreshRoutine waits until it finds this item at the front of
// the queue; an unregistered item would wait for ever.
void AGalerieItem::StartLoad() {
    Register();
    RestartRoutine(currentRefreshRoutine, RefreshRoutine());
}

// An unfinished load is dropped and the place given up. As loaded is still false, the next
// OnEnable starts over from the back of the queue.
void AGalerieItem::OnDisable() {
    Unregister();
    currentRefreshRoutine.Stop();
    currentRefreshRoutine = {};
}

void AGalerieItem::OnDestroy() {
    Unregister();
    // Lets go of the picture made for this item, so that the widgets do not hold on to it.
    if (image) image->sprite = {};
    if (rawImage) rawImage->texture = {};
}

void AGalerieItem::Register() {
    auto& queue = Queues().thumbnails;
    Prune(queue);
    // An item already waiting keeps its place; a second entry would make it count twice.
    if (std::ranges::find(queue, this, [](const auto& entry) { return entry.Get(); }) == queue.end()) {
        queue.emplace_back(*this);
    }
}

void AGalerieItem::Unregister() {
    std::erase_if(Queues().thumbnails, [&](const auto& entry) { return !entry || entry.Get() == this; });
}

// Skips handles that have gone empty since the last Prune, so a destroyed item at the front cannot
// stop the queue.
std::vector<AGalerieItem*> AGalerieItem::Queue() {
    std::vector<AGalerieItem*> items;
    for (const auto& entry : Queues().thumbnails) {
        if (entry) items.push_back(entry.Get());
    }
    return items;
}

// Hides the widgets, waits for the turn, fetches the small picture and shows it, then leaves the
// queue. The item holds the front place through the whole fetch, which is what keeps the loads one
// at a time.
Engine::Routine AGalerieItem::RefreshRoutine() {
    const Engine::Color clear{1, 1, 1, 0};
    // Fully transparent at once, so that no blank or old picture shows during the wait.
    if (image) image->CrossFadeColor(clear, 0);
    if (rawImage) rawImage->CrossFadeColor(clear, 0);
    while (true) {
        const std::vector<AGalerieItem*> queue = Queue();
        if (!queue.empty() && queue.front() == this) break;
        co_await Engine::NextFrame();
    }
    if (galleryGenerator) {
        // A packaged folder "/data", itemsLD "ld\halls" and file "a.jpg" give
        // "/data/ld/halls/a.jpg".
        const std::string path = MediaFiles::Join(
            MediaFiles::Join(Engine::Service<Engine::Folders>().packaged.string(), galleryGenerator->itemsLD),
            fileName);
        // Shared ownership lets the waiting condition hold the request as well as this routine.
        auto web = std::make_shared<Engine::WebRequest>(Engine::HttpGet(Engine::AsUrl(path)),
                                                        Engine::WebRequest::Expect::Picture);
        web->Send();
        co_await Engine::Until([web] { return web->IsDone(); });
        const Engine::DecodedPicture& decoded = web->Picture();
        if (web->Response().Succeeded() && decoded) {
            Engine::Asset<Engine::Texture> texture =
                Engine::MakeAsset<Engine::Texture>(Name(), [&](Engine::Texture& made) {
                    made.SetPixels(decoded.picture);
                    made.wrap = Engine::TextureWrap::Clamp;
                });
            // A picture of 1200 by 800 gives 1.5. The height counts as at least 1, so the division
            // cannot be by zero.
            const float ratio =
                static_cast<float>(texture->Width()) / static_cast<float>(std::max(1, texture->Height()));
            // The pixels have been handed to the texture, so the request can go before the waits
            // below. The reference decoded points into it and must not be read from here on.
            web.reset();
            if (image) {
                image->sprite = Engine::MakeAsset<Engine::Sprite>(Name(), [&](Engine::Sprite& sprite) {
                    sprite.texture = texture;
                    sprite.area = {0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
                    sprite.pixelsPerUnit = 100;
                });
                image->SetMaterialDirty();
                co_await Engine::NextFrame();
                // The image can be destroyed during the frame's wait, so its handle is tested
                // again before use.
                if (auto* fitter = image ? image->Owner().Get<Engine::AspectFitter>() : nullptr) {
                    fitter->aspectRatio = ratio;
                    fitter->Fit();
                }
            }
            if (rawImage) {
                rawImage->texture = texture;
                rawImage->SetMaterialDirty();
                co_await Engine::NextFrame();
                // As for the sprite, the handle is tested anew after the wait. An item with both
                // widgets set goes through both branches and shares one texture.
                if (auto* fitter = rawImage ? rawImage->Owner().Get<Engine::AspectFitter>() : nullptr) {
                    fitter->aspectRatio = ratio;
                    fitter->Fit();
                }
            }
        } else {
            // A failed picture does not end the routine: the item is still marked as loaded and
            // leaves the queue, so the others go on and this one is not tried again when next
            // enabled.
            Engine::Log::Warning("The thumbnail {} cannot be read; its item shows none.", path);
        }
    }
    const Engine::Color shown{1, 1, 1, 1};
    if (image) image->CrossFadeColor(shown, fadeTime, true);
    if (rawImage) rawImage->CrossFadeColor(shown, fadeTime, true);
    loaded = true;
    // Hands the turn to the next thumbnail. The fade just started does not hold it back.
    Unregister();
    currentRefreshRoutine = {};
}

// ----------------------------------------------------------------------------------------------------------------

void GalerieItemImage::Describe(Engine::TypeBuilder<GalerieItemImage>& type) {
    type.Base<AGalerieItem>().Field("vornGalleryBehaviour", &GalerieItemImage::vornGalleryBehaviour);
}

// The viewer is looked up just when no designer has set one, and inactive objects count too, as a
// viewer may be hidden until it is needed. The base call must stay, since it starts the loading of
// items that were made hidden.
void GalerieItemImage::OnEnable() {
    if (!vornGalleryBehaviour) {
        if (auto* found = Engine::FindInScenes<VornGalleryBehaviour>(Engine::Inactive::Include))
            vornGalleryBehaviour = *found;
    }
    AGalerieItem::OnEnable();
}

void GalerieItemImage::ItemClick() {
    if (!vornGalleryBehaviour || !galleryGenerator || galleryGenerator->itemsHD.empty()) return;
    // The index counts the small pictures in sorted order from 0, so the full pictures must come
    // in the same order for the viewer to open at the one tapped.
    vornGalleryBehaviour->SetStartGalleryIndex(index);
    vornGalleryBehaviour->ShowGalleryFromPackagedData(galleryGenerator->itemsHD);
}

void GalerieItemFilm::Describe(Engine::TypeBuilder<GalerieItemFilm>& type) {
    type.Base<AGalerieItem>().Field("player", &GalerieItemFilm::player);
}

// With itemsHD "films" and the thumbnail "Hall.jpg", the player gets "films/Hall.mp4". The two
// files must therefore share their name up to the extension.
void GalerieItemFilm::ItemClick() {
    if (!player || !galleryGenerator) return;
    player->ShowFromPackagedData(MediaFiles::Join(galleryGenerator->itemsHD, Name() + ".mp4"));
}

void GalerieItemPdf::Describe(Engine::TypeBuilder<GalerieItemPdf>& type) {
    type.Base<AGalerieItem>().Field("doc", &GalerieItemPdf::doc);
}

// Follows the same naming rule as films: "Plan.png" in a gallery with itemsHD "docs" opens
// "docs/Plan.pdf".
void GalerieItemPdf::ItemClick() {
    if (!doc || !galleryGenerator) return;
    doc->ShowDocumentFromPackagedData(MediaFiles::Join(galleryGenerator->itemsHD, Name() + ".pdf"));
}

void GalerieItem360::DisplayInfo::Describe(Engine::TypeBuilder<DisplayInfo>& type) {
    type.Field("keyName", &DisplayInfo::keyName).Field("displayName", &DisplayInfo::displayName);
}

void GalerieItem360::Describe(Engine::TypeBuilder<GalerieItem360>& type) {
    type.Base<AGalerieItem>()
        .Field("gallery360", &GalerieItem360::gallery360)
        .Field("legend360", &GalerieItem360::legend360)
        .Field("info", &GalerieItem360::info);
}

// Raises the gallery's click event first, so its listeners run before the view changes. The target
// carries no extension, such as "views/Hall" for "Hall.jpg".
void GalerieItem360::ItemClick() {
    if (!galleryGenerator) return;
    galleryGenerator->onItemClick.Raise();
    const std::string target = MediaFiles::Join(galleryGenerator->itemsHD, Name());
    if (gallery360) {
        // When the loader has a string variable, the target goes there and SetCurrent360 is not
        // called from here.
        if (gallery360->stringVariable) {
            gallery360->stringVariable->Set(target);
        } else {
            gallery360->SetCurrent360(target);
        }
    }
    // Compares the whole object name, position included, so adding a picture that sorts earlier
    // shifts the later names, and their keyName entries must follow. The first match wins.
    const auto found = std::ranges::find(info, Owner().Name(), &DisplayInfo::keyName);
    if (found != info.end()) {
        Engine::Log::Info("DisplayInfo => {}", found->displayName);
        if (legend360) legend360->Set(found->displayName);
    } else {
        Engine::Log::Info("dInfo NULL");
        // An empty legend replaces the one left by the item opened before.
        if (legend360) legend360->Set("");
    }
}

// ----------------------------------------------------------------------------------------------------------------

void Filter::FolderData::Describe(Engine::TypeBuilder<FolderData>& type) {
    type.Field("overrideFolderName", &FolderData::overrideFolderName)
        .Field("folderHD", &FolderData::folderHD)
        .Field("folderLD", &FolderData::folderLD);
}

void Filter::FilterData::Describe(Engine::TypeBuilder<FilterData>& type) {
    type.Field("name", &FilterData::name)
        .Field("folders", &FilterData::folders)
        .Field("galerieGeneratorTemplate", &FilterData::galerieGeneratorTemplate);
}

void Filter::Describe(Engine::TypeBuilder<Filter>& type) {
    type.Field("filters", &Filter::filters)
        .Field("categoryToggleModel", &Filter::categoryToggleModel)
        .Field("subCategoryToggleModel", &Filter::subCategoryToggleModel)
        .Field("toggleParent", &Filter::toggleParent)
        .Field("generatorsParent", &Filter::generatorsParent)
        .Operation("BuildCategories", &Filter::BuildCategories)
        .Operation("CleanCategories", &Filter::CleanCategories);
}

void Filter::OnCreate() {
    BuildCategories();
    // Subscribed after the toggles are built; Relabel then changes just their text, so their on
    // and off states and the galleries stay as they are.
    languageChanged = Engine::Service<Engine::Localisation>().onLanguageChanged.Subscribe([this] { Relabel(); });
}

void Filter::OnDestroy() {
    CleanCategories();
    languageChanged = {};
}

namespace {

// The override text wins when it is set. Otherwise "photos\halls\" becomes "photos/halls/", loses
// its last slash and yields "halls"; a path without any slash is used whole.
std::string FolderLabel(const Filter::FolderData& folder) {
    if (!folder.overrideFolderName.mData.empty()) return folder.overrideFolderName.mData;
    std::string path = folder.folderHD;
    std::ranges::replace(path, '\\', '/');
    while (path.ends_with('/')) path.pop_back();
    return path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
}

void Label(Engine::Toggle& toggle, const std::string& text) {
    if (auto* label = toggle.Owner().FindInChildren<Engine::Label>(Engine::Inactive::Include)) label->SetText(text);
}

}  // namespace

// Starts by removing the toggles of an earlier build, so calling it again does not double them.
void Filter::BuildCategories() {
    CleanCategories();
    for (FilterData& data : filters) CreateCategory(data);
}

void Filter::CleanCategories() {
    // The listeners go before the toggles, so that destroying a toggle cannot call back into the
    // filter.
    listeners.clear();
    for (const auto& toggle : categories) {
        if (toggle) Engine::DestroyNow(toggle->Owner());
    }
    categories.clear();
}

// Makes the category's toggle, then for each folder a gallery and a toggle. A category without
// folders, or a filter that lacks a model or the parent, gets nothing.
void Filter::CreateCategory(FilterData& data) {
    if (data.folders.empty() || !categoryToggleModel || !subCategoryToggleModel || !toggleParent) return;
    // The key is the stored text and not the shown one from ToString, so the listener still finds
    // its category after a change of language.
    const std::string key = data.name.mData;
    Engine::Toggle& category = Engine::Instantiate(*categoryToggleModel, toggleParent.Get());
    category.Owner().SetActive(true);
    data.categoryToggle = category;
    Label(category, data.name.ToString());
    listeners.push_back(category.onValueChanged.Subscribe([this, key](bool on) { ChangeCategoryState(on, key); }));
    categories.emplace_back(category);
    for (FolderData& folder : data.folders) {
        if (data.galerieGeneratorTemplate && generatorsParent) {
            Engine::SceneObject& made = Engine::Instantiate(*data.galerieGeneratorTemplate, generatorsParent.Get(),
                                                            [&](Engine::SceneObject& copy) {
                                                                // The folders are set on the copy itself, before its
                                                                // PopulateRoutine reads itemsLD; that routine waits
                                                                // at least one frame before it does.
                                                                if (auto* gallery = copy.Get<GalerieGenerator>()) {
                                                                    gallery->itemsHD = folder.folderHD;
                                                                    gallery->itemsLD = folder.folderLD;
                                                                }
                                                            });
            if (auto* gallery = made.Get<GalerieGenerator>()) folder.galerieGenerator = *gallery;
        }
        Engine::Toggle& sub = Engine::Instantiate(*subCategoryToggleModel, toggleParent.Get());
        sub.Owner().SetActive(true);
        folder.subCategoryToggle = sub;
        Label(sub, FolderLabel(folder));
        // The listener holds its own handle and no reference to the folder, so it stays valid if
        // the filters list moves in memory and does nothing once the gallery is gone.
        Engine::Handle<GalerieGenerator> gallery = folder.galerieGenerator;
        listeners.push_back(sub.onValueChanged.Subscribe([gallery](bool on) {
            if (gallery) gallery->ChangeItemsState(on);
        }));
        categories.emplace_back(sub);
    }
    // Starts the new category switched on. This comes last because it works through the toggle
    // handles stored above.
    ChangeCategoryState(true, key);
}

// Every category whose text equals the name is switched, so two with the same key change together.
void Filter::ChangeCategoryState(bool state, const std::string& name) {
    for (FilterData& data : filters) {
        if (data.name.mData != name) continue;
        // Set silently, since the toggle's own listener calls this method and would otherwise run
        // it again.
        if (data.categoryToggle) data.categoryToggle->SetIsOnSilently(state);
        for (FolderData& folder : data.folders) {
            // Set with notice, because the listener on this toggle is what shows or hides the
            // gallery's items.
            if (folder.subCategoryToggle) folder.subCategoryToggle->SetIsOn(state);
        }
    }
}

// Category texts are resolved again through ToString. Toggles that were not made, or are gone, are
// skipped.
void Filter::Relabel() {
    for (const FilterData& data : filters) {
        if (data.categoryToggle) Label(*data.categoryToggle, data.name.ToString());
        for (const FolderData& folder : data.folders) {
            if (folder.subCategoryToggle) Label(*folder.subCategoryToggle, FolderLabel(folder));
        }
    }
}

// AGalerieItem is not listed because it is abstract; its fields reach the four item kinds through
// Base in their Describe.
ENGINE_REGISTER(GalerieGenerator, GalerieItemImage, GalerieItemFilm, GalerieItemPdf, GalerieItem360, Filter);
