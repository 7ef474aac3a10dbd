#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/ui/rect.h"

namespace Morvane {

/// Everything that places a UI rectangle in its parent: local position, rotation (Euler degrees), scale, the
/// anchored position with depth, the anchors, the pivot and the size delta. A plain value; it owns nothing.
struct LayoutSytemRectData {
    static void Describe(Engine::TypeBuilder<LayoutSytemRectData>& type);

    LayoutSytemRectData() = default;
    /// A copy of the rectangle's placement.
    LayoutSytemRectData(const Engine::UiRect& rect) { CopyRect(rect); }  // NOLINT: converts, as a snapshot should.

    Engine::Vec3 localPosition{0};
    Engine::Vec3 localRotation{0};  ///< Degrees.
    Engine::Vec3 localScale{0};
    Engine::Vec3 anchoredPosition3D{0};
    Engine::Vec2 anchorMax{0};
    Engine::Vec2 anchorMin{0};
    Engine::Vec2 pivot{0};
    Engine::Vec2 sizeDelta{0};

    void CopyRect(const Engine::UiRect& rect);
    /// Writes the placement back, in the order of the fields, so that the later writes win.
    void RestoreRect(Engine::UiRect& rect) const;
    /// Writes the blend of two placements at `t` (clamped to 0..1): vectors linearly, the rotation as a normalised
    /// linear blend of the two turns.
    static void Lerp(Engine::UiRect& rect, const LayoutSytemRectData& from, const LayoutSytemRectData& to, float t);

    bool operator==(const LayoutSytemRectData&) const = default;
};

/// The anchored position of a rectangle with the depth of its object.
Engine::Vec3 AnchoredPosition3D(const Engine::UiRect& rect);
void SetAnchoredPosition3D(Engine::UiRect& rect, Engine::Vec3 value);

/// Several stored arrangements of the same UI rectangles (portrait and landscape, compact and expanded), one
/// snapshot per layout and target, written by hand in the scene. One layout is applied at a time, by index or by
/// name; the system watches nothing itself and applies nothing when it starts. `Entry` is the snapshot record, which
/// differs between the plain and the animated system.
template <class Entry>
class StoredLayoutSystem : public Engine::Behaviour {
public:
    std::vector<std::string> layoutNames;  ///< A layout's index is its place here.
    std::vector<Engine::Handle<Engine::UiRect>> rectTargetsList;
    std::vector<Entry> layoutEntry;  ///< Ideally one per layout and target, in any order.
    int defaultLayer = 0;            ///< Read by nothing; kept for the designer.

    int CurrentLayer() const { return mCurrentLayer; }
    /// Applies the layout unless it is the current one already (0 at first).
    void SetCurrentLayer(int value);
    std::string CurrentLayerName() const;
    /// Applies the named layout even when it is current; an unknown name is a warning.
    void SetCurrentLayerName(const std::string& value);
    virtual void SetLayout(int id);
    /// Builds the cache of entries by layout, once; entries changed later are not seen.
    void Init();

    const Entry* GetEntry(const std::string& lName, const Engine::SceneObject& go) const;
    std::vector<const Entry*> GetEntries(const std::string& lName) const;
    std::vector<const Entry*> GetEntries(const Engine::SceneObject& go) const;

    /// Drops entries of unknown layouts or targets.
    void CleanLayerSystemEntries();
    /// Cleans, then leaves exactly one entry per layout and target: blank ones for missing pairs, the first of
    /// doubled ones.
    void FixUiLayoutSystemEntries();

protected:
    template <class T>
    static void DescribeStored(Engine::TypeBuilder<T>& type);
    void OnEnable() override { Init(); }
    /// The entries of the current layout, in list order.
    std::vector<Entry*> CurrentEntries();

    std::map<int, std::vector<std::size_t>> cacheLayoutDict;  ///< Indexes into layoutEntry, by layout.
    int mCurrentLayer = 0;
    bool isInit = false;
};

/// The snapshot of the plain system: the placement's fields stand beside the name, the target and the flag.
struct FlatLayoutEntry : LayoutSytemRectData {
    static void Describe(Engine::TypeBuilder<FlatLayoutEntry>& type);
    std::string layoutName;
    Engine::Handle<Engine::UiRect> rTarget;
    bool isActive = false;  ///< Whether the target's object is active in this layout.

    LayoutSytemRectData& Data() { return *this; }
    const LayoutSytemRectData& Data() const { return *this; }
    void SaveTargetLayout();
    void LoadTargetLayout() const;
};

/// The snapshot of the animated system, which keeps the placement in a record of its own.
struct AnimatedLayoutEntry {
    static void Describe(Engine::TypeBuilder<AnimatedLayoutEntry>& type);
    std::string layoutName;
    Engine::Handle<Engine::UiRect> rTarget;
    bool isActive = false;
    LayoutSytemRectData data;

    LayoutSytemRectData& Data() { return data; }
    const LayoutSytemRectData& Data() const { return data; }
    void SaveTargetLayout();
    void LoadTargetLayout() const;
};

/// The stored layouts, applied at once.
class VornUiLayoutSystem : public StoredLayoutSystem<FlatLayoutEntry> {
public:
    using LayoutSytemEntry = FlatLayoutEntry;
    static void Describe(Engine::TypeBuilder<VornUiLayoutSystem>& type);
};

/// The stored layouts with a glide: a switch moves every target from wherever it stands to its stored placement
/// over `transitionTime`, linearly, then applies the layout exactly. Targets hidden in the new layout stay in view
/// until the glide ends. A switch during a glide starts from where the glide had got to.
class AnimatedUiLayoutSystem : public StoredLayoutSystem<AnimatedLayoutEntry> {
public:
    using LayoutSytemEntry = AnimatedLayoutEntry;
    static void Describe(Engine::TypeBuilder<AnimatedUiLayoutSystem>& type);

    bool animateTransition = false;
    float transitionTime = 0.5f;  ///< Seconds of scaled time.

    void SetLayout(int id) override;
    void SetLayoutImmediate();
    bool IsGliding() const { return currentAnimationRoutine.IsRunning(); }

private:
    Engine::Routine SetLayoutAnimatedRoutine();
    Engine::RoutineHandle currentAnimationRoutine;
};

}  // namespace Morvane
