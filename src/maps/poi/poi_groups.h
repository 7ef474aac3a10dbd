#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "foundation/data/variables.h"

class PointOfInterestOverlay2;

/// Turns the children of marked scene nodes into points of interest: each child whose name, changed by a
/// modifier, passes a translation and a pattern test gets an overlay. A boolean variable shows or hides a group, and
/// a text variable receives the value of the point whose toggle is on.
class InfoPoiHelperBehaviour : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<InfoPoiHelperBehaviour>& type);

    struct stringModifierReplaceItem {
        std::string mOld;
        std::string mNew;
        static void Describe(Engine::TypeBuilder<stringModifierReplaceItem>& type);
    };
    struct stringModifier {
        std::string prefix;
        std::string suffix;
        std::vector<stringModifierReplaceItem> replaceBy;
        std::string Process(std::string s) const;
        static void Describe(Engine::TypeBuilder<stringModifier>& type);
    };

    struct InfoPoiHelperBehaviourItem {
        Engine::Handle<Engine::SceneObject> target;
        bool useRecursive = false;
        Engine::Asset<Engine::Template> templateModel;  ///< Carries a PointOfInterestOverlay2.
        Engine::Asset<Morvane::DataType::BooleanVariable> mState;
        Engine::Asset<Morvane::DataType::StringVariable> mValue;
        bool filterByLocalization = true;
        std::string regexFilter;
        bool inverseRegFilter = false;
        stringModifier valueModifier;
        stringModifier nameModifier;
        stringModifier textModifier;
        std::vector<std::pair<Engine::Handle<PointOfInterestOverlay2>, std::string>> mDict;

        void Init();
        void Register();
        void Unregister();
        void MState_OnChanged();
        void OnPoiToogleChange(bool state);
        static std::vector<Engine::SceneObject*> GetChilds(Engine::SceneObject& transform, bool recursive);
        static void Describe(Engine::TypeBuilder<InfoPoiHelperBehaviourItem>& type);

        Engine::Subscription stateListener;
        std::vector<Engine::Subscription> toggleListeners;
    };

    std::vector<InfoPoiHelperBehaviourItem> mItems;

private:
    void OnEnable() override;
    void OnDisable() override;
    bool isInit = false;
};

/// A preview picture for a point of interest, from the packaged files, with an information label.
class LoadPoiPreview : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<LoadPoiPreview>& type);

    Engine::Handle<Engine::Image> preview;
    Engine::Handle<Engine::RichLabel> infoLabel;
    Engine::Handle<Engine::SceneObject> infoLabelParent;

    virtual void Init() = 0;
    void SetLabel(const std::string& sentence);
    /// Loads the picture; a path without "://" is a file.
    void SetPreview(const std::string& filePath);
    /// The packaged folder joined to a path with one "/" between them.
    static std::string Packaged(std::string_view path);

protected:
    void OnCreate() override { Init(); }

private:
    Engine::Routine PreviewRoutine(std::string filePath);
    Engine::RoutineHandle loading;
};

class LoadPoiPreview360 : public LoadPoiPreview {
public:
    static void Describe(Engine::TypeBuilder<LoadPoiPreview360>& type);
    std::string item360;
    void Init() override;
};

class LoadPoiPreviewVisit : public LoadPoiPreview {
public:
    static void Describe(Engine::TypeBuilder<LoadPoiPreviewVisit>& type);
    std::string itemVV;
    void Init() override;
};

/// A slideshow of every picture of a packaged folder: the next one 3 s after enabling, then every 2 s.
class LoadPoiPreviewPerspectives : public LoadPoiPreview {
public:
    static void Describe(Engine::TypeBuilder<LoadPoiPreviewPerspectives>& type);
    std::string items;
    std::vector<std::string> files;
    int index = 0;
    void Init() override;
    void ChangePreview();

private:
    void OnEnable() override;
    void OnDisable() override;
    Engine::RoutineHandle slideshow;
};
