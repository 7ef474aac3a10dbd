#pragma once

#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "ui/layout/layout_systems.h"

namespace Morvane {

/// Turns a laid-out row of UI items into a burger menu. With its toggle on, the items stand in their slots of the
/// row; with it off, they gather onto one closed placement (usually the burger button), and each change glides
/// between the two. Each item leaves an invisible placeholder of its layout size in the row, so the row keeps its
/// layout, and moves itself into an overlay that layout ignores. The set-up runs once, once the row is laid out;
/// the row stays hidden until then. The placeholders and the overlay live as long as the row.
class AnimatedBurger : public Engine::Behaviour {
public:
    /// One item: where it stands open (its placeholder) and closed.
    struct ItemData {
        Engine::Handle<Engine::UiRect> targetTransform;
        Engine::Handle<Engine::UiRect> onCopyTransform;
        Engine::Handle<Engine::UiRect> offCopyTransform;
        LayoutSytemRectData onRectdata;
        LayoutSytemRectData offRectdata;

        void UpdateOnLayout();
        void UpdateOffLayout();
        void UpdateLayouts() {
            UpdateOnLayout();
            UpdateOffLayout();
        }
        /// The blend from closed to open at `t` when opening, from open to closed when closing.
        void TweenRect(bool state, float t);
    };

    static void Describe(Engine::TypeBuilder<AnimatedBurger>& type);

    Engine::Handle<Engine::Toggle> burgerToggle;            ///< On is open.
    Engine::Handle<Engine::UiRect> offRectTransform;        ///< The closed placement that every item shares.
    Engine::Handle<Engine::UiRect> parentUi;                ///< The laid-out row whose active children are the items.
    Engine::Handle<Engine::CanvasGroup> parentCanvasGroup;  ///< Hidden while the set-up runs.
    float duration = 0.3f;                                  ///< Seconds of one glide; 0 or less switches at once.

    Engine::UiRect* NewLayout() const { return newLayout.Get(); }
    const std::vector<ItemData>& Items() const { return items; }
    bool IsReady() const { return ready; }

    void OnBurgerValueChanged(bool state) { TweeRectTransform(state, duration); }
    void TweeRectTransform(bool state, float seconds);
    static void CopyRectData(Engine::UiRect& destRect, const Engine::UiRect& srcRect);

private:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    Engine::Routine InitBurgerRoutine();
    Engine::Routine TweeRectTransformRoutine(bool state, float seconds);
    void RefreshRecords();

    Engine::Handle<Engine::UiRect> newLayout;
    std::vector<ItemData> items;
    bool isInit = false;
    bool ready = false;
};

}  // namespace Morvane
