/*
 * Shows folders of pictures through whichever gallery plugin suits the platform. RegisterStandard
 * offers the plugins when the run starts, and VornGalleryBehaviour takes the current one and
 * forwards to it. A start index is kept in a static of the plugin's class until the next show
 * reads it, and the show then puts it back to 0, so it has to be set anew before each show. The
 * desktop and browser plugins fill in a ScrollGallery and switch it on, or open the folder as a
 * link when they have none.
 */
#include "media/gallery/gallery_plugins.h"

#include <filesystem>

#include "app/assets/packaged_data_map.h"
#include "engine/io/device.h"
#include "engine/core/log.h"
#include "engine/io/folders.h"
#include "engine/text/url.h"
#include "media/android/android_bridges.h"
#include "media/documents/document_plugins.h"
#include "media/files/media_files.h"

namespace VornPlugins {

// Even setting the index throws, so a missing plugin is noticed before a show is asked for.
void VornGalleryPluginNotImplement::StartGalleryAtIndex(int) {
    throw NotImplementedError("StartGalleryAtIndex");
}
void VornGalleryPluginNotImplement::ShowGallery(const std::string&) {
    throw NotImplementedError("ShowGallery");
}
void VornGalleryPluginNotImplement::ShowGridGallery(const std::string&) {
    throw NotImplementedError("ShowGridGallery");
}

namespace {

/// Sets the class's start index back to 0 when a show ends, whatever it did.
struct ResetAfterShow {
    // A reference to the static itself, so the destructor clears the shared value on early returns
    // and exceptions too.
    int& index;
    ~ResetAfterShow() { index = 0; }
};

// ScrollGallery reads its start index, path and type while being enabled, so callers have to set
// them before this.
void Open(ScrollGallery& viewer) {
    viewer.SetEnabled(true);
    viewer.Owner().SetActive(true);
}

}  // namespace

void VornGalleryAndroid::ShowGallery(const std::string& filePath) {
    ResetAfterShow reset{startGalleryIndex};
    VornAndroidGalleryPlugin::Instance().ShowGalleryFullImage(filePath, startGalleryIndex);
}

void VornGalleryAndroid::ShowGridGallery(const std::string& filePath) {
    // The grid takes no index, yet a pending one is dropped here; otherwise it would move the
    // start of a later full-picture show.
    ResetAfterShow reset{startGalleryIndex};
    VornAndroidGalleryPlugin::Instance().ShowGalleryGrid(filePath);
}

void VornGalleryStandalone::ShowGallery(const std::string& filePath) {
    ResetAfterShow reset{startGalleryIndex};
    if (!standaloneGallery) {
        // The system's viewer takes the folder by its address, not by a bare path.
        const bool isAddress = filePath.find("://") != std::string::npos;
        // A path that already contains "://" goes out unchanged. Another is made absolute against
        // the current directory first, because a file address needs a full path. The start index
        // has no effect on this way out.
        MorvanePlugins::MorvaneWebLinkPlugin::Implementation().Open(
            isAddress ? filePath : Engine::FileUrl(std::filesystem::absolute(filePath).string()));
        return;
    }
    ScrollGallery& viewer = *standaloneGallery;
    viewer.startIndex = startGalleryIndex;
    viewer.basePath = filePath;
    viewer.galleryType = ScrollGallery::GalleryType::AbsoluteFolder;
    Open(viewer);
}

// Both kinds of show open the same viewer; the grid one keeps the list that the viewer already
// holds.
void VornGalleryWebGL::Show(const std::string& filePath, bool rebuildList) {
    ResetAfterShow reset{startGalleryIndex};
    if (!standaloneGallery) {
        MorvanePlugins::MorvaneWebLinkPlugin::Implementation().Open(filePath);
        return;
    }
    ScrollGallery& viewer = *standaloneGallery;
    viewer.startIndex = startGalleryIndex;
    viewer.basePath = filePath;
    viewer.galleryType = ScrollGallery::GalleryType::PackagedDataList;
    // The part after the packaged folder's name is what the packaged-data map takes. If that
    // folder is "Data", "/app/Data/trips/rome/" yields "trips/rome". A path without the marker
    // leaves the viewer's list as it was.
    const std::string marker = Engine::Service<Engine::Folders>().packaged.filename().string() + "/";
    const std::string path = MediaFiles::Join(filePath, "");
    const std::size_t at = path.find(marker);
    if (rebuildList && at != std::string::npos) {
        std::string relative = path.substr(at + marker.size());
        while (relative.ends_with('/')) relative.pop_back();
        std::vector<std::string> files = MorvanePackagedDataMap::GetFiles(relative, MediaFiles::PictureSuffixes());
        // Callers pass an index into the sorted order.
        MediaFiles::SortByName(files);
        viewer.itemsInfoList.clear();
        for (const std::string& file : files) {
            // Entries stay relative to the packaged folder, because the viewer puts that folder in
            // front of PackagedDataList paths when it loads them.
            viewer.itemsInfoList.push_back(
                {ScrollGallery::GalleryType::PackagedDataList, MediaFiles::Join(relative, file)});
        }
    }
    Open(viewer);
}

void VornGalleryPlugin::RegisterStandard() {
    const Engine::PlatformKind platform = Engine::Service<Engine::Device>().Platform();
    if (platform == Engine::PlatformKind::Android)
        AutoRegister(std::make_shared<VornGalleryAndroid>(), "VornGalleryAndroid", 10);
    if (platform == Engine::PlatformKind::Ios) AutoRegister(std::make_shared<VornGalleryIOS>(), "VornGalleryIOS", 10);
    // Registered on every platform, with 0 against the 10 of the others, and the only one
    // registered here on a desktop.
    AutoRegister(std::make_shared<VornGalleryStandalone>(), "VornGalleryStandalone", 0);
    if (platform == Engine::PlatformKind::Web)
        AutoRegister(std::make_shared<VornGalleryWebGL>(), "VornGalleryWebGL", 10);
}

namespace {
// The constant exists for its initialiser, which queues the registration. The Device service is
// asked for the platform only when the queued call runs.
const bool registered = Engine::AtStartOfRun([] { VornGalleryPlugin::RegisterStandard(); });
}  // namespace

}  // namespace VornPlugins

// ----------------------------------------------------------------------------------------------------------------

void VornGalleryBehaviour::Describe(Engine::TypeBuilder<VornGalleryBehaviour>& type) {
    type.Field("standaloneGallery", &VornGalleryBehaviour::standaloneGallery)
        .Operation("InitGallery", &VornGalleryBehaviour::InitGallery)
        .Operation("SetStartGalleryIndex", &VornGalleryBehaviour::SetStartGalleryIndex)
        .Operation("ShowGallery", &VornGalleryBehaviour::ShowGallery)
        .Operation("ShowGridGallery", &VornGalleryBehaviour::ShowGridGallery)
        .Operation("ShowGalleryFromPackagedData", &VornGalleryBehaviour::ShowGalleryFromPackagedData)
        .Operation("ShowGridGalleryFromPackagedData", &VornGalleryBehaviour::ShowGridGalleryFromPackagedData)
        .Operation("ShowGalleryAndStartAtFileFromPackagedData",
                   &VornGalleryBehaviour::ShowGalleryAndStartAtFileFromPackagedData);
}

// The cast gives null for plugins that do not use the in-app viewer, and these are lent nothing. A
// component without a viewer leaves the plugin's handle as it found it.
void VornGalleryBehaviour::InitGallery() {
    if (gallery) return;
    gallery = VornPlugins::VornGalleryPlugin::Current();
    if (auto* inApp = dynamic_cast<VornPlugins::InAppGalleryPlugin*>(gallery.get()); inApp && standaloneGallery) {
        inApp->standaloneGallery = standaloneGallery;
    }
}

void VornGalleryBehaviour::SetStartGalleryIndex(int index) {
    // Repeated in each forwarding call, so that the plugin is set even when a call comes before
    // OnCreate; once it is set, this returns at once.
    InitGallery();
    gallery->StartGalleryAtIndex(index);
}

void VornGalleryBehaviour::ShowGallery(const std::string& filePath) {
    InitGallery();
    gallery->ShowGallery(filePath);
}

void VornGalleryBehaviour::ShowGridGallery(const std::string& filePath) {
    InitGallery();
    gallery->ShowGridGallery(filePath);
}

namespace {

std::string Packaged(const std::string& filePath) {
    return MediaFiles::Join(Engine::Service<Engine::Folders>().packaged.string(), filePath);
}

}  // namespace

void VornGalleryBehaviour::ShowGalleryFromPackagedData(const std::string& filePath) {
    ShowGallery(Packaged(filePath));
}

void VornGalleryBehaviour::ShowGridGalleryFromPackagedData(const std::string& filePath) {
    ShowGridGallery(Packaged(filePath));
}

void VornGalleryBehaviour::ShowGalleryAndStartAtFileFromPackagedData(const std::string& filePath) {
    std::string path = filePath;
    std::ranges::replace(path, '\\', '/');
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    std::vector<std::string> files = MorvanePackagedDataMap::GetFiles(folder, MediaFiles::PictureSuffixes());
    // The same sort as the in-app viewer's lists use; with another order the index would point at
    // a different picture.
    MediaFiles::SortByName(files);
    const auto found = std::ranges::find(files, name);
    InitGallery();
    gallery->StartGalleryAtIndex(found == files.end() ? 0 : static_cast<int>(found - files.begin()));
    ShowGallery(Packaged(folder));
}

void IosPhotoBrowserPlugin::Describe(Engine::TypeBuilder<IosPhotoBrowserPlugin>& type) {
    type.Operation("ShowCollection", &IosPhotoBrowserPlugin::ShowCollection)
        .Operation("ShowCollectionFromPackagedData", &IosPhotoBrowserPlugin::ShowCollectionFromPackagedData);
}

// Answers false for any folder and leaves a line in the log, so callers can fall back on another
// gallery.
bool IosPhotoBrowserPlugin::ShowCollection(const std::string& filePath) const {
    Engine::Log::Info("[IosPhotoBrowserPlugin] No photo browser of the phone in this build for {}", filePath);
    return false;
}

bool IosPhotoBrowserPlugin::ShowCollectionFromPackagedData(const std::string& filePath) const {
    return ShowCollection(Packaged(filePath));
}

ENGINE_REGISTER(VornGalleryBehaviour, IosPhotoBrowserPlugin);
