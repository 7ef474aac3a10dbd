#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/render/components/renderers.h"
#include "engine/render/components/texture.h"
#include "engine/ui/canvas.h"
#include "foundation/data/references.h"

namespace Morvane {

/// Third-order harmonics of one baked probe: 9 coefficients for each of red, green and blue, channel after channel.
struct SphericalHarmonics {
    static void Describe(Engine::TypeBuilder<SphericalHarmonics>& type);
    std::vector<float> coefficients = std::vector<float>(27, 0.0f);
};

/// Where one renderer's light lies in a scenario's lightmaps.
struct RendererInfo {
    static void Describe(Engine::TypeBuilder<RendererInfo>& type);
    Engine::Handle<Engine::MeshRenderer> renderer;  ///< May be empty.
    int lightmapIndex = -1;
    Engine::Vec4 lightmapOffsetScale{1, 1, 0, 0};  ///< Scale x, scale y, offset x, offset y.
};

/// The baked light of one scenario: lightmaps and each renderer's place in them, and the probes.
struct LightingScenarioData {
    static void Describe(Engine::TypeBuilder<LightingScenarioData>& type);
    std::vector<RendererInfo> rendererInfos;
    std::vector<Engine::Asset<Engine::Texture>> lightmaps;     ///< Colour.
    std::vector<Engine::Asset<Engine::Texture>> lightmapsDir;  ///< Direction, read in directional mode only.
    /// One entry for each lightmap as soon as any has a mask; empty entries stand for lightmaps without one.
    std::vector<Engine::Asset<Engine::Texture>> shadowMasks;
    int lightmapsMode = 0;  ///< 0 non-directional, 1 combined directional.
    std::vector<SphericalHarmonics> lightProbes;
    bool hasRealtimeLights = false;  ///< Stored only.
};

/// A scenario under its key, the name of a scene.
struct LightingSceneItem {
    static void Describe(Engine::TypeBuilder<LightingSceneItem>& type);
    std::string sceneName;
    LightingScenarioData lightingScenariosData;
};

/// One record of the global lightmap set.
struct LightmapRecord {
    Engine::Asset<Engine::Texture> color;
    Engine::Asset<Engine::Texture> direction;
    Engine::Asset<Engine::Texture> shadowMask;
};

/// The baked lighting that draws now, for the whole run: the lightmap mode and the global lightmap set. A scene's
/// own set goes in when it is loaded singly (its SceneLighting); after that only lighting scenarios change it.
class GlobalLightmaps {
public:
    static int Mode();
    /// 0 non-directional, anything else directional: the renderer then reads the direction maps.
    static void SetMode(int mode);
    /// The set as a scenario last put it in; empty after a scenario without lightmaps.
    static const std::vector<LightmapRecord>& Records();
    /// Puts in the set, and its colour maps, direction maps and shadow masks into the renderer when one draws.
    static void Set(std::vector<LightmapRecord> records);
};

/// The record set that a scenario makes: none when it stores no lightmaps, with a warning that names `what`.
std::vector<LightmapRecord> BuildLightmaps(const LightingScenarioData& data, const std::string& what);

/// Puts each renderer in its place in the lightmaps. A failure stops at that info: the rest are not applied.
void ApplyRendererInfos(const std::vector<RendererInfo>& infos, const std::string& failurePrefix);

/// The probe coefficients of a scenario, ready to replace those of the scene's LightProbes.
std::vector<float> PrepareProbes(const LightingScenarioData& data);
/// Replaces the baked coefficients of the first enabled LightProbes; a failure is logged with `warning`. A scenario
/// that stores no probes changes nothing: its scene brings its own probes, or it has none.
void ApplyProbes(const std::vector<float>& coefficients, const std::string& warning);

/// Stores the baked lighting of its own scene under the names of scenarios, and applies one of them when the scene
/// set loader asks for the scenario of the active scene. One stands in each scene that carries baked objects.
class AutoLoadBakingData : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<AutoLoadBakingData>& type);

    /// The enabled ones, in the order they were enabled.
    static const std::vector<AutoLoadBakingData*>& sList();
    /// Every enabled instance applies what it stores under `sceneName`.
    static void sLoadLightingScenario(const std::string& sceneName);
    static void sStoreLightmapInfos(const std::string& sceneName);
    static void sClearLightmapInfos();
    static void sClearLightmapInfos(const std::vector<std::string>& keepSceneList);

    std::vector<LightingSceneItem> myScenesLightingData;
    bool verbose = false;
    bool latestBuildHasRealtimeLights = false;

    void LoadLightingScenario(const std::string& sceneName);
    /// The scenario's stored probes, when it has any, replace the scene's.
    void LoadLightProbes(const LightingSceneItem& item);
    /// Authoring: captures the baked lighting that draws now under `sceneName`.
    void StoreLightmapInfos(const std::string& sceneName);
    void ClearLightmapInfos() { myScenesLightingData.clear(); }
    void ClearLightmapInfos(const std::vector<std::string>& keepSceneList);
    /// The first loaded scene whose roots hold this object's root.
    Engine::Scene* OwnScene() const;

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
    void Apply(const LightingSceneItem& item);
    std::string OwnSceneName() const;

    std::map<std::string, std::vector<float>> lightProbesRuntime;
};

/// Switches lighting scenarios by a text variable: each scenario is a scene of its own, loaded beside the product
/// scene while its stored lightmaps, renderer places and probes go in, behind a fading panel. A request during a
/// change is dropped; a switch waits for the previous one to end.
class LevelLightmapData : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<LevelLightmapData>& type);

    std::vector<LightingSceneItem> myScenes;
    DataType::StringReference sceneNameRef;  ///< The chosen scenario, a scene name.
    bool loadOnEnable = true;
    Engine::Handle<Engine::CanvasGroup> fadePanel;
    float fadeTime = 0.3f;   ///< Seconds of scaled time.
    float waitTime = 0.15f;  ///< Between applying and fading out.
    bool verbose = false;

    void RequestChange();
    void LoadLightingScenario(const std::string& sceneName);
    void UnLoadScenes(const std::string& keepScene);
    void ApplyRendererInfo(const std::vector<RendererInfo>& infos);
    /// The scenario's stored probes, when it has any, replace those of its scene.
    void LoadLightProbes(const LightingSceneItem& item);
    bool IsChanging() const { return currentChangeSceneRoutine.IsRunning(); }
    bool IsSwitching() const { return currentSwitchRoutine.IsRunning(); }

private:
    void OnEnable() override;
    void OnStart() override;
    Engine::Routine ChangeSceneRoutine();
    Engine::Routine SwitchSceneRoutine(LightingSceneItem item, Engine::RoutineHandle previous);

    std::map<std::string, std::vector<float>> lightProbesRuntime;
    Engine::RoutineHandle currentChangeSceneRoutine;
    Engine::RoutineHandle currentSwitchRoutine;
};

}  // namespace Morvane
