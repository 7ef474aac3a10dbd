/*
 * Fills three kinds of preview list from assets set in the scene and answers taps on their items.
 * Enabling a generator starts Populate, which calls Prepare, then makes one object per entry over
 * several frames and passes it to SetUp, where the item component inside receives its asset, its
 * index and its target. A tap then leads from the item to a picture gallery, a film player or a
 * 360° loader. Prepare has to run first, because the sorted copies and the legend map that later
 * steps read are built there.
 */
#include "media/gallery/gallery_lists.h"

#include "engine/core/log.h"
#include "engine/io/http_client.h"
#include "engine/text/culture.h"
#include "engine/ui/layout.h"
#include "media/files/media_files.h"
#include "media/gallery/gallery_plugins.h"
#include "media/panorama/panorama_viewer.h"
#include "media/video/video_player.h"

namespace {

// Drops empty entries before sorting, since the comparison dereferences both assets. Indexes given
// out later count real previews only: {b, none, a} becomes {a, b}, with a at 0 and b at 1. The
// sort is stable, so names that compare equal keep the order of the designer's list.
template <class A>
std::vector<A> SortedByName(std::vector<A> assets) {
    std::erase_if(assets, [](const A& asset) { return !asset; });
    std::ranges::stable_sort(assets, [culture = Engine::Culture::Current()](const A& a, const A& b) {
        return culture.Compare(MediaFiles::AssetName(a->Name()), MediaFiles::AssetName(b->Name())) < 0;
    });
    return assets;
}

// Without an AspectFitter on the graphic's object nothing changes. Fit() takes no argument, so the
// ratio has to be stored before the call.
void Fit(Engine::Graphic& graphic, float ratio) {
    if (auto* fitter = graphic.Owner().Get<Engine::AspectFitter>()) {
        fitter->aspectRatio = ratio;
        fitter->Fit();
    }
}

// Width over height: 1600 by 900 gives about 1.78. A missing texture or a zero height gives 1, a
// square, which also avoids dividing by zero.
float RatioOf(const Engine::Texture* texture) {
    return texture && texture->Height() > 0
               ? static_cast<float>(texture->Width()) / static_cast<float>(texture->Height())
               : 1;
}

}  // namespace

void AGalerieListGenerator::Describe(Engine::TypeBuilder<AGalerieListGenerator>& type) {
    type.Field("model", &AGalerieListGenerator::model)
        .Field("parentNode", &AGalerieListGenerator::parentNode)
        .Field("fpsRate", &AGalerieListGenerator::fpsRate);
}

// isInit turns true only at the end of Populate, so a call during a fill starts it again, while a
// call after it returns at once.
void AGalerieListGenerator::Init() {
    if (isInit) return;
    RestartRoutine(filling, Populate());
}

Engine::Routine AGalerieListGenerator::Populate() {
    Prepare();
    // Items left by an interrupted fill go first; otherwise they would stand beside the new ones.
    for (const auto& item : instanciated) {
        if (item) Engine::Destroy(*item);
    }
    instanciated.clear();
    co_await Engine::NextFrame();
    MediaFiles::FrameBudget budget(fpsRate);
    // The conditions are tested again for each item, because the model or the parent may go away
    // during a wait between frames.
    for (std::size_t i = 0; i < Count() && model && parentNode; ++i) {
        Engine::SceneObject& item = Engine::Instantiate(*model, parentNode.Get());
        item.SetName(fmt::format("Item {}", i));
        SetUp(item, i);
        instanciated.emplace_back(item);
        if (budget.Spend()) co_await Engine::NextFrame();
    }
    isInit = true;
}

void GalerieListGenerator::Describe(Engine::TypeBuilder<GalerieListGenerator>& type) {
    type.Base<AGalerieListGenerator>()
        .Field("galleryPath", &GalerieListGenerator::galleryPath)
        .Field("gallery", &GalerieListGenerator::gallery)
        .Field("sprites", &GalerieListGenerator::sprites);
}

void GalerieListGenerator::Prepare() {
    sorted = SortedByName(sprites);
}

void GalerieListGenerator::SetUp(Engine::SceneObject& item, std::size_t i) {
    if (auto* entry = item.FindInChildren<GalerieListItem>(Engine::Inactive::Include)) {
        // The index passed on is the position in the sorted list, and a tap opens the gallery at
        // that position. Previews and full pictures therefore have to sort to the same places.
        entry->Init(sorted[i], static_cast<int>(i), galleryPath, gallery.Get());
    }
}

void GalerieVideoListGenerator::Describe(Engine::TypeBuilder<GalerieVideoListGenerator>& type) {
    type.Base<AGalerieListGenerator>()
        .Field("galleryPath", &GalerieVideoListGenerator::galleryPath)
        .Field("player", &GalerieVideoListGenerator::player)
        .Field("sprites", &GalerieVideoListGenerator::sprites);
}

void GalerieVideoListGenerator::Prepare() {
    sorted = SortedByName(sprites);
}

void GalerieVideoListGenerator::SetUp(Engine::SceneObject& item, std::size_t i) {
    if (auto* entry = item.FindInChildren<GalerieVideoListItem>(Engine::Inactive::Include)) {
        // The player may be null; Init then keeps an empty handle and taps do nothing.
        entry->Init(sorted[i], static_cast<int>(i), galleryPath, player.Get());
    }
}

void Galerie360ListGenerator::DisplayInfo::Describe(Engine::TypeBuilder<DisplayInfo>& type) {
    type.Field("keyName", &DisplayInfo::keyName).Field("displayName", &DisplayInfo::displayName);
}

void Galerie360ListGenerator::Describe(Engine::TypeBuilder<Galerie360ListGenerator>& type) {
    type.Base<AGalerieListGenerator>()
        .Field("gallery360Path", &Galerie360ListGenerator::gallery360Path)
        .Field("onItemClick", &Galerie360ListGenerator::onItemClick)
        .Field("gallery360", &Galerie360ListGenerator::gallery360)
        .Field("gallery360Text", &Galerie360ListGenerator::gallery360Text)
        .Field("textures", &Galerie360ListGenerator::textures)
        .Field("info", &Galerie360ListGenerator::info)
        .Operation("BuildDisplayName", &Galerie360ListGenerator::BuildDisplayName);
}

// Matches each texture to its legend once, so that GetDisplay needs no name comparison. Textures
// without a record in info are left out of the map.
void Galerie360ListGenerator::Prepare() {
    infoMap.clear();
    for (const auto& texture : textures) {
        if (!texture || infoMap.contains(texture.Get())) continue;  // listed twice: the first legend holds
        const auto found = std::ranges::find(info, MediaFiles::AssetName(texture->Name()), &DisplayInfo::keyName);
        if (found != info.end()) infoMap.emplace(texture.Get(), *found);
    }
}

void Galerie360ListGenerator::SetUp(Engine::SceneObject& item, std::size_t i) {
    if (auto* entry = item.FindInChildren<Galerie360ListItem>(Engine::Inactive::Include)) {
        // The textures are used as listed, unsorted and with empty entries kept, so an empty entry
        // still gets an item, without a picture.
        entry->Init(textures[i], static_cast<int>(i), *this);
    }
}

// Looks the texture up by its address, not its name, so another texture of the same name is not
// found unless it is listed too.
std::string Galerie360ListGenerator::GetDisplay(const Engine::Texture& texture) const {
    const auto found = infoMap.find(&texture);
    return found == infoMap.end() ? std::string() : found->second.displayName;
}

void Galerie360ListGenerator::Show360Text(const Engine::Texture& texture) {
    if (!gallery360Text) return;
    const std::string legend = GetDisplay(texture);
    if (!legend.empty()) gallery360Text->SetText(legend);
    // An empty legend hides the label and leaves its old text in place, unseen.
    gallery360Text->Owner().SetActive(!legend.empty());
}

// Rewrites info only; GetDisplay goes on reading infoMap, which changes at the next Prepare.
void Galerie360ListGenerator::BuildDisplayName() {
    info.clear();
    for (const auto& texture : textures) {
        if (!texture) continue;
        std::string name = MediaFiles::AssetName(texture->Name());
        // Runs before the underscores are replaced, since "Pano_" contains one. If AssetName gives
        // "Pano_Old_Town", the key stays so and the legend becomes "Old Town". Each search starts
        // from the beginning, which also catches a "Pano_" formed by joining the two sides of an
        // erased one.
        for (auto at = name.find("Pano_"); at != std::string::npos; at = name.find("Pano_")) name.erase(at, 5);
        std::ranges::replace(name, '_', ' ');
        info.push_back({MediaFiles::AssetName(texture->Name()), name});
    }
}

// ----------------------------------------------------------------------------------------------------------------

void GalerieListItem::Describe(Engine::TypeBuilder<GalerieListItem>& type) {
    type.Field("image", &GalerieListItem::image);
}

// An item that is not active yet only stores its data; OnEnable starts the refresh later.
void GalerieListItem::Init(Engine::Asset<Engine::Sprite> sprite, int id, const std::string& galleryPath,
                           VornGalleryBehaviour* gallery) {
    mSprite = std::move(sprite);
    mFileName.clear();
    mId = id;
    mGalleryPath = galleryPath;
    mGallery = gallery ? Engine::Handle<VornGalleryBehaviour>(*gallery) : Engine::Handle<VornGalleryBehaviour>();
    if (IsActiveAndEnabled()) RestartRoutine(refreshing, RefreshRoutine());
}

void GalerieListItem::Init(const std::string& fileName, int id, const std::string& galleryPath,
                           VornGalleryBehaviour* gallery) {
    // The other Init clears mFileName and may start a refresh with no picture, so the name is set
    // after it and the refresh is restarted.
    Init(Engine::Asset<Engine::Sprite>(), id, galleryPath, gallery);
    mFileName = fileName;
    if (IsActiveAndEnabled()) RestartRoutine(refreshing, RefreshRoutine());
}

void GalerieListItem::OnEnable() {
    if (mSprite || !mFileName.empty()) RestartRoutine(refreshing, RefreshRoutine());
}

void GalerieListItem::OnDisable() {
    refreshing.Stop();
    if (ownsSprite) {
        // Made from a file, the picture is decoded again at the next enabling.
        mSprite = {};
        if (image) image->sprite = {};
        ownsSprite = false;
    }
}

Engine::Routine GalerieListItem::RefreshRoutine() {
    // A sprite at hand wins over the file name; decoding happens only while mSprite is empty.
    if (mSprite || mFileName.empty()) {
        if (image) image->sprite = mSprite;
    } else {
        auto web = std::make_shared<Engine::WebRequest>(Engine::HttpGet(Engine::AsUrl(mFileName)),
                                                        Engine::WebRequest::Expect::Picture);
        web->Send();
        // The condition holds its own reference to the request, so the request lives as long as
        // the wait does.
        co_await Engine::Until([web] { return web->IsDone(); });
        const Engine::DecodedPicture& decoded = web->Picture();
        if (web->Response().Succeeded() && decoded) {
            auto texture =
                Engine::MakeAsset<Engine::Texture>(MediaFiles::NameWithoutExtension(mFileName),
                                                   [&](Engine::Texture& made) { made.SetPixels(decoded.picture); });
            mSprite = Engine::MakeAsset<Engine::Sprite>(texture->Name(), [&](Engine::Sprite& sprite) {
                sprite.texture = texture;
                sprite.area = {0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
                sprite.pixelsPerUnit = 100;
            });
            ownsSprite = true;
        } else {
            Engine::Log::Warning("The list picture {} cannot be read.", mFileName);
        }
        // After a failed read mSprite is still empty, so this clears the image and the fit below
        // is skipped.
        if (image) image->sprite = mSprite;
    }
    if (image) image->SetMaterialDirty();
    co_await Engine::NextFrame();
    // The image is tested again because it may have been destroyed during the wait.
    if (image && image->sprite) Fit(*image, RatioOf(image->sprite->texture.Get()));
}

void GalerieListItem::OnPointerClick(Engine::PointerEventData&) {
    if (!mGallery || mGalleryPath.empty()) return;
    // The index has to be set before the show, which uses it up.
    mGallery->SetStartGalleryIndex(mId);
    mGallery->ShowGalleryFromPackagedData(mGalleryPath);
}

void GalerieVideoListItem::Describe(Engine::TypeBuilder<GalerieVideoListItem>& type) {
    type.Field("image", &GalerieVideoListItem::image);
}

void GalerieVideoListItem::Init(Engine::Asset<Engine::Sprite> sprite, int id, const std::string& galleryPath,
                                Morvane::Video::MorvaneVideoPlayer* player) {
    mId = id;
    mGalleryPath = galleryPath;
    mPlayer = player ? Engine::Handle<Morvane::Video::MorvaneVideoPlayer>(*player)
                     : Engine::Handle<Morvane::Video::MorvaneVideoPlayer>();
    Refresh(std::move(sprite));
}

// Unlike GalerieListItem, this sets and fits the picture at once, with no routine, so it also
// works on an inactive item.
void GalerieVideoListItem::Refresh(Engine::Asset<Engine::Sprite> sprite) {
    if (!image) return;
    image->sprite = sprite;
    image->SetMaterialDirty();
    if (sprite) Fit(*image, RatioOf(sprite->texture.Get()));
}

void GalerieVideoListItem::OnPointerClick(Engine::PointerEventData&) {
    if (!mPlayer || mGalleryPath.empty() || !image || !image->sprite) return;
    // The film is found by the sprite's name, not by mId: with the folder "films" and the name
    // "harbour" it is "films/harbour.mp4".
    mPlayer->ShowFromPackagedData(mGalleryPath + "/" + MediaFiles::AssetName(image->sprite->Name()) + ".mp4");
}

void Galerie360ListItem::Describe(Engine::TypeBuilder<Galerie360ListItem>& type) {
    type.Field("image", &Galerie360ListItem::image).Field("title", &Galerie360ListItem::title);
}

void Galerie360ListItem::Init(Engine::Asset<Engine::Texture> texture, int id, Galerie360ListGenerator& owner) {
    mId = id;
    // The name is read before the texture is moved away, and the generator is set before Refresh,
    // which asks it for the legend.
    m360Name = texture ? MediaFiles::AssetName(texture->Name()) : std::string();
    generator = owner;
    Refresh(std::move(texture));
}

void Galerie360ListItem::Refresh(Engine::Asset<Engine::Texture> texture) {
    if (image) {
        image->texture = texture;
        image->SetMaterialDirty();
    }
    if (title && generator && texture) {
        const std::string legend = generator->GetDisplay(*texture);
        if (!legend.empty()) title->SetText(legend);
        title->Owner().SetActive(!legend.empty());
    }
}

// Listeners hear of the tap before the view is changed. The legend comes last and needs the
// preview's texture, the key of the generator's map.
void Galerie360ListItem::OnPointerClick(Engine::PointerEventData&) {
    if (!generator || !generator->gallery360 || generator->gallery360Path.empty()) return;
    generator->onItemClick.Raise();
    generator->gallery360->SetCurrent360(MediaFiles::Join(generator->gallery360Path, m360Name));
    if (image && image->texture) generator->Show360Text(*image->texture);
}

ENGINE_REGISTER(GalerieListGenerator, GalerieVideoListGenerator, Galerie360ListGenerator, GalerieListItem,
                GalerieVideoListItem, Galerie360ListItem);
