#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/io/picture.h"
#include "engine/render/components/camera.h"
#include "engine/ui/graphic.h"

class UiRadarMapBehaviour;

/// Renders the camera on its object into picture files, one a listed resolution, such as the top-down view of a site
/// that a minimap shows. An authoring tool: `morvane-author apply` runs CaptureNow; nothing calls it at run time.
class CaptureCameraBehaviour : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<CaptureCameraBehaviour>& type);

    enum class CaptureFormat { jpg = 0, png = 1 };

    /// One picture of the capture.
    struct CaptureCameraItem {
        static void Describe(Engine::TypeBuilder<CaptureCameraItem>& type);

        std::string suffixName;                   ///< After the capture's file name.
        Engine::IVec2 size{1024, 1024};           ///< Pixels of the written picture.
        Engine::Asset<Engine::RenderTexture> rt;  ///< While it renders.

        /// Renders and writes path/filename+suffixName.png or .jpg; false, with the reason logged, when it cannot.
        bool CaptureNow(Engine::Camera& camera, const std::filesystem::path& path, const std::string& filename,
                        CaptureFormat format, bool resample, int resamplingSize);
        /// The camera's view at `size`, rendered at up to `resamplingSize` pixels a side and averaged down when
        /// `resample` is set.
        Engine::Picture Render(Engine::Camera& camera, bool resample, int resamplingSize);
        void ClearRender();
    };

    bool useResampling = true;
    int baseResamplingSize = 2048;  ///< Pixels of the longer side rendered before averaging down.
    CaptureFormat format = CaptureFormat::jpg;
    std::string filename = "Capture";
    std::vector<CaptureCameraItem> resolutions;

    /// Writes every resolution below `path`, which is made when missing. Without a camera on this object nothing is
    /// rendered or written.
    void CaptureNow(const std::string& path);

    /// A render target's pixels, as a picture of its size.
    static Engine::Picture GetRTPixels(Engine::RenderTexture& renderTarget) { return renderTarget.Read(); }
};

/// Sets a minimap up from the capture camera it stands on: gives every minimap of the scene the captured picture,
/// and puts the two world points that calibrate them on the level ground under the picture's top-left and
/// bottom-right corners. An authoring tool, run with `morvane-author apply`.
class UiRadarMapHelper : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<UiRadarMapHelper>& type);

    Engine::Handle<Engine::Camera> screenshotCamera;                ///< Found on this object when unset.
    Engine::Handle<CaptureCameraBehaviour> captureCameraBehaviour;  ///< Found on this object when unset.
    Engine::Vec3 TR_anchor_TopLeft{0};                              ///< World, at ground level.
    Engine::Vec3 TR_anchor_BottomRight{0};
    std::vector<Engine::Handle<UiRadarMapBehaviour>> radarMapBehaviours;  ///< Every minimap of the scene, when found.
    Engine::Asset<Engine::Sprite> mapSprite;                              ///< The captured picture.
    Engine::Handle<Engine::SceneObject> worldPoint_TopLeft;
    Engine::Handle<Engine::SceneObject> worldPoint_BottomRight;

    /// All of it: the picture, the anchors and the world points.
    void UpdateMinimap();
    void UpdateMinimapTexture();
    void UpdateAnchors();
    void UpdateWorldPoint();

private:
    bool FindParts();
};
