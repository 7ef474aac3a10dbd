#pragma once

#include <memory>
#include <string>

#include "app/shell/plugins.h"
#include "engine/core/behaviour.h"
#include "media/gallery/scroll_gallery.h"

namespace VornPlugins {

/// How a folder of pictures is shown on one platform: as full pictures from a start index, or as a grid.
class IVornGalleryPlugin {
public:
    virtual ~IVornGalleryPlugin() = default;
    /// Where the next full-picture gallery opens.
    virtual void StartGalleryAtIndex(int index) = 0;
    virtual void ShowGallery(const std::string& filePath) = 0;
    virtual void ShowGridGallery(const std::string& filePath) = 0;
};

/// Current until a platform registers: every operation throws.
class VornGalleryPluginNotImplement : public IVornGalleryPlugin {
public:
    void StartGalleryAtIndex(int) override;
    void ShowGallery(const std::string&) override;
    void ShowGridGallery(const std::string&) override;
};

/// The plugins that open the in-app viewer hold it weakly: it belongs to its scene.
class InAppGalleryPlugin : public IVornGalleryPlugin {
public:
    Engine::Handle<ScrollGallery> standaloneGallery;
};

/// Android: the host's full-picture and grid screens.
class VornGalleryAndroid : public IVornGalleryPlugin {
public:
    void StartGalleryAtIndex(int index) override { startGalleryIndex = index; }
    void ShowGallery(const std::string& filePath) override;
    void ShowGridGallery(const std::string& filePath) override;
    /// One for the class, for the whole run; 0 after every show.
    static inline int startGalleryIndex = 0;
};

/// The hook for the phone's own picture browser, which this build does not contain: shows do nothing.
class VornGalleryIOS : public IVornGalleryPlugin {
public:
    void StartGalleryAtIndex(int index) override { startGalleryIndex = index; }
    void ShowGallery(const std::string&) override {}
    void ShowGridGallery(const std::string&) override {}
    static inline int startGalleryIndex = 0;
};

/// Desktops: the in-app viewer on the folder itself, or the folder handed to the system without one.
class VornGalleryStandalone : public InAppGalleryPlugin {
public:
    void StartGalleryAtIndex(int index) override { startGalleryIndex = index; }
    void ShowGallery(const std::string& filePath) override;
    void ShowGridGallery(const std::string& filePath) override { ShowGallery(filePath); }
    static inline int startGalleryIndex = 0;
};

/// Browsers, which cannot list a folder: the in-app viewer on a list made from the packaged-data index.
class VornGalleryWebGL : public InAppGalleryPlugin {
public:
    void StartGalleryAtIndex(int index) override { startGalleryIndex = index; }
    void ShowGallery(const std::string& filePath) override { Show(filePath, true); }
    void ShowGridGallery(const std::string& filePath) override { Show(filePath, false); }
    static inline int startGalleryIndex = 0;

private:
    void Show(const std::string& filePath, bool rebuildList);
};

/// The registry of the gallery plugins; the platform's own is made current when the run starts.
class VornGalleryPlugin : public MorvanePlugins::AMorvanePluginBase<IVornGalleryPlugin, VornGalleryPluginNotImplement> {
public:
    static void RegisterStandard();
};

}  // namespace VornPlugins

/// The scene's way to show a folder of pictures. It only forwards to the platform's gallery plugin, read once when
/// the component is made, and lends the in-app viewer to the plugins that use one.
class VornGalleryBehaviour : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<VornGalleryBehaviour>& type);

    std::shared_ptr<VornPlugins::IVornGalleryPlugin> gallery;
    Engine::Handle<ScrollGallery> standaloneGallery;  ///< Optional: the in-app viewer.

    void InitGallery();
    void SetStartGalleryIndex(int index);
    void ShowGallery(const std::string& filePath);
    void ShowGridGallery(const std::string& filePath);
    /// The folder is relative to the packaged data folder.
    void ShowGalleryFromPackagedData(const std::string& filePath);
    void ShowGridGalleryFromPackagedData(const std::string& filePath);
    /// Opens the folder of a packaged picture at that picture; "" is the folder of a file at the root.
    void ShowGalleryAndStartAtFileFromPackagedData(const std::string& filePath);

private:
    void OnCreate() override { InitGallery(); }
};

/// The component face of the phone's own photo browser, which this build does not contain: a collection asked for
/// answers false and nothing opens, on Android as everywhere else. Nothing in the application calls it.
class IosPhotoBrowserPlugin : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<IosPhotoBrowserPlugin>& type);

    /// The pictures of a folder in the phone's browser; false when it cannot show them.
    bool ShowCollection(const std::string& filePath) const;
    /// `filePath` is relative to the packaged data folder.
    bool ShowCollectionFromPackagedData(const std::string& filePath) const;
};
