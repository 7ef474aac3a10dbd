#pragma once

#include "engine/core/assets/content.h"
#include "support/engine_test.h"
#include "ui/notices/info_dialog.h"
#include "ui/notices/info_notification.h"

namespace Testing {

/// A run with the application's own content mounted and its UI root made, as the application starts.
class UiRootTest : public EngineTest {
protected:
    UiRootTest() { Engine::Service<Engine::Content>().MountFolder(SourceDir() / "content" / "app"); }

    Engine::SceneObject& MakeRoot() {
        LoadScene(R"([{"name": "Camera", "components": [{"type": "Camera", "clear": "SolidColor",
                        "background": "#F3F1EC"}]}])");
        root = &Make(R"({"name": "UiRoot", "template": "ui/root"})");
        return *root;
    }

    Morvane::InfoDialogSingleton& DialogService() { return *Morvane::InfoDialogSingleton::Instance(); }

    Engine::SceneObject* root = nullptr;
};

}  // namespace Testing
