#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/render/components/camera.h"
#include "engine/ui/graphic.h"

class VornDocumentBehaviour;

namespace Morvane {

/// A screenshot of the 3D view at a fixed size, framed by a composition that a second camera sees (a raw image
/// showing the render, with whatever the scene puts around it), saved as a PNG in the temporary folder and shared.
/// A call while a screenshot is under way is ignored; however a screenshot ends, the cameras get their own targets
/// back and the temporary ones are released.
class RuntimeScreenshot : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<RuntimeScreenshot>& type);

    std::string screenName = "Capture";        ///< The start of the file's name.
    Engine::Handle<Engine::Camera> screenCam;  ///< Renders the composition; its object is active only meanwhile.
    Engine::Handle<Engine::RawImage> rImage;   ///< Shows the scene's render in the composition.
    bool clampSize = true;                     ///< The longer side becomes maxClampedSize.
    int maxClampedSize = 2048;                 ///< Pixels.
    Engine::Handle<VornDocumentBehaviour> documentShare;

    void TakeScreenshot();
    bool IsTakingScreenshot() const { return running.IsRunning(); }
    /// The size of a screenshot of a screen of that size.
    Engine::IVec2 CaptureSize(Engine::IVec2 screen) const;
    /// The enabled camera that draws last, or none.
    static Engine::Camera* GetTargetCamera();
    /// The file of the last screenshot; empty before the first.
    const std::string& LastPath() const { return lastPath; }

private:
    Engine::Routine ScreenshotRoutine();

    Engine::RoutineHandle running;
    std::string lastPath;
};

}  // namespace Morvane
