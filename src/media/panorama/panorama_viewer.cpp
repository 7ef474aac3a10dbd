/*
 * Shows 360° views on textured cubes and moves from one view to the next. App360Loader takes an
 * address from a variable, a property or a tapped marker, resolves it to a folder and starts a
 * load. The load runs on cubeFront, the smaller cube, which fades in inside cubeBack, where the
 * previous view is; then the two swap roles. Cube360Behaviour reads settings, minimap, faces and
 * markers in that order, and uses the loader's caches, camera settings and marker list, which both
 * cubes share. The loader's Init must come before a load, as it creates the cubes.
 */
#include "media/panorama/panorama_viewer.h"

#include <nlohmann/json.hpp>

#include "app/assets/packaged_data_map.h"
#include "app/shell/plugins.h"
#include "bindings/widgets/text_bindings.h"
#include "bindings/widgets/toggle_bindings.h"
#include "engine/core/assets/assets.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/loop/time.h"
#include "engine/core/maths/rotation.h"
#include "engine/core/scene/world.h"
#include "engine/core/types/value_io.h"
#include "engine/io/folders.h"
#include "engine/io/http_client.h"
#include "engine/render/components/mesh.h"
#include "engine/text/localisation.h"
#include "engine/ui/layout.h"
#include "maps/poi/poi_overlay.h"
#include "media/documents/document_behaviour.h"
#include "media/files/media_files.h"
#include "navigation/cameras/look_cameras.h"
#include "ui/motion/tweens.h"

namespace {

using SourceType = Cube360Behaviour::SourceType;

// Place and turn of one face on a cube of edge 1 around the origin. Cube360Behaviour::Init
// multiplies the position by cubeScale: at a scale of 10 the front face lies 5 units ahead.
struct FaceGeometry {
    const char* name;
    Engine::Vec3 position;
    Engine::Vec3 euler;
};

/// In the order of Cube360Behaviour::kFaceFiles.
constexpr std::array<FaceGeometry, 6> kFaces = {{
    {"Back", {0, 0, -0.5f}, {0, 180, 0}},
    {"Bottom", {0, -0.5f, 0}, {90, 0, 0}},
    {"Front", {0, 0, 0.5f}, {0, 0, 0}},
    {"Left", {-0.5f, 0, 0}, {0, -90, 0}},
    {"Right", {0.5f, 0, 0}, {0, 90, 0}},
    {"Top", {0, 0.5f, 0}, {-90, 0, 0}},
}};

Engine::Asset<Engine::Mesh> QuadMesh() {
    return Engine::LoadAsset<Engine::Mesh>("shapes/Quad");
}

// Saves the fields as JSON, those at their default values included, so that Restore can also bring
// back a field that was at its default. "enabled" is taken out so that a restore does not switch
// the behaviour on or off.
std::string Snapshot(const Engine::Object& behaviour) {
    Engine::Json json = Engine::Json::object();
    Engine::WriteFields(Engine::InstanceOf(behaviour), Engine::ValueWriter(json), Engine::Defaults::Include);
    json.erase("enabled");
    return json.dump();
}

// An empty snapshot means that App360Loader::Init found no such behaviour to record, so nothing is
// applied.
void Restore(Engine::Object& behaviour, const std::string& snapshot) {
    if (snapshot.empty()) return;
    Engine::ApplyFields(behaviour, Engine::ValueReader::Parse(snapshot, "a camera snapshot"));
}

/// Reads a text or a picture through a request. Pictures are decoded on a worker.
struct Fetched {
    std::optional<std::string> text;
    Engine::Asset<Engine::Texture> texture;
};

// A failed request, or a picture that cannot be decoded, gives an empty Fetched instead of an
// exception, so callers test the member they asked for. `url` is taken by value because the
// coroutine still needs it after it has waited.
Engine::Task<Fetched> Fetch(std::string url, bool picture) {
    auto web = std::make_shared<Engine::WebRequest>(
        Engine::HttpGet(Engine::AsUrl(url)),
        picture ? Engine::WebRequest::Expect::Picture : Engine::WebRequest::Expect::Bytes);
    web->Send();
    co_await Engine::Until([web] { return web->IsDone(); });
    Fetched fetched;
    if (!web->Response().Succeeded() || !web->Response().error.empty()) co_return fetched;
    if (!picture) {
        fetched.text = web->Text();
        co_return fetched;
    }
    const Engine::DecodedPicture& decoded = web->Picture();
    if (!decoded) co_return fetched;
    fetched.texture =
        Engine::MakeAsset<Engine::Texture>(MediaFiles::NameWithoutExtension(url), [&](Engine::Texture& made) {
            made.SetPixels(decoded.picture);
            made.mipmaps = false;
            made.filter = Engine::TextureFilter::Bilinear;
        });
    co_return fetched;
}

}  // namespace

// ----------------------------------------------------------------------------------------------------------------

void Cube360Behaviour::Describe(Engine::TypeBuilder<Cube360Behaviour>& type) {
    type.Field("fadeTime", &Cube360Behaviour::fadeTime)
        .Property("Alpha", &Cube360Behaviour::Alpha, &Cube360Behaviour::SetAlpha)
        .Operation("StopLoading", &Cube360Behaviour::StopLoading)
        .Operation("UnLoad360", &Cube360Behaviour::UnLoad360);
}

float Cube360Behaviour::GetIosPlaterformYawOffset(int orientation) {
    switch (orientation) {
        case 2:
            return 180;
        case 3:
            return 90;
        case 4:
            return -90;
        default:
            return 0;
    }
}

// The order here must match kFaces and kFaceFiles, since one index picks the geometry, the picture
// file and the renderer. The result is null when the renderer no longer exists.
Engine::MeshRenderer* Cube360Behaviour::Face(std::size_t loadingIndex) const {
    const std::array<const Engine::Handle<Engine::MeshRenderer>*, 6> faces = {&rBack, &rBottom, &rFront,
                                                                              &rLeft, &rRight,  &rTop};
    return faces[loadingIndex]->Get();
}

void Cube360Behaviour::Init(App360Loader& app) {
    app360 = app;
    const std::array<Engine::Handle<Engine::MeshRenderer>*, 6> faces = {&rBack, &rBottom, &rFront,
                                                                        &rLeft, &rRight,  &rTop};
    for (std::size_t i = 0; i < kFaces.size(); ++i) {
        Engine::SceneObject& face = Engine::Instantiate(
            Engine::ValueReader::Parse(fmt::format(R"({{"name": "{}"}})", kFaces[i].name), "a panorama face"),
            &Owner());
        face.SetLocalPosition(kFaces[i].position * app.cubeScale);
        face.SetLocalEuler(kFaces[i].euler);
        face.SetLocalScale(Engine::Vec3(app.cubeScale));
        face.Add<Engine::MeshFilter>().mesh = QuadMesh();
        auto& renderer = face.Add<Engine::MeshRenderer>();
        // Each face gets a material of its own because each carries a different picture; a shared
        // one would show the last picture set on all six sides.
        Engine::Asset<Engine::Material> material;
        try {
            material = Engine::Material::Make(app.cubeShader, fmt::format("{} face", kFaces[i].name));
        } catch (const std::exception& failure) {
            Engine::Log::Error("The panorama on {} cannot use the face shader \"{}\": {}", app.Owner().Path(),
                               app.cubeShader, failure.what());
            // With a face shader that cannot be used, the cube is still built, with the "Unlit"
            // shader in its place.
            material = Engine::Material::Make("Unlit", fmt::format("{} face", kFaces[i].name));
        }
        renderer.SetSharedMaterial(material);
        renderer.SetEnabled(false);
        *faces[i] = renderer;
    }
    // SetAlpha returns early when the value is unchanged, so alpha first gets a value that differs
    // from 0 to make the next call reach the faces.
    alpha = -1;
    SetAlpha(0);
}

// Fades the cube through the main colour of its materials. At exactly 0 the renderers are switched
// off as well, so a hidden cube is not drawn; any other value switches them on.
void Cube360Behaviour::SetAlpha(float value) {
    if (value == alpha) return;
    alpha = value;
    for (std::size_t i = 0; i < kFaces.size(); ++i) {
        Engine::MeshRenderer* face = Face(i);
        if (!face) continue;
        if (const auto material = face->SharedMaterial()) material->SetMainColor({1, 1, 1, value});
        face->SetEnabled(value != 0);
    }
}

// A cube runs one load at a time: the earlier one is stopped first, so that two routines do not
// write to the same faces and settings.
void Cube360Behaviour::Load(const std::string& path, SourceType src, const std::string& fileExtension) {
    StopLoading();
    loading = StartRoutine(LoadRoutine(path, src, fileExtension));
}

void Cube360Behaviour::StopLoading() {
    if (!loading.IsRunning()) return;
    // The stopped routine will not reach its own fade-out of the wheel, so the wheel is hidden
    // here.
    if (app360 && app360->loadingWheel) app360->loadingWheel->Owner().SetActive(false);
    loading.Stop();
    loading = {};
}

// Takes the pictures off the materials first, so that the faces no longer hold them when the
// release is asked for. Pictures in the loader's cache are still referenced there.
void Cube360Behaviour::UnLoad360() {
    for (std::size_t i = 0; i < kFaces.size(); ++i) {
        if (Engine::MeshRenderer* face = Face(i); face && face->SharedMaterial()) {
            face->SharedMaterial()->SetTexture("_MainTex", {});
        }
    }
    Engine::World::Get().ReleaseUnusedAssetsSoon();
}

void Cube360Behaviour::OnDisable() {
    // StopLoading does nothing when no load is running, so the wheel is hidden here in any case.
    if (app360 && app360->loadingWheel) app360->loadingWheel->Owner().SetActive(false);
    StopLoading();
    UnLoad360();
    if (!app360) return;
    // The marker list belongs to the loader and is shared by both cubes, so disabling either cube
    // removes the markers on display. An entry may already be empty, hence the test before
    // Destroy.
    while (!app360->displayedPoi.empty()) {
        if (app360->displayedPoi.front()) Engine::Destroy(*app360->displayedPoi.front());
        app360->displayedPoi.erase(app360->displayedPoi.begin());
    }
}

// Loads one view from start to finish: settings, minimap, camera, faces, markers, fade-in. The
// cube stays at alpha 0 until the fade, so a half-loaded view is not seen. The arguments are taken
// by value because they must outlive the many waits.
Engine::Routine Cube360Behaviour::LoadRoutine(std::string path, SourceType src, std::string fileExtension) {
    App360Loader& app = *app360;
    SetAlpha(0);
    if (app.loadingWheel) app.loadingWheel->Owner().SetActive(false);
    info.reset();

    std::string viewPath = path;
    // Content textures are loaded by their path without an extension; for the other sources the
    // extension is added to each face name.
    if (src == SourceType::ResourcesFolder) fileExtension.clear();
    if (src == SourceType::PackagedData) {
        viewPath = MediaFiles::Join(Engine::Service<Engine::Folders>().packaged.string(), path);
    }
    // This path is also the key in the settings cache. The ".txt" of a resource folder is added
    // only at the load itself and is not part of the key.
    const std::string infoPath = MediaFiles::Join(viewPath, src == SourceType::ResourcesFolder ? "info" : "info.json");

    if (app.useCache) {
        if (auto cached = app.GetCachedData(infoPath)) {
            info = std::move(cached);
            app.info = info;
        }
    }
    if (!info) {
        if (src == SourceType::ResourcesFolder) {
            Engine::Asset<Engine::TextAsset> text;
            try {
                // Content keeps JSON for assets and templates, so a resource folder holds its settings as "info.txt".
                text = co_await Engine::LoadAssetAsync<Engine::TextAsset>(infoPath + ".txt");
            } catch (const std::exception&) {
            }
            // In a resource folder, a text that cannot be parsed gives default settings, and only
            // a missing text leaves the view without any.
            if (text) info = Info360::Parse(text->text, infoPath).value_or(Info360{});
        } else {
            const Fetched fetched = co_await Fetch(infoPath, false);
            // Here a file that cannot be parsed counts like a missing one: `info` stays empty, and
            // ApplyInfoSettings hides the title and the minimap.
            if (fetched.text) info = Info360::Parse(*fetched.text, infoPath);
        }
        // The copy goes into the cache before the minimap is attached, so a view found in the
        // cache still has its minimap read below. Missing settings are not stored and are looked
        // for again at the next load.
        if (app.useCache && info) {
            app.AddCachedData(infoPath, *info);
            app.info = info;
        }
    }

    if (src == SourceType::PackagedData) {
        const std::string minimapPath = MediaFiles::Join(
            viewPath, app.minimapFormat == App360Loader::MinimapFormat::PNG ? "Minimap.png" : "Minimap.jpg");
        std::error_code error;
        // A view may have no minimap, so the file is looked up on disk before a request is made.
        // The overload with an error code reports a bad path as false instead of throwing.
        if (info && std::filesystem::is_regular_file(minimapPath, error)) {
            const Fetched minimap = co_await Fetch(minimapPath, true);
            if (minimap.texture && info) {
                const auto width = static_cast<float>(minimap.texture->Width());
                const auto height = static_cast<float>(minimap.texture->Height());
                info->minimap = Engine::MakeAsset<Engine::Sprite>("Minimap", [&](Engine::Sprite& sprite) {
                    sprite.texture = minimap.texture;
                    // The sprite covers the whole picture, whatever its size.
                    sprite.area = {0, 0, width, height};
                    sprite.pixelsPerUnit = 100;
                });
                co_await Engine::NextFrame();
            }
        } else if (info) {
            info->minimap = {};
        }
    }
    // Comes after the minimap, which it shows, and before the camera is turned below, because it
    // may restore the saved fields of the look camera.
    app.ApplyInfoSettings(info);

    const float yaw = info ? info->startOffset.y : 0;
    Owner().SetLocalRotation(Engine::AngleAxis(yaw, Engine::Axes::Up));
    if (app.cameraLook && app.resetCameraOrientation) {
        // With a startOffset of (10, 90, 0) the cube is turned by 90 degrees and the look camera
        // starts at {0, -10}. Without settings both are 0.
        app.cameraLook->currentRotation = {0, info ? -info->startOffset.x : 0};
        app.cameraLook->setStartPositionToCurrentPosition();
    }

    // The faces are read in their order, one after another; each is decoded on a worker while the routine waits.
    bool wheelShown = false;
    for (std::size_t i = 0; i < kFaceFiles.size(); ++i) {
        const std::string file = MediaFiles::Join(viewPath, std::string(kFaceFiles[i]) + fileExtension);
        Engine::Asset<Engine::Texture> texture = app.useCache ? app.GetCached(file) : Engine::Asset<Engine::Texture>();
        if (!texture) {
            // The wheel appears at the first face that is not in the cache, so a view whose faces
            // are all cached comes up without it.
            if (!wheelShown && app.loadingWheel) {
                Morvane::UiAlphaFade::FadeCanvas(*app.loadingWheel, 1, app.loadingWheelFadeTime);
                wheelShown = true;
            }
            if (src == SourceType::ResourcesFolder) {
                try {
                    texture = co_await Engine::LoadAssetAsync<Engine::Texture>(file);
                } catch (const std::exception&) {
                }
            } else {
                Engine::WebRequest web(Engine::HttpGet(Engine::AsUrl(file)), Engine::WebRequest::Expect::Picture);
                web.Send();
                while (!web.IsDone()) co_await Engine::NextFrame();
                const Engine::DecodedPicture& decoded = web.Picture();
                if (web.Response().Succeeded() && decoded) {
                    texture = Engine::MakeAsset<Engine::Texture>(std::string(kFaceFiles[i]), [&](Engine::Texture& made) {
                        made.SetPixels(decoded.picture);
                        made.mipmaps = false;
                        made.filter = Engine::TextureFilter::Bilinear;
                        // Clamping keeps bilinear filtering from mixing in pixels of the opposite
                        // edge, which would show as seams where the faces meet.
                        made.wrap = Engine::TextureWrap::Clamp;
                    });
                }
            }
            // Only pictures that were read are stored, so a face that failed is tried again the
            // next time the view is loaded.
            if (texture && app.useCache) app.AddCached(file, texture);
        }
        // A face that this view lacks must not keep the picture of a view whose load was cut short.
        if (Engine::MeshRenderer* face = Face(i); face && face->SharedMaterial()) {
            face->SharedMaterial()->SetTexture("_MainTex", texture);
        }
    }
    Engine::World::Get().ReleaseUnusedAssetsSoon();
    co_await Engine::NextFrame();
    if (wheelShown && app.loadingWheel) {
        Engine::CanvasGroup& wheel = *app.loadingWheel;
        // The wheel is switched off when its fade has ended; doing it at once would cut the fade
        // short.
        Morvane::UiAlphaFade::FadeCanvas(wheel, 0, app.loadingWheelFadeTime,
                                         [&wheel] { wheel.Owner().SetActive(false); });
    }

    // Every loaded view takes the markers of the one before away, whether it has markers of its own or not.
    for (const auto& marker : app.displayedPoi) {
        if (marker) Engine::Destroy(*marker);
    }
    app.displayedPoi.clear();
    // Waits until the markers are placed, so they are there before the cube starts to fade in.
    if (info && app.poiState && !info->pointsOfInterest.empty()) co_await PlaceMarkers(info->pointsOfInterest);

    // With a fadeTime of 0.5 and frames of 0.1 seconds, alpha goes 0, 0.2, 0.4 and so on. A
    // fadeTime of 0 skips the loop, and with it the division.
    for (float t = 0; t < fadeTime; t += Engine::Time::Delta()) {
        SetAlpha(t / fadeTime);
        co_await Engine::NextFrame();
    }
    // The loop ends before t / fadeTime reaches 1, so full alpha is set here.
    SetAlpha(1);
    co_await Engine::NextFrame();
    loading = {};
}

// Places the markers in order, waiting for each template. A marker whose template cannot be loaded
// is logged and skipped, and the rest still appear.
Engine::Routine Cube360Behaviour::PlaceMarkers(std::vector<Info360::Poi> points) {
    App360Loader& app = *app360;
    for (const Info360::Poi& poi : points) {
        Engine::Asset<Engine::Template> made;
        try {
            made = co_await Engine::LoadAssetAsync<Engine::Template>(poi.poiResourcePath);
        } catch (const std::exception&) {
        }
        if (!made) {
            Engine::Log::Warning("There is no marker template {}; the marker is left out.", poi.poiResourcePath);
            continue;
        }
        Engine::SceneObject& marker = Engine::Instantiate(*made);
        // The number is the count of markers placed so far, which keeps apart markers made from
        // the same template: the first gets 0, the next 1.
        marker.SetName(fmt::format("{} {}", marker.Name(), app.displayedPoi.size()));
        // The root is only turned, and its first child is moved forward by the distance. A
        // position of (10, 90) with distance 2 puts the child 2 units out along pitch 10 and yaw
        // 90.
        marker.SetRotation(Engine::FromEuler({poi.position.x, poi.position.y, 0}));
        if (!marker.Children().empty()) marker.Children()[0]->SetLocalPosition(Engine::Axes::Forward * poi.distance);
        if (poi.linkType == Info360::Poi::LinkType::informationDisplay) {
            // The first plain label, else the first rich one.
            Engine::Label* label = Morvane::Bindings::PlainLabelIn(marker);
            if (!label) label = marker.FindInChildren<Engine::RichLabel>(Engine::Inactive::Include);
            if (label) label->SetText(poi.link);
        } else {
            // The action outlives this routine, so it keeps its own copy of the point and a handle
            // to the cube instead of references. The handle is tested at the tap, because the cube
            // may be gone by then.
            Engine::Handle<Cube360Behaviour> self(*this);
            const auto act = [self, copy = poi] {
                if (self) self->LinkAction(copy);
            };
            if (auto* button = marker.FindInChildren<Engine::Button>(Engine::Inactive::Include)) {
                button->WhileEnabled(button->onClick.Subscribe(act));
            } else if (auto* overlay = marker.FindInChildren<PointOfInterestOverlay2>(Engine::Inactive::Include)) {
                // A marker that is a label of its own: its tap, whatever the toggle says, is the link.
                overlay->onPoiToggleClick.ClearListeners();
                overlay->WhileAlive(overlay->onPoiToggleClick.Subscribe([act](bool) { act(); }));
                if (app.canvas360) overlay->mPoiCanvasParent = app.canvas360->Get<Engine::UiRect>();
            }
        }
        // Being on this list is what gets a marker destroyed, by the next view's load or by
        // OnDisable.
        app.displayedPoi.emplace_back(marker);
        marker.SetActive(true);
    }
}

// Runs when a marker is tapped. Markers of the kind informationDisplay get no tap action in
// PlaceMarkers, which writes their text straight into a label.
void Cube360Behaviour::LinkAction(const Info360::Poi& poi) {
    if (!app360) return;
    switch (poi.linkType) {
        case Info360::Poi::LinkType::web:
            MorvanePlugins::MorvaneWebLinkPlugin::Implementation().Open(poi.link);
            break;
        case Info360::Poi::LinkType::packagedDataDoc:
            if (auto* doc = app360->Owner().FindInChildren<VornDocumentBehaviour>(Engine::Inactive::Include)) {
                doc->ShowDocumentFromPackagedData(poi.link);
            }
            break;
        case Info360::Poi::LinkType::view360:
            // Starts a load through the loader. The tapped marker stays until the faces of the new
            // view are read, when LoadRoutine removes the old markers.
            app360->SetCurrent360(poi.link);
            break;
        case Info360::Poi::LinkType::packagedDataVideo:
        case Info360::Poi::LinkType::informationDisplay:
            break;
    }
}

// ----------------------------------------------------------------------------------------------------------------

void App360Loader::Describe(Engine::TypeBuilder<App360Loader>& type) {
    type.Field("source", &App360Loader::source)
        .Field("cubeShader", &App360Loader::cubeShader)
        .Field("useCache", &App360Loader::useCache)
        .Field("cacheSize", &App360Loader::cacheSize)
        .Field("resetCameraOrientation", &App360Loader::resetCameraOrientation)
        .Field("loadingWheel", &App360Loader::loadingWheel)
        .Field("loadingWheelFadeTime", &App360Loader::loadingWheelFadeTime)
        .Field("applyInfoSettings", &App360Loader::applyInfoSettings)
        .Field("gyroBtn", &App360Loader::gyroBtn)
        .Field("cubeScale", &App360Loader::cubeScale)
        .Field("stringVariable", &App360Loader::stringVariable)
        .Field("titleGo", &App360Loader::titleGo)
        .Field("titleLabel", &App360Loader::titleLabel)
        .Field("variantEnum", &App360Loader::variantEnum)
        .Field("currentVariantVariable", &App360Loader::currentVariantVariable)
        .Field("variantSwitcher", &App360Loader::variantSwitcher)
        .Field("poiState", &App360Loader::poiState)
        .Field("canvas360", &App360Loader::canvas360)
        .Field("cameraLook", &App360Loader::cameraLook)
        .Field("minimapParent", &App360Loader::minimapParent)
        .Field("minimapFormat", &App360Loader::minimapFormat)
        .Field("minimapImage", &App360Loader::minimapImage)
        .Field("minimapLayer", &App360Loader::minimapLayer)
        .Property("Current360", &App360Loader::Current360, &App360Loader::SetCurrent360)
        .Property("Current360Variant", &App360Loader::Current360Variant, &App360Loader::SetCurrent360Variant)
        .Property("Current360Key", &App360Loader::Current360Key, &App360Loader::SetCurrent360Key)
        .Operation("Load", &App360Loader::Load);
}

// Runs once, from OnEnable or from the first Load. The states recorded here are what
// ApplyInfoSettings goes back to between views, so they must be taken before a view has changed
// the cameras or the gyro button.
void App360Loader::Init() {
    if (isInit) return;
    if (auto* gyro = Owner().FindInChildren<Morvane::GyroscopeTouchBehaviour>(Engine::Inactive::Include)) {
        gyroDefaultValue = Snapshot(*gyro);
    }
    if (auto* look = Owner().FindInChildren<Morvane::CameraLookBehaviour>(Engine::Inactive::Include)) {
        touchDefaultValue = Snapshot(*look);
    }
    if (auto* zoom = Owner().FindInChildren<Morvane::CameraZoomBehaviour>(Engine::Inactive::Include)) {
        zoomDefaultValue = Snapshot(*zoom);
    }
    if (gyroBtn) {
        defaultGyroGoState = gyroBtn->Owner().IsActive();
        defaultGyroState = gyroBtn->IsOn();
    }
    for (const char* name : {"Cube01", "Cube02"}) {
        Engine::SceneObject& cube = Engine::Instantiate(
            Engine::ValueReader::Parse(fmt::format(R"({{"name": "{}"}})", name), "a panorama cube"), &Owner());
        // The first pass fills cubeFront and the second, finding it set, fills cubeBack.
        auto& behaviour = cube.Add<Cube360Behaviour>();
        (cubeFront ? cubeBack : cubeFront) = behaviour;
    }
    cubeFront->Init(*this);
    cubeBack->Init(*this);
    // The different sizes nest one cube in the other, so the faces of the two do not coincide
    // while both are visible.
    cubeFront->Owner().SetLocalScale(Engine::Vec3(0.9f));
    cubeBack->Owner().SetLocalScale(Engine::Vec3(1.1f));
    isInit = true;
}

void App360Loader::OnEnable() {
    Init();
    // A view has six faces, so a cacheSize of 3 leaves room for 18 pictures. A negative size
    // counts as 0. The settings cache gets the same number, though a view adds only one record to
    // it.
    cachedTexture.capacity = cachedData.capacity = static_cast<std::size_t>(std::max(0, cacheSize) * 6);
    cubeFront->SetAlpha(0);
    cubeBack->SetAlpha(0);
    // Load fills this enum with the variants of the current view; OnDisable puts these values
    // back.
    if (variantEnum) defaultEnum = variantEnum->values;
    if (stringVariable) {
        WhileEnabled(stringVariable->onChanged.Subscribe(
            [this](Morvane::DataType::AMorvaneData&) { SetCurrent360(stringVariable->Value()); }));
        // The subscription reports later changes only, so the value that the variable already
        // holds is applied by hand.
        SetCurrent360(stringVariable->Value());
    }
    if (currentVariantVariable) {
        WhileEnabled(currentVariantVariable->onChanged.Subscribe(
            [this](Morvane::DataType::AMorvaneData&) { SetCurrent360Variant(currentVariantVariable->Value()); }));
        SetCurrent360Variant(currentVariantVariable->Value());
    }
}

void App360Loader::OnDisable() {
    // Emptied so that the same address counts as new, and loads again, when the loader is next
    // enabled.
    current360.clear();
    loadRoutine.Stop();
    cachedTexture.Clear();
    cachedData.Clear();
    Engine::World::Get().ReleaseUnusedAssetsSoon();
    if (variantEnum) {
        variantEnum->Clear();
        variantEnum->AddRange(defaultEnum);
    }
}

// Accepts both slashes and an optional key and variant. The variable gets the folder alone:
// "360\Hall.Day" is written back as "360/Hall".
void App360Loader::SetCurrent360(const std::string& address) {
    std::string normal = address;
    std::ranges::replace(normal, '\\', '/');
    // This also ends the echo from the variable: its Set below can call back here, with a value
    // that then equals current360. As current360 holds only the folder, an address that names a
    // variant passes this test and loads again.
    if (normal == current360) return;
    current360 = normal;
    Parse360Path(normal);
    if (stringVariable) stringVariable->Set(current360);
    Load(Current360RawPath());
}

void App360Loader::SetCurrent360Variant(const std::string& name) {
    if (name == currentVariant) return;
    // Stored before the variable is set, so that a change notice calling back here finds the same
    // name and returns.
    currentVariant = name;
    if (currentVariantVariable) currentVariantVariable->Set(name);
    Load(Current360RawPath());
}

// A part that the address lacks keeps its earlier value: after "360/Hall.Night", the address
// "360/Lobby" still asks for "Night", which is used if Lobby has it.
void App360Loader::Parse360Path(const std::string& address) {
    const Panorama::Address parsed = Panorama::ParseAddress(address);
    current360 = parsed.folder;
    if (parsed.key) currentKey = *parsed.key;
    if (parsed.variant && *parsed.variant != currentVariant) {
        // The switcher shows what the variable holds: the variant of the address must reach it.
        currentVariant = *parsed.variant;
        if (currentVariantVariable) currentVariantVariable->Set(currentVariant);
    }
}

Panorama::VariantTable App360Loader::GetFolderData(const std::string& path) const {
    return Panorama::FolderData(path, MorvanePackagedDataMap::GetFolders(Panorama::ParentOf(path)));
}

// Gives the folder to load, or an empty path when the view is not in the packaged-data map. The
// lookup needs current360 in the form of the table's keys, with a parent and no leading slash: a
// bare "Hall" looks under "Hall/" and finds nothing.
std::string App360Loader::Current360RawPath() {
    const Panorama::VariantTable table = GetFolderData(current360);
    const auto entry = table.find(current360);
    if (entry == table.end()) return {};
    const Panorama::VariantEntry& found = entry->second;
    // An empty name counts as blank too. The default folder is then taken, and the name of its
    // variant, if it has one, becomes the current variant, so that the variable agrees with what
    // is shown.
    if (std::ranges::all_of(currentVariant, [](unsigned char c) { return std::isspace(c); })) {
        for (const auto& [name, path] : found.variants) {
            if (path == found.defaultPath) {
                currentVariant = name;
                if (currentVariantVariable) currentVariantVariable->Set(name);
                break;
            }
        }
        return found.defaultPath;
    }
    if (const std::string* variant = found.Find(currentVariant)) return *variant;
    // The view lacks the wanted variant and falls back to its default folder. currentVariant is
    // left alone, so the choice applies again in a view that has it.
    return found.defaultPath;
}

std::vector<std::string> App360Loader::AllVariant() const {
    const Panorama::VariantTable table = GetFolderData(current360);
    const auto entry = table.find(current360);
    std::vector<std::string> names;
    // A single variant leaves nothing to choose, so it is reported as none.
    if (entry == table.end() || entry->second.variants.size() < 2) return names;
    for (const auto& [name, path] : entry->second.variants) names.push_back(name);
    return names;
}

// Starts showing a resolved folder. An empty path, which Current360RawPath gives for an unknown
// view, takes the pictures off both cubes and starts no routine.
void App360Loader::Load(const std::string& path) {
    Init();
    if (path.empty()) {
        for (Cube360Behaviour* cube : {cubeFront.Get(), cubeBack.Get()}) {
            cube->SetAlpha(1);
            cube->UnLoad360();
        }
        return;
    }
    // Stops the wait of an earlier load before it can swap the cubes. cubeFront is then still the
    // cube that was loading, and its own Load replaces the unfinished work.
    loadRoutine.Stop();
    if (variantSwitcher && variantEnum && currentVariantVariable) {
        const std::vector<std::string> variants = AllVariant();
        variantSwitcher->Owner().SetActive(variants.size() > 1);
        // The list is replaced before the switcher is refreshed. With fewer than two variants the
        // switcher is hidden and the enum keeps its old values.
        if (variants.size() > 1) {
            variantEnum->Clear();
            variantEnum->AddRange(variants);
            variantSwitcher->Refresh();
        }
    }
    loadRoutine = StartRoutine(LoadRoutine(path));
}

Engine::Routine App360Loader::LoadRoutine(std::string path) {
    Engine::Log::Info("LoadRoutine :: {}", path);
    cubeFront->Load(path, source, ".jpg");
    while (cubeFront->IsLoading()) co_await Engine::NextFrame();
    // The new view has reached full alpha by now, so the old one can be hidden and its pictures
    // let go.
    cubeBack->SetAlpha(0);
    cubeBack->UnLoad360();
    // The cube just loaded becomes cubeBack and grows to 1.1, and the hidden one becomes cubeFront
    // at 0.9, ready to fade in inside it at the next load.
    std::swap(cubeFront, cubeBack);
    cubeFront->Owner().SetLocalScale(Engine::Vec3(0.9f));
    cubeBack->Owner().SetLocalScale(Engine::Vec3(1.1f));
    loadRoutine = {};
}

Engine::Asset<Engine::Texture> App360Loader::GetCached(const std::string& path) const {
    const auto* found = cachedTexture.Find(path);
    return found ? *found : Engine::Asset<Engine::Texture>();
}

void App360Loader::AddCached(const std::string& path, Engine::Asset<Engine::Texture> texture) {
    // Set again at each call so that a cacheSize changed while running takes effect. At 0, Add
    // drops the new entry at once.
    cachedTexture.capacity = static_cast<std::size_t>(std::max(0, cacheSize) * 6);
    cachedTexture.Add(path, std::move(texture));
}

std::optional<Info360> App360Loader::GetCachedData(const std::string& path) const {
    const auto* found = cachedData.Find(path);
    return found ? std::optional<Info360>(*found) : std::nullopt;
}

void App360Loader::AddCachedData(const std::string& path, const Info360& record) {
    cachedData.capacity = static_cast<std::size_t>(std::max(0, cacheSize) * 6);
    cachedData.Add(path, record);
}

// Puts the gyro button and cameras back to their recorded state, then applies the settings of the
// new view on top. The order keeps the values of one view from leaking into the next.
void App360Loader::ApplyInfoSettings(const std::optional<Info360>& infoSettings) {
    if (!applyInfoSettings) return;
    auto* gyro = Owner().FindInChildren<Morvane::GyroscopeTouchBehaviour>(Engine::Inactive::Include);
    auto* look = Owner().FindInChildren<Morvane::CameraLookBehaviour>(Engine::Inactive::Include);
    auto* zoom = Owner().FindInChildren<Morvane::CameraZoomBehaviour>(Engine::Inactive::Include);
    // Acts only if an earlier view left the button shown or hidden against its recorded state.
    // With settings present, the view's own useGyro decides again further down.
    if (gyroBtn && gyroBtn->Owner().IsActive() != defaultGyroGoState) {
        if (defaultGyroGoState) {
            gyroBtn->Owner().SetActive(true);
            gyroBtn->SetIsOn(defaultGyroState);
        } else {
            gyroBtn->SetIsOn(false);
            gyroBtn->Owner().SetActive(false);
        }
    }
    if (resetCameraOrientation) {
        if (gyro) Restore(*gyro, gyroDefaultValue);
        if (look) Restore(*look, touchDefaultValue);
        if (zoom) Restore(*zoom, zoomDefaultValue);
    }
    if (!infoSettings) {
        // A view without settings has no title and no minimap of its own.
        if (titleGo) titleGo->SetActive(false);
        if (minimapParent) minimapParent->Owner().SetActive(false);
        return;
    }
    const Info360& settings = *infoSettings;
    if (gyroBtn) {
        if (!settings.useGyro) gyroBtn->SetIsOn(false);
        gyroBtn->Owner().SetActive(settings.useGyro);
    }
    if (look) {
        look->continusXAxisRotation = settings.loopXAxis;
        // With the limit off the range is not written, so what holds is the range restored above
        // or, without resetCameraOrientation, the one in force before.
        if (settings.limitXAxis) look->horizontalLimit = {settings.xAxisMin, settings.xAxisMax};
        if (settings.limitYAxis) look->verticalLimit = {settings.yAxisMin, settings.yAxisMax};
    }
    if (zoom) {
        zoom->zoomRange = {settings.focalMin, settings.focalMax};
        // Both ends count as inside. The default of -1 lies outside 30 to 90, so such a view uses
        // the zoom's own start position.
        if (settings.focalMin <= settings.focalDefault && settings.focalDefault <= settings.focalMax) {
            zoom->RestoreStartPosition(settings.focalDefault);
        } else {
            zoom->RestoreStartPosition();
        }
    }
    const Engine::Localisation& localisation = Engine::Service<Engine::Localisation>();
    if (titleGo) {
        const std::string title = settings.name.GetText(localisation.CurrentLanguage());
        titleGo->SetActive(titleLabel && !title.empty());
        if (titleLabel) titleLabel->SetText(title);
    }
    if (minimapParent && minimapImage) {
        // Without a picture the whole minimap is hidden, and the layer name below is left as it
        // was.
        if (!settings.minimap) {
            minimapParent->Owner().SetActive(false);
            return;
        }
        minimapParent->Owner().SetActive(true);
        minimapImage->sprite = settings.minimap;
        minimapImage->SetMaterialDirty();
        if (auto* fitter = minimapImage->Owner().Get<Engine::AspectFitter>(); fitter && settings.minimap->texture) {
            // A picture of 1024 by 512 gives a ratio of 2. The lower bound of 1 on the height
            // rules out a division by zero.
            fitter->aspectRatio = static_cast<float>(settings.minimap->texture->Width()) /
                                  static_cast<float>(std::max(1, settings.minimap->texture->Height()));
            fitter->Fit();
        }
        if (minimapLayer) {
            // The label's parent is switched rather than the label, so whatever else sits under
            // that parent disappears with an empty name.
            if (Engine::SceneObject* parent = minimapLayer->Owner().Parent())
                parent->SetActive(!settings.layer.empty());
            if (!settings.layer.empty()) minimapLayer->SetText(localisation.Translate(settings.layer));
        }
    }
}

ENGINE_REGISTER(Cube360Behaviour, App360Loader);
