/*
 * Shows pictures as a strip of pages that can be swiped, stepped through or snapped to. Enabling a
 * ScrollGallery builds its entries from galleryType, makes one page per entry and places the strip
 * at the start index; disabling destroys the pages. SetCurrentIndex updates caption and buttons
 * and starts the snap, and when the strip arrives UpdateItemList tells the pages the new index.
 * Each ScrollGalleryItem then loads or drops its picture by its distance from that index, so only
 * a window of pages holds textures. Loads, captions and snaps are routines, which are stopped
 * before their pages or targets change.
 */
#include "media/gallery/scroll_gallery.h"

#include <cmath>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "app/assets/packaged_data_map.h"
#include "engine/core/assets/assets.h"
#include "engine/core/files.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/scene/world.h"
#include "engine/io/folders.h"
#include "engine/io/http_client.h"
#include "engine/platform/screen.h"
#include "engine/render/components/texture.h"
#include "engine/text/localisation.h"
#include "engine/ui/layout.h"
#include "foundation/helpers/helpers.h"
#include "foundation/localisation/languages.h"
#include "media/files/media_files.h"

namespace {

std::string PackagedFolder() {
    return Engine::Service<Engine::Folders>().packaged.string();
}

/// Reads a picture through a request, decoded on a worker; none when it cannot be read.
Engine::Task<Engine::Asset<Engine::Texture>> FetchTexture(std::string url) {
    // The routine owns its copy of the address, and the wait holds its own reference to the
    // request, so both outlast the frames in between. A failure gives an empty asset instead of an
    // exception, and LoadRoutine tests for that.
    auto web =
        std::make_shared<Engine::WebRequest>(Engine::HttpGet(Engine::AsUrl(url)), Engine::WebRequest::Expect::Picture);
    web->Send();
    co_await Engine::Until([web] { return web->IsDone(); });
    const Engine::DecodedPicture& decoded = web->Picture();
    if (!web->Response().Succeeded() || !decoded) co_return Engine::Asset<Engine::Texture>();
    co_return Engine::MakeAsset<Engine::Texture>(MediaFiles::NameWithoutExtension(url), [&](Engine::Texture& made) {
        made.SetPixels(decoded.picture);
        made.mipmaps = false;
        // Clamping keeps the colours of one edge from bleeding into the opposite one when the
        // picture is filtered.
        made.wrap = Engine::TextureWrap::Clamp;
    });
}

}  // namespace

void ScrollGallery::ScrollGalleryItemInfo::Describe(Engine::TypeBuilder<ScrollGalleryItemInfo>& type) {
    type.Field("gType", &ScrollGalleryItemInfo::gType).Field("imagePath", &ScrollGalleryItemInfo::imagePath);
}

// CurrentIndex is a property, not a field: writing it goes through SetCurrentIndex and so also
// scrolls, updates the caption and raises the event.
void ScrollGallery::Describe(Engine::TypeBuilder<ScrollGallery>& type) {
    type.Field("galleryType", &ScrollGallery::galleryType)
        .Field("basePath", &ScrollGallery::basePath)
        .Field("itemsInfoList", &ScrollGallery::itemsInfoList)
        .Field("scrollItemTemplates", &ScrollGallery::scrollItemTemplates)
        .Field("scrollTime", &ScrollGallery::scrollTime)
        .Field("useSwipe", &ScrollGallery::useSwipe)
        .Field("minSwipeDistanceInCm", &ScrollGallery::minSwipeDistanceInCm)
        .Field("minSwipeTime", &ScrollGallery::minSwipeTime)
        .Field("scrollToNearest", &ScrollGallery::scrollToNearest)
        .Field("previousButton", &ScrollGallery::previousButton)
        .Field("nextButton", &ScrollGallery::nextButton)
        .Field("imgTitle", &ScrollGallery::imgTitle)
        .Field("OnIndexChange", &ScrollGallery::OnIndexChange)
        .Field("startIndex", &ScrollGallery::startIndex)
        .Property("CurrentIndex", &ScrollGallery::CurrentIndex, &ScrollGallery::SetCurrentIndex)
        .Operation("Previous", &ScrollGallery::Previous)
        .Operation("Next", &ScrollGallery::Next)
        .Operation("SnapToNearest", &ScrollGallery::SnapToNearest)
        .Operation("SnapToChild", &ScrollGallery::SnapToChild)
        .Operation("ResetScroll", &ScrollGallery::ResetScroll)
        .Operation("SetGallerTypeToRessourceList", &ScrollGallery::SetGallerTypeToRessourceList)
        .Operation("SetGallerTypeToPackagedDataList", &ScrollGallery::SetGallerTypeToPackagedDataList)
        .Operation("SetGallerTypeToAbsoluteList", &ScrollGallery::SetGallerTypeToAbsoluteList)
        .Operation("SetGallerTypeToPackagedDataFolder", &ScrollGallery::SetGallerTypeToPackagedDataFolder)
        .Operation("SetGallerTypeToAbsoluteFolder", &ScrollGallery::SetGallerTypeToAbsoluteFolder);
}

// Without a ScrollView there is no content either, and PopulateGallery then makes no pages.
// Movement is unrestricted so that the view sets no limits of its own on the positions the snap
// writes.
void ScrollGallery::OnCreate() {
    if (auto* view = Owner().Get<Engine::ScrollView>()) {
        m_ScrollRect = *view;
        view->movementType = Engine::MovementType::Unrestricted;
        m_ContentRectTransform = view->content;
    }
    if (auto* rect = Owner().Get<Engine::UiRect>()) m_RectTransform = *rect;
}

void ScrollGallery::OnEnable() {
    // Comes first, because the clamp below needs the final number of entries. With 5 entries a
    // start index of 12 becomes 4. With none, the inner max keeps the upper bound at 0, since
    // clamp requires it not to lie below the lower one.
    InitPath();
    mCurrentIndex = std::clamp(startIndex, 0, std::max(0, static_cast<int>(itemsInfoList.size()) - 1));
    if (m_ContentRectTransform) m_ContentRectTransform->SetAnchoredPosition({0, 0});
    PopulateGallery();
    // Needs the pages just made, as SetButtons does, which counts them.
    UpdateItemList();
    SetButtons();
    UpdateImageInfo(mCurrentIndex);
    if (m_RectTransform) {
        // Recorded before subscribing, so a notice that brings the same size is ignored.
        lastSize = m_RectTransform->Size();
        WhileEnabled(m_RectTransform->onResized.Subscribe([this] { Resized(); }));
    }
}

// The routines are stopped before the pages go, since a snap reads page positions. With the list
// empty, the next enabling builds the strip from scratch.
void ScrollGallery::OnDisable() {
    StopSnap();
    currentUpdateImageInfoRoutine.Stop();
    resizeCall.Stop();
    for (const auto& item : itemsList) {
        if (item) Engine::DestroyNow(item->Owner());
    }
    itemsList.clear();
}

void ScrollGallery::Resized() {
    if (!Owner().IsActiveInHierarchy() || !m_RectTransform) return;
    const Engine::Vec2 size = m_RectTransform->Size();
    if (size == lastSize) return;
    lastSize = size;
    StopSnap();
    resizeCall.Stop();
    // The snap is delayed, and a further resize replaces the pending call, so a burst of size
    // changes ends in one snap at the last size.
    resizeCall = CallAfter(1, [this] { SnapToCurrentImmediate(); });
}

// List types keep the entries they were given and only stamp the type on them; folder types throw
// the entries away and list the folder again. PackagedDataFolder entries carry the full path,
// while PackagedDataList entries stay relative and get the packaged folder in front at loading.
void ScrollGallery::InitPath() {
    switch (galleryType) {
        case GalleryType::RessourceList:
        case GalleryType::PackagedDataList:
        case GalleryType::AbsoluteList:
            for (ScrollGalleryItemInfo& info : itemsInfoList) info.gType = galleryType;
            break;
        case GalleryType::PackagedDataFolder:
            itemsInfoList.clear();
            for (const std::string& file : MorvanePackagedDataMap::GetFiles(basePath, MediaFiles::PictureSuffixes())) {
                itemsInfoList.push_back({GalleryType::PackagedDataFolder,
                                         MediaFiles::Join(MediaFiles::Join(PackagedFolder(), basePath), file)});
            }
            break;
        case GalleryType::AbsoluteFolder:
            itemsInfoList.clear();
            for (const std::string& file : GetListFromPath(basePath)) {
                itemsInfoList.push_back({GalleryType::AbsoluteFolder, file});
            }
            break;
    }
}

// Lists the folder itself, not its subfolders, and gives an empty list when it does not exist.
// Names are sorted bare and joined to the folder afterwards.
std::vector<std::string> ScrollGallery::GetListFromPath(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        Engine::Log::Warning("The gallery folder {} does not exist; it shows no pictures.", folder);
        return {};
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_regular_file(error) && MediaFiles::IsPicture(entry.path().filename().string())) {
            names.push_back(entry.path().filename().string());
        }
    }
    // Callers pass an index into the sorted order, so the order of the listing is that one.
    MediaFiles::SortByName(names);
    for (std::string& name : names) name = (std::filesystem::path(folder) / name).string();
    return names;
}

// Makes page i for entry i, so both lists share their indexes. If the template has no
// ScrollGalleryItem, the page just made is removed and the fill stops, as the next copies would
// lack it too.
void ScrollGallery::PopulateGallery() {
    if (!scrollItemTemplates || !m_ContentRectTransform) {
        if (!itemsInfoList.empty())
            Engine::Log::Error("ScrollGallery on {} has no page template or no content.", Owner().Path());
        return;
    }
    Engine::SceneObject& content = m_ContentRectTransform->Owner();
    for (std::size_t i = 0; i < itemsInfoList.size(); ++i) {
        Engine::SceneObject& page = Engine::Instantiate(*scrollItemTemplates, &content);
        page.SetLocalScale(Engine::Vec3(1));
        page.SetLocalPosition(Engine::Vec3(0));
        auto* item = page.FindInChildren<ScrollGalleryItem>(Engine::Inactive::Include);
        if (!item) {
            Engine::Log::Error("The page template of ScrollGallery on {} has no ScrollGalleryItem.", Owner().Path());
            Engine::DestroyNow(page);
            return;
        }
        // Sets the page's index and entry only; loading waits until UpdateItemList has compared
        // that index with the current one.
        item->Init(static_cast<int>(i), itemsInfoList[i]);
        itemsList.emplace_back(*item);
    }
    content.SetLocalPosition(Engine::Vec3(0));
    // Delayed because a snap measures where the pages stand, and a layout may not have placed the
    // new ones yet.
    StartRoutine(VornTools::Helpers::InvokeWaitEndFrame([this] { SnapToCurrentImmediate(); }, 2));
}

void ScrollGallery::UpdateItemList() {
    for (const auto& item : itemsList) {
        if (item) item->OnImageIndexChange(mCurrentIndex);
    }
}

// With 5 pages, index 0 switches off the previous button and index 4 the next one, as 4 + 1 equals
// the count. An empty gallery switches off both.
void ScrollGallery::SetButtons() {
    const int count = static_cast<int>(itemsList.size());
    if (previousButton) previousButton->SetInteractable(count > 0 && mCurrentIndex != 0);
    if (nextButton) nextButton->SetInteractable(count > 0 && count != mCurrentIndex + 1);
}

// Clamps instead of refusing: with 5 pages, 7 becomes 4 and -1 becomes 0, so a step past an end
// scrolls back to the last valid page. The event is raised when the snap starts, not when it
// arrives, and also when the index is unchanged.
void ScrollGallery::SetCurrentIndex(int index) {
    const int count = static_cast<int>(itemsList.size());
    mCurrentIndex = std::clamp(index, 0, std::max(0, count - 1));
    UpdateImageInfo(mCurrentIndex);
    SetButtons();
    // SnapToChild only starts a routine; an older one still running would move the content as
    // well.
    StopSnap();
    SnapToChild(mCurrentIndex);
    OnIndexChange.Raise(mCurrentIndex);
}

// Zeroes the axis that the view does not scroll: (30, 80) becomes (30, 0) in a horizontal view.
// Without a view both axes stay.
Engine::Vec2 ScrollGallery::OnAxes(Engine::Vec2 position) const {
    if (m_ScrollRect && !m_ScrollRect->horizontal) position.x = 0;
    if (m_ScrollRect && !m_ScrollRect->vertical) position.y = 0;
    return position;
}

// Gives the content position that brings the page to the gallery's origin, by subtracting the
// page's place in gallery coordinates. With the content at x = -800 and the page at x = 800, the
// target is -1600. Callers check the index with isValidIndex first.
Engine::Vec2 ScrollGallery::SnapTarget(int index) const {
    const Engine::Vec3 world = itemsList[static_cast<std::size_t>(index)]->Owner().Position();
    const Engine::Vec3 local = glm::inverse(Owner().WorldMatrix()) * Engine::Vec4(world, 1);
    return m_ContentRectTransform->AnchoredPosition() - Engine::Vec2(local);
}

void ScrollGallery::StopSnap() {
    snapRoutine.Stop();
    snapRoutine = {};
}

void ScrollGallery::SnapToChild(int index) {
    if (!isValidIndex(index) || !m_ContentRectTransform) return;
    snapRoutine = StartRoutine(SnapToChildRoutine(index));
}

Engine::Routine ScrollGallery::SnapToChildRoutine(int index) {
    const Engine::Vec2 origin = m_ContentRectTransform->AnchoredPosition();
    // A scrollTime of 0 skips the loop, and with it the division, and the strip jumps to the
    // target. With 0.4 s, the strip is a quarter of the way after 0.1 s.
    for (float elapsed = 0; elapsed < scrollTime; elapsed += Engine::Time::Delta()) {
        // The target follows the page, which a layout may still be placing.
        m_ContentRectTransform->SetAnchoredPosition(OnAxes(glm::mix(origin, SnapTarget(index), elapsed / scrollTime)));
        // Stops the view's own motion, which would otherwise work against the position just
        // written.
        if (m_ScrollRect) m_ScrollRect->StopMovement();
        co_await Engine::NextFrame();
        // Pages may have gone during the wait, and SnapTarget would then read outside the list.
        if (!isValidIndex(index)) co_return;
    }
    // The loop ends short of the full fraction, so the exact target is written once more.
    m_ContentRectTransform->SetAnchoredPosition(OnAxes(SnapTarget(index)));
    if (m_ScrollRect) m_ScrollRect->StopMovement();
    snapRoutine = {};
    mCurrentIndex = index;
    // Pages hear of the new index only on arrival, so a long scroll does not load the pages it
    // passes.
    UpdateItemList();
}

void ScrollGallery::SnapToChildImmediate(int index) {
    if (!isValidIndex(index) || !m_ContentRectTransform) return;
    m_ContentRectTransform->SetAnchoredPosition(OnAxes(SnapTarget(index)));
    if (m_ScrollRect) m_ScrollRect->StopMovement();
    mCurrentIndex = index;
    UpdateItemList();
}

// Moves the strip only; the current index, the caption and the buttons stay.
void ScrollGallery::ResetScroll() {
    if (m_ContentRectTransform) m_ContentRectTransform->SetAnchoredPosition({0, 0});
}

// Compares squared distances from the gallery's origin, which order the same way as the distances
// and need no root: pages at x = -500 and x = 300 give 250000 and 90000, so the second wins. A tie
// keeps the lower index, and -1 means that no page is left.
int ScrollGallery::GetNearestChildIndex() const {
    int nearest = -1;
    float best = 0;
    const Engine::Mat4 toGallery = glm::inverse(Owner().WorldMatrix());
    for (std::size_t i = 0; i < itemsList.size(); ++i) {
        if (!itemsList[i]) continue;
        const Engine::Vec3 local = toGallery * Engine::Vec4(itemsList[i]->Owner().Position(), 1);
        const float distance = glm::dot(local, local);
        if (nearest < 0 || distance < best) {
            nearest = static_cast<int>(i);
            best = distance;
        }
    }
    return nearest;
}

void ScrollGallery::SnapToNearest() {
    if (itemsList.empty()) return;
    StopSnap();
    // SetCurrentIndex clamps a result of -1 to 0.
    SetCurrentIndex(GetNearestChildIndex());
}

void ScrollGallery::OnPointerDown(Engine::PointerEventData&) {
    // The finger holds the strip; a release without a drag leaves it where it is.
    StopSnap();
}

void ScrollGallery::OnBeginDrag(Engine::PointerEventData& data) {
    pointerPos = data.position;
}

// With swiping off, the strip snaps only if scrollToNearest is set. With it on, a long drag moves
// by exactly one page from the current index, however far it went, and a short one settles on the
// nearest page.
void ScrollGallery::OnEndDrag(Engine::PointerEventData& data) {
    if (!useSwipe) {
        if (scrollToNearest) SnapToNearest();
        return;
    }
    const Engine::Vec2 delta = OnAxes(data.position - pointerPos);
    const Engine::Screen* screen = Engine::FindService<Engine::Screen>();
    const float dpi = screen ? screen->Dpi() : Engine::Screen::kFallbackDpi;
    // Centimetres become inches and then pixels: 1 cm at 160 dpi is about 63 pixels. The gesture
    // thus needs the same finger travel on screens of different density.
    const float threshold = minSwipeDistanceInCm * 0.39370078f * dpi;
    if (glm::length(delta) > threshold) {
        float along = 0;
        // Horizontal wins when the view scrolls both ways.
        if (m_ScrollRect && m_ScrollRect->horizontal) {
            along = delta.x;
        } else if (m_ScrollRect && m_ScrollRect->vertical) {
            along = delta.y;
        } else {
            return;
        }
        // A drag towards positive x or y pulls the earlier page in, so the index goes down: from
        // 3, a drag to the right leads to 2.
        SetCurrentIndex(mCurrentIndex - (along >= 0 ? 1 : -1));
    } else {
        SnapToNearest();
    }
}

// Picks the caption from the side file's text, with the picture's file name as the fallback. Plain
// text is used whole. In JSON, "title" may be a string or an object of texts by language: {"en":
// "Harbour", "fr": "Port"} gives "Port" when the current language is French. Broken JSON, a
// missing title or a language without a text leads to the file name.
std::string ScrollGallery::CaptionFrom(std::string_view imagePath, std::string_view sideCarText, bool json) {
    const std::string fallback = MediaFiles::NameWithoutExtension(imagePath);
    // Also true for empty text, which is how a missing or unreadable side file arrives. The
    // unsigned parameter matters, since isspace is undefined for negative values.
    if (std::ranges::all_of(sideCarText, [](unsigned char c) { return std::isspace(c); })) return fallback;
    if (!json) return std::string(sideCarText);
    Engine::Json parsed;
    try {
        parsed = Engine::ParseJson(sideCarText, imagePath);
    } catch (const std::exception& failure) {
        Engine::Log::Warning("The caption of {} cannot be read: {}", imagePath, failure.what());
        return fallback;
    }
    if (!parsed.is_object() || !parsed.contains("title")) return fallback;
    const Engine::Json& title = parsed["title"];
    if (title.is_string()) return title.get<std::string>();
    if (!title.is_object()) return fallback;
    std::string caption = fallback;
    const std::string& current = Engine::Service<Engine::Localisation>().CurrentLanguage();
    for (const auto& [language, text] : title.items()) {
        if (text.is_string() && Morvane::Loc::LocalizationHelper::AreTheSameLanguageCode(language, current)) {
            caption = text.get<std::string>();
        }
    }
    return caption;
}

void ScrollGallery::UpdateImageInfo(int index) {
    if (!imgTitle) return;
    if (index < 0 || index >= static_cast<int>(itemsInfoList.size())) {
        imgTitle->SetText("");
        return;
    }
    if (galleryType == GalleryType::RessourceList) {
        imgTitle->SetText(MediaFiles::NameWithoutExtension(itemsInfoList[static_cast<std::size_t>(index)].imagePath));
        return;
    }
    // An earlier caption still being read has to stop, or it could arrive late and replace the
    // newer one.
    currentUpdateImageInfoRoutine.Stop();
    currentUpdateImageInfoRoutine = StartRoutine(UpdateImageInfoRoutine(index));
}

Engine::Routine ScrollGallery::UpdateImageInfoRoutine(int index) {
    // A copy, because the entries may be rebuilt while the routine waits.
    const ScrollGalleryItemInfo info = itemsInfoList[static_cast<std::size_t>(index)];
    const bool packaged = info.gType == GalleryType::PackagedDataList || info.gType == GalleryType::PackagedDataFolder;
    const std::string prefix = info.gType == GalleryType::PackagedDataList ? PackagedFolder() : std::string();
    std::filesystem::path jsonPath = info.imagePath, textPath = info.imagePath;
    jsonPath.replace_extension(".json");
    textPath.replace_extension(".txt");

    std::optional<std::string> sideCar;
    bool json = false;
    // The JSON file is tried first, so it wins when both exist: for "a.jpg", "a.json" comes before
    // "a.txt".
    for (const auto& [candidate, isJson] : {std::pair{jsonPath.string(), true}, std::pair{textPath.string(), false}}) {
        bool exists = false;
        // Packaged files are looked up in the map, which takes paths relative to the packaged
        // folder. Full paths therefore lose that root: "/app/Data/trips/a.json" becomes
        // "trips/a.json" if the root is "/app/Data".
        if (packaged) {
            std::string relative = candidate;
            const std::string root = MediaFiles::Join(PackagedFolder(), "");
            if (relative.starts_with(root + "/")) relative.erase(0, root.size() + 1);
            exists = MorvanePackagedDataMap::FileExits(relative);
        } else {
            std::error_code error;
            // The disk cannot answer for a web address, so pictures given by one are captioned
            // with their file name.
            exists = candidate.find("://") == std::string::npos && std::filesystem::is_regular_file(candidate, error);
        }
        if (exists) {
            sideCar = candidate;
            json = isJson;
            break;
        }
    }
    std::string text;
    if (sideCar) {
        const std::string url = MediaFiles::Join(prefix, *sideCar);
        Engine::WebRequest web(Engine::HttpGet(Engine::AsUrl(url)));
        web.Send();
        while (!web.IsDone()) co_await Engine::NextFrame();
        // A failed read leaves the text empty, and CaptionFrom then uses the file name.
        if (web.Succeeded()) text = web.Text();
    }
    if (imgTitle) imgTitle->SetText(CaptionFrom(info.imagePath, text, json));
    currentUpdateImageInfoRoutine = {};
}

// ----------------------------------------------------------------------------------------------------------------

void ScrollGalleryItem::Describe(Engine::TypeBuilder<ScrollGalleryItem>& type) {
    type.Field("rImage", &ScrollGalleryItem::rImage)
        .Field("defaultNode", &ScrollGalleryItem::defaultNode)
        .Field("loadingNode", &ScrollGalleryItem::loadingNode)
        .Field("errorNode", &ScrollGalleryItem::errorNode)
        .Field("extraRawImage", &ScrollGalleryItem::extraRawImage)
        .Property("Visible", &ScrollGalleryItem::Visible, &ScrollGalleryItem::SetVisible);
}

void ScrollGalleryItem::Init(int index, const ScrollGallery::ScrollGalleryItemInfo& entry) {
    idx = index;
    imgInfo = entry;
}

void ScrollGalleryItem::OnImageIndexChange(int currentIndex) {
    // Keeps the current page and CACHE_WINDOWS neighbours on each side: with a value of 1 and
    // current index 3, pages 2, 3 and 4 are visible.
    SetVisible(std::abs(currentIndex - idx) < CACHE_WINDOWS + 1);
}

// Acts on changes only, so repeated index notices neither reload a picture nor release it twice.
void ScrollGalleryItem::SetVisible(bool visible) {
    if (visible == isVisible) return;
    isVisible = visible;
    if (visible) {
        LoadImage();
    } else {
        UnloadImage();
    }
}

namespace {

void Show(const Engine::Handle<Engine::SceneObject>& node, bool shown) {
    if (node) node->SetActive(shown);
}

}  // namespace

// The nodes are switched even when the page is not active yet, so it shows its loading state as
// soon as it appears.
void ScrollGalleryItem::LoadImage() {
    if (routineFunction.IsRunning()) return;
    if (rImage) rImage->Owner().SetActive(false);
    Show(defaultNode, false);
    Show(loadingNode, true);
    Show(errorNode, false);
    // A page made inside the gallery's own enabling comes to life a moment later; it loads then.
    if (IsActiveAndEnabled()) routineFunction = StartRoutine(LoadRoutine());
}

void ScrollGalleryItem::OnEnable() {
    // Picks up a load that LoadImage could not start. A page whose load failed has no texture
    // either, so enabling it again makes another attempt.
    if (isVisible && !routineFunction.IsRunning() && !(rImage && rImage->texture)) LoadImage();
}

Engine::Routine ScrollGalleryItem::LoadRoutine() {
    Engine::Asset<Engine::Texture> texture;
    if (imgInfo.gType == ScrollGallery::GalleryType::RessourceList) {
        // The asset loader reports failure by throwing. It is caught here so that the routine
        // still reaches ShowTexture and the error node appears.
        try {
            texture = co_await Engine::LoadAssetAsync<Engine::Texture>(imgInfo.imagePath);
        } catch (const std::exception& failure) {
            Engine::Log::Warning("The gallery picture {} cannot be loaded: {}", imgInfo.imagePath, failure.what());
        }
    } else {
        const std::string prefix =
            imgInfo.gType == ScrollGallery::GalleryType::PackagedDataList ? PackagedFolder() : std::string();
        texture = co_await FetchTexture(MediaFiles::Join(prefix, imgInfo.imagePath));
        if (!texture) Engine::Log::Warning("The gallery picture {} cannot be read.", imgInfo.imagePath);
    }
    ShowTexture(texture);
    // Cleared at the end, so that LoadImage and OnEnable no longer see a load in progress.
    routineFunction = {};
}

// Objects are switched on after their texture is set, so the previous picture does not appear. An
// empty texture hides the picture and its mirrors and shows the error node.
void ScrollGalleryItem::ShowTexture(Engine::Asset<Engine::Texture> texture) {
    if (texture) {
        if (rImage) rImage->ShowTexture(texture);
        for (const auto& extra : extraRawImage) {
            if (!extra) continue;
            extra->ShowTexture(texture);
            extra->Owner().SetActive(true);
        }
        if (rImage) rImage->Owner().SetActive(true);
    } else {
        if (rImage) rImage->Owner().SetActive(false);
        for (const auto& extra : extraRawImage) {
            if (extra) extra->Owner().SetActive(false);
        }
    }
    Show(defaultNode, false);
    Show(loadingNode, false);
    Show(errorNode, !texture);
}

void ScrollGalleryItem::UnloadImage() {
    // A load still running would otherwise finish later and put its picture on a page that has
    // left the window.
    routineFunction.Stop();
    routineFunction = {};
    if (rImage) {
        rImage->texture = {};
        rImage->SetMaterialDirty();
        rImage->Owner().SetActive(false);
    }
    // The mirrors hold the same picture: left alone they would keep every visited page decoded.
    for (const auto& extra : extraRawImage) {
        if (!extra) continue;
        extra->texture = {};
        extra->SetMaterialDirty();
        extra->Owner().SetActive(false);
    }
    Show(defaultNode, true);
    Show(loadingNode, false);
    Show(errorNode, false);
    // Asked for last, once the page has let go of its references; a texture still in use would not
    // count as unused.
    Engine::World::Get().ReleaseUnusedAssetsSoon();
}

void ScrollGalleryItem::OnDestroy() {
    // A page that is not visible has already been unloaded or was never loaded, so there is
    // nothing to let go of.
    if (isVisible) UnloadImage();
}

ENGINE_REGISTER(ScrollGallery, ScrollGalleryItem);
