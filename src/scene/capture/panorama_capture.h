#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/io/picture.h"
#include "engine/render/components/camera.h"
#include "engine/render/components/material.h"
#include "foundation/ranges/range.h"
#include "scene/layers/layer_model.h"

namespace PanoramaCapture {

/// What `camera` shows at `resolution`, rendered through a temporary target that is released afterwards; with
/// `resample`, rendered with the longer side at `resamplingSize` and brought down to `resolution` by averaging.
/// The camera keeps its own target.
Engine::Picture CaptureCamera(Engine::Camera& camera, Engine::IVec2 resolution, bool resample, int resamplingSize);

/// The size a resampled shot is rendered at: `resolution` times min(size / width, size / height), each side
/// rounded to the nearest whole pixel, halves to even.
Engine::IVec2 ResampledSize(Engine::IVec2 resolution, int resamplingSize);

}  // namespace PanoramaCapture

/// A turntable capture for making panorama material from a 3D scene: the camera goes round a target over a grid
/// of yaws and elevations, once for each scene state (objects shown or the current layer), and each shot is
/// written as a JPEG file "<basename>_<state>_<elevation>_<yaw>.jpg". States run from 0 up to and including their
/// count: in the list mode the last one shows every object. Designers start it from a control.
class MorvaneCapture360 : public Engine::Behaviour {
public:
    struct MorvaneCapture360Item {
        enum class StateMode { SceneObjectList, SceneObjectCombinaison, LayerModel };

        static void Describe(Engine::TypeBuilder<MorvaneCapture360Item>& type);

        VornTools::RangeFloat rangeX{0, 360};  ///< Yaws, degrees; the last step stops one step short of max.
        VornTools::RangeFloat rangeY{0, 80};   ///< Elevations, degrees.
        float distance = 10;                   ///< From the target point.
        Engine::Vec3 scale{1, 1, 1};           ///< Of the camera's offset from the target point, axis by axis.
        int countX = 24;                       ///< Shots a turn.
        int countY = 3;                        ///< Elevation steps.
        std::string basename = "Capture360";
        Engine::Handle<Engine::SceneObject> centerTarget;  ///< The world's origin when empty.
        Engine::Vec3 offset{0, 0, 0};
        StateMode stateMode = StateMode::LayerModel;
        std::vector<Engine::Handle<Engine::SceneObject>> activeTarget;  ///< For the two object modes.
        Engine::Handle<Morvane::Layer::LayerModel> layerModel;          ///< For the layer mode.

        /// Every shot of every state, synchronously. A file that cannot be written ends the capture there, with
        /// an Error; the camera always gets its target back.
        void CaptureNow(Engine::Camera& camRT, const std::string& path, Engine::IVec2 size, int jpegQuality,
                        bool resample, int resamplingSize);
        int GetStateCount() const;
        void SetState(int k);
        void MoveCamera(Engine::Camera& camRT, int x, int y, int k);
        /// The name of a shot's file in `path`.
        std::string FileName(const std::string& path, int k, int y, int x) const;
    };

    static void Describe(Engine::TypeBuilder<MorvaneCapture360>& type);

    MorvaneCapture360Item config;
    Engine::Handle<Engine::Camera> m_Camera;
    Engine::IVec2 resolution{1024, 512};  ///< Of the pictures written, pixels.
    int quality = 75;                     ///< JPEG, 0 to 100.
    bool useResampling = false;           ///< Render larger and bring down by averaging.
    int baseResamplingSize = 2048;        ///< The longer side of the larger render.

    /// Writes every shot into the folder, which is made when missing; a relative one lies in the temporary folder.
    /// A failure is logged and ends the capture.
    void CaptureNow(const std::string& path);
};

/// Shows what surrounds its camera as one equirectangular picture, twice as wide as high: each frame a hidden
/// copy of the camera renders the six faces of a cube, and the conversion material draws the cube into the
/// camera's output, turned with the camera. It publishes the cube as "_WorldCube" and a texture
/// "_Equirectangular" for other shaders, but draws nothing into the latter. Without the conversion shader it
/// passes the picture through.
class EquirectangularEffect : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<EquirectangularEffect>& type);

    int cubemapSize = 512;           ///< Pixels, the side of each face.
    int equirectangularSize = 1024;  ///< Pixels, the height of "_Equirectangular"; its width is twice that.
    /// Reads the cube given as the draw's "_MainTex" and turns its directions by "_Rotation", a quaternion (x, y,
    /// z, w): the camera's turn followed by a quarter turn left, as its columns start at the world's +x.
    std::string cubemapToEquirectangularSharder = "Panorama/CubeToEquirect";
    /// Width to height. On a viewport narrower than this, the panorama keeps its own shape, twice as wide as high,
    /// in a band across the middle of the viewport, and what lies above and below is left as the cameras beneath
    /// drew it. 0 stretches the panorama over the camera's viewport on every shape.
    float letterboxBelow = 0;

    /// Makes what is missing; false when the effect cannot run, and the picture then passes through.
    bool CheckResources();
    /// Renders the copy camera into the faces of the cube whose bits are set (+x, -x, +y, -y, +z, -z).
    void UpdateCubemap(int faceMask);

    Engine::Camera* CopyCamera() const { return cam.Get(); }
    const Engine::Asset<Engine::RenderTexture>& Cubemap() const { return rtex_Cubemap; }
    const Engine::Asset<Engine::RenderTexture>& Equirectangular() const { return rtex_Equi; }
    /// The rotation that the conversion turns the cube's directions by.
    Engine::Quat ConversionRotation() const;
    /// Where the panorama is drawn, as a fraction of its camera's target: the camera's viewport, or the band in it.
    Engine::Rect DrawnViewport() const;

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnRenderImage(Engine::RenderTexture& source, Engine::RenderTexture* destination);
    void CopySettings();

    Engine::Handle<Engine::Camera> cam;
    Engine::Asset<Engine::RenderTexture> rtex_Cubemap;
    Engine::Asset<Engine::RenderTexture> rtex_Equi;
    Engine::Asset<Engine::Material> cubemapToEquirectangularMateral;
    bool unsupportedReported = false;
};
