/*
 * Answers small questions about pointers, the screen and rays from the current state of the
 * engine's services, with a fallback when a service is absent.
 */
#include "navigation/cameras/touch_input.h"

#include "engine/render/components/render_system.h"

namespace Morvane::TouchInput {

using namespace Engine;

bool OnlySecondButtonHeld(const std::vector<Pointer>& pointers) {
    if (pointers.empty()) return false;
    const auto& buttons = pointers.front().buttons;
    for (int i = 0; i < kPointerButtons; ++i) {
        // Each button must match: the one at index 1 held, the others released.
        if (buttons[i].held != (i == 1)) return false;
    }
    return true;
}

bool OnlySecondButtonHeld() {
    const Gestures* gestures = FindService<Gestures>();
    return gestures && OnlySecondButtonHeld(gestures->Pointers());
}

Vec2 ScreenSize() {
    const RenderSystem* render = RenderSystem::Find();
    return render ? glm::max(Vec2(render->ScreenSize()), Vec2(1)) : Vec2(1);
}

const Pointer* MouseOver(const SceneObject& object) {
    const Gestures* gestures = FindService<Gestures>();
    if (!gestures) return nullptr;
    const Pointer* found = nullptr;
    for (const Pointer& pointer : gestures->Pointers()) {
        if (pointer.kind != PointerKind::Mouse) continue;
        for (TouchLayer* layer : gestures->Layers()) {
            Handle<SceneObject> target;
            const LayerHit hit = layer->HitTest(pointer, target);
            // A miss passes the pointer to the next layer; the first layer that claims it ends the
            // search, even when its target is another object.
            if (hit == LayerHit::Miss) continue;
            if (hit == LayerHit::Hit && target.Get() == &object) found = &pointer;
            break;
        }
    }
    return found;
}

Vec3 OnLevel(const Ray& ray, float height) {
    // From height 10 with a direction y of -0.5, level 0 lies at (0 - 10) / -0.5 = 20 along the
    // ray. The threshold avoids dividing by almost zero.
    const float distance = std::abs(ray.direction.y) < 1e-6f ? 0 : (height - ray.origin.y) / ray.direction.y;
    return ray.PointAt(distance);
}

}  // namespace Morvane::TouchInput
