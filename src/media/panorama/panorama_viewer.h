#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/render/components/material.h"
#include "engine/render/components/renderers.h"
#include "engine/render/components/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/label.h"
#include "foundation/data/sets.h"
#include "foundation/data/variables.h"
#include "media/panorama/panorama_info.h"

namespace Morvane {
class CameraLookBehaviour;
namespace Bindings {
class EnumToggleSwitcherMenu;
}
}  // namespace Morvane

class App360Loader;

/// One 360° view: six squares facing inwards around the camera, with their pictures read from a view folder. It
/// belongs to a viewer, which makes two of them and swaps them; it reads its settings from that viewer. A load
/// reads the info record, the minimap and the faces (from the viewer's caches when it can), places the view's
/// markers and fades in.
class Cube360Behaviour : public Engine::Behaviour {
public:
    enum class SourceType { ResourcesFolder, PackagedData, Url };

    static void Describe(Engine::TypeBuilder<Cube360Behaviour>& type);

    /// The six faces in their loading order, with the file names of a view folder.
    static constexpr std::array<std::string_view, 6> kFaceFiles = {"Cube360_back", "Cube360_bottom", "Cube360_front",
                                                                   "Cube360_left", "Cube360_right", "Cube360_top"};

    Engine::Handle<Engine::MeshRenderer> rFront, rBack, rTop, rBottom, rLeft, rRight;
    float fadeTime = 0.5f;  ///< Seconds of the fade-in of a loaded view.
    Engine::Handle<App360Loader> app360;
    std::optional<Info360> info;  ///< Of the view loaded last.

    void Init(App360Loader& app);
    void Load(const std::string& path, SourceType src, const std::string& fileExtension);
    void StopLoading();
    /// Takes the pictures off the faces.
    void UnLoad360();
    bool IsLoading() const { return loading.IsRunning(); }
    float Alpha() const { return alpha; }
    void SetAlpha(float value);
    /// The face renderer for a file of kFaceFiles.
    Engine::MeshRenderer* Face(std::size_t loadingIndex) const;

    static float GetPlaterformYawOffset() { return 0; }
    static float GetIosPlaterformYawOffset(int orientation);
    static float GetAndroidPlaterformYawOffset(int) { return -90; }

private:
    void OnDisable() override;
    Engine::Routine LoadRoutine(std::string path, SourceType src, std::string fileExtension);
    Engine::Routine PlaceMarkers(std::vector<Info360::Poi> points);
    void LinkAction(const Info360::Poi& poi);

    Engine::RoutineHandle loading;
    float alpha = 0;
};

/// The 360° viewer of a product scene. A view is a folder of six face pictures, an optional "info.json" and an
/// optional minimap, addressed as "folder", "folder.variant" or "folder.key.variant"; sibling folders named
/// "<view>.<variant>" are its variants (day and night), and the chosen variant stays while the visitor moves on.
/// A new view loads into the inner cube, which fades in over the outer one; then they swap. Each view's settings
/// reach the look, zoom and gyroscope behaviours of the rig below it, the title, the minimap and the markers.
class App360Loader : public Engine::Behaviour {
public:
    enum class MinimapFormat { PNG, JPG };

    static void Describe(Engine::TypeBuilder<App360Loader>& type);

    Cube360Behaviour::SourceType source = Cube360Behaviour::SourceType::ResourcesFolder;
    std::string cubeShader = "Panorama/Face";  ///< Shows "_MainTex" tinted by "_Color", whose alpha fades it.
    Engine::Handle<Cube360Behaviour> cubeFront, cubeBack;
    bool useCache = true;
    int cacheSize = 3;  ///< Views that the caches hold.
    Panorama::NewestFirstCache<Engine::Asset<Engine::Texture>> cachedTexture;
    Panorama::NewestFirstCache<Info360> cachedData;
    bool resetCameraOrientation = true;
    Engine::Handle<Engine::CanvasGroup> loadingWheel;  ///< Optional: shown while faces are read.
    float loadingWheelFadeTime = 0.2f;
    bool applyInfoSettings = true;
    std::optional<Info360> info;
    Engine::Handle<Engine::Toggle> gyroBtn;  ///< Optional.
    std::vector<Engine::Handle<Engine::SceneObject>> displayedPoi;
    float cubeScale = 1;
    Engine::Asset<Morvane::DataType::StringVariable> stringVariable;  ///< Optional: mirrors the address.
    Engine::Handle<Engine::SceneObject> titleGo;
    Engine::Handle<Engine::Label> titleLabel;
    Engine::Asset<Morvane::DataType::EnumVariable> variantEnum;
    Engine::Asset<Morvane::DataType::StringVariable> currentVariantVariable;
    Engine::Handle<Morvane::Bindings::EnumToggleSwitcherMenu> variantSwitcher;
    bool poiState = false;  ///< Place the views' markers.
    Engine::Handle<Engine::SceneObject> canvas360;
    Engine::Handle<Morvane::CameraLookBehaviour> cameraLook;
    Engine::Handle<Engine::UiRect> minimapParent;
    MinimapFormat minimapFormat = MinimapFormat::PNG;
    Engine::Handle<Engine::Image> minimapImage;
    Engine::Handle<Engine::Label> minimapLayer;

    const std::string& Current360() const { return current360; }
    void SetCurrent360(const std::string& address);
    const std::string& Current360Variant() const { return currentVariant; }
    void SetCurrent360Variant(const std::string& name);
    const std::string& Current360Key() const { return currentKey; }
    void SetCurrent360Key(const std::string& key) { currentKey = key; }
    /// The folder to load for the current folder and variant.
    std::string Current360RawPath();
    /// The variants of the current folder, when it has two or more.
    std::vector<std::string> AllVariant() const;
    Panorama::VariantTable GetFolderData(const std::string& path) const;
    void Parse360Path(const std::string& address);
    void Load(const std::string& path);
    void Init();
    void ApplyInfoSettings(const std::optional<Info360>& infoSettings);

    bool hasCached(const std::string& path) const { return cachedTexture.Has(path); }
    Engine::Asset<Engine::Texture> GetCached(const std::string& path) const;
    void AddCached(const std::string& path, Engine::Asset<Engine::Texture> texture);
    bool hasCachedData(const std::string& path) const { return cachedData.Has(path); }
    std::optional<Info360> GetCachedData(const std::string& path) const;
    void AddCachedData(const std::string& path, const Info360& record);

private:
    void OnEnable() override;
    void OnDisable() override;
    Engine::Routine LoadRoutine(std::string path);

    std::string current360;
    std::string currentVariant;
    std::string currentKey;
    std::vector<std::string> defaultEnum;
    std::string gyroDefaultValue, touchDefaultValue, zoomDefaultValue;
    bool defaultGyroGoState = false, defaultGyroState = false;
    bool isInit = false;
    Engine::RoutineHandle loadRoutine;
};
