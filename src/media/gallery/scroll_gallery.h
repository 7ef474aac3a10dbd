#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"

class ScrollGalleryItem;

/// The full-screen picture viewer: a strip of pages in a scroll view, one picture each, that the user swipes
/// through one at a time, with previous and next buttons and a caption. It sits on the scroll view's object.
/// Enabling builds the pages from scratch from its source; disabling destroys them. Only the current page and its
/// two neighbours hold a decoded picture.
class ScrollGallery : public Engine::Behaviour,
                      public Engine::PointerDownHandler,
                      public Engine::BeginDragHandler,
                      public Engine::EndDragHandler {
public:
    /// Where the pictures come from.
    enum class GalleryType { RessourceList, PackagedDataList, AbsoluteList, PackagedDataFolder, AbsoluteFolder };

    /// One picture: a content path (resource list), a path below the packaged data folder (packaged list), or a
    /// full path or address.
    struct ScrollGalleryItemInfo {
        static void Describe(Engine::TypeBuilder<ScrollGalleryItemInfo>& type);
        GalleryType gType = GalleryType::RessourceList;
        std::string imagePath;
    };

    static void Describe(Engine::TypeBuilder<ScrollGallery>& type);

    std::vector<Engine::Handle<ScrollGalleryItem>> itemsList;
    GalleryType galleryType = GalleryType::PackagedDataFolder;
    std::string basePath;  ///< The folder, for the folder kinds.
    std::vector<ScrollGalleryItemInfo> itemsInfoList;
    Engine::Asset<Engine::Template> scrollItemTemplates;  ///< One page, with a ScrollGalleryItem on its root.
    float scrollTime = 0.25f;                             ///< Seconds of an animated snap.
    bool useSwipe = true;
    float minSwipeDistanceInCm = 2;
    float minSwipeTime = 0.5f;  ///< Kept for designers; the swipe is decided by its distance alone.
    bool scrollToNearest = true;
    Engine::Handle<Engine::Button> previousButton;  ///< Optional.
    Engine::Handle<Engine::Button> nextButton;      ///< Optional.
    Engine::Handle<Engine::Label> imgTitle;         ///< Optional: the caption.
    Engine::DesignerEvent<int> OnIndexChange;
    int startIndex = 0;  ///< Shown first when enabled; clamped to the pages.

    int CurrentIndex() const { return mCurrentIndex; }
    void SetCurrentIndex(int index);
    void Previous() { SetCurrentIndex(mCurrentIndex - 1); }
    void Next() { SetCurrentIndex(mCurrentIndex + 1); }

    void SetGallerTypeToRessourceList() { galleryType = GalleryType::RessourceList; }
    void SetGallerTypeToPackagedDataList() { galleryType = GalleryType::PackagedDataList; }
    void SetGallerTypeToAbsoluteList() { galleryType = GalleryType::AbsoluteList; }
    void SetGallerTypeToPackagedDataFolder() { galleryType = GalleryType::PackagedDataFolder; }
    void SetGallerTypeToAbsoluteFolder() { galleryType = GalleryType::AbsoluteFolder; }

    void SnapToNearest();
    void SnapToChild(int index);
    void SnapToChildImmediate(int index);
    void SnapToCurrentImmediate() { SnapToChildImmediate(mCurrentIndex); }
    void ResetScroll();
    /// -1 without pages.
    int GetNearestChildIndex() const;
    bool isValidIndex(int index) const { return index >= 0 && index < static_cast<int>(itemsList.size()); }

    void InitPath();
    void PopulateGallery();
    void UpdateItemList();
    void UpdateImageInfo(int index);
    /// The pictures directly in a folder, sorted by name; a missing folder is logged and counts as empty.
    static std::vector<std::string> GetListFromPath(const std::string& folder);
    /// The caption of a picture from the text of its side-car: its "title", in the current language when it is
    /// given per language; the file name without extension when there is none.
    static std::string CaptionFrom(std::string_view imagePath, std::string_view sideCarText, bool json);

    void OnPointerDown(Engine::PointerEventData& data) override;
    void OnBeginDrag(Engine::PointerEventData& data) override;
    void OnEndDrag(Engine::PointerEventData& data) override;

private:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void SetButtons();
    Engine::Vec2 SnapTarget(int index) const;
    Engine::Vec2 OnAxes(Engine::Vec2 position) const;
    void StopSnap();
    Engine::Routine SnapToChildRoutine(int index);
    Engine::Routine UpdateImageInfoRoutine(int index);
    void Resized();

    Engine::Handle<Engine::ScrollView> m_ScrollRect;
    Engine::Handle<Engine::UiRect> m_RectTransform;
    Engine::Handle<Engine::UiRect> m_ContentRectTransform;
    Engine::RoutineHandle snapRoutine;
    Engine::RoutineHandle currentUpdateImageInfoRoutine;
    Engine::RoutineHandle resizeCall;
    Engine::Subscription resized;
    Engine::Vec2 lastSize{0};
    Engine::Vec2 pointerPos{0};
    int mCurrentIndex = 0;
};

/// One page of a ScrollGallery: loads its picture while it is near the current page and lets it go when it is not.
class ScrollGalleryItem : public Engine::Behaviour {
public:
    static constexpr int CACHE_WINDOWS = 1;

    static void Describe(Engine::TypeBuilder<ScrollGalleryItem>& type);

    Engine::Handle<Engine::RawImage> rImage;
    Engine::Handle<Engine::SceneObject> defaultNode;  ///< Optional placeholder.
    Engine::Handle<Engine::SceneObject> loadingNode;  ///< Optional.
    Engine::Handle<Engine::SceneObject> errorNode;    ///< Optional.
    std::vector<Engine::Handle<Engine::RawImage>> extraRawImage;  ///< Mirror the picture, such as a blurred backdrop.

    int idx = 0;
    ScrollGallery::ScrollGalleryItemInfo imgInfo;

    void Init(int index, const ScrollGallery::ScrollGalleryItemInfo& entry);
    void OnImageIndexChange(int currentIndex);
    bool Visible() const { return isVisible; }
    void SetVisible(bool visible);
    void LoadImage();
    void UnloadImage();
    bool IsLoading() const { return routineFunction.IsRunning(); }

private:
    void OnEnable() override;
    void OnDestroy() override;
    Engine::Routine LoadRoutine();
    void ShowTexture(Engine::Asset<Engine::Texture> texture);

    Engine::RoutineHandle routineFunction;
    bool isVisible = false;
};
