#pragma once

#include <map>

#include "engine/core/behaviour.h"
#include "foundation/data/sets.h"
#include "foundation/localisation/localized_string.h"

namespace Engine {
class LabelParameters;
}

namespace Morvane::Bindings {

/// One variable of the catalogue, under a "/"-separated path.
struct Binding {
    static void Describe(Engine::TypeBuilder<Binding>& type);
    std::string path;
    Engine::Asset<DataType::AMorvaneData> data;
};

/// A designer's catalogue of variables under paths, from which the authoring tools pick a binding's variable.
/// The application only reads it.
class SerializableBindingData : public Engine::DataAsset {
public:
    static void Describe(Engine::TypeBuilder<SerializableBindingData>& type);

    std::vector<Binding> data;
    std::vector<DataType::TreeData> treeDatas;            ///< Built by RefreshTreeData.
    std::vector<const Engine::TypeInfo*> typesAvailable;  ///< Built by RefreshAvailableTypes.

    /// Entries of exactly that class (none for any) whose path equals, or starts with, `path` (empty for any).
    std::vector<Binding> FilterBinding(const Engine::TypeInfo* type, std::string_view path,
                                       bool exactlyTheSame = false) const;
    std::vector<Binding> FilterBinding(const Engine::TypeInfo* type) const { return FilterBinding(type, ""); }
    /// The first entry whose variable has that name.
    Engine::Asset<DataType::AMorvaneData> GetData(std::string_view name) const;
    /// A node for every path and each of its beginnings, sorted by path, under the root "TOUT".
    void RefreshTreeData();
    void RefreshAvailableTypes();
};

/// What the authoring tools use around catalogues. In the application the tools' own operations do nothing.
class MorvaneBindingData {
public:
    static constexpr const char* morvaneBindingDataPath = "resources/MorvaneBindingData.json";
    static const std::map<const Engine::TypeInfo*, std::string>& knowTypes();

    static std::vector<Engine::Asset<DataType::AMorvaneData>> GetAppDataSubAssets(
        const SerializableBindingData* source);
    /// "string" or "bool": the variables of that kind, their subclasses included; nothing for another kind.
    static std::vector<Engine::Asset<DataType::AMorvaneData>> GetAppDataSubAssets(const SerializableBindingData* source,
                                                                                  std::string_view kind);
    static std::vector<Engine::Asset<DataType::AMorvaneData>> GetAppDataSubAssets_StringVariable(
        const SerializableBindingData* source);
    static std::vector<Engine::Asset<DataType::AMorvaneData>> GetAppDataSubAssets_BooleanVariable(
        const SerializableBindingData* source);

    static SerializableBindingData* GetMorvaneBindingData() { return nullptr; }
    static std::vector<SerializableBindingData*> GetAllBindingData() { return {}; }
    static bool CreateMorvaneBIndingData(std::string_view) { return true; }
    static void CreateAMorvaneData(SerializableBindingData*, std::string_view, std::string_view,
                                   const Engine::TypeInfo*) {}
    static void DeleteObject(SerializableBindingData*, const Binding&) {}
};

/// A text variable that holds the current language's code: it takes the code when enabled, and a new code
/// switches the language.
class LangCodeBinding : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<LangCodeBinding>& type);
    Engine::Asset<DataType::StringVariable> codeVariable;
    bool forceToCurrentOnEnable = true;

    void CodeVariable_onChanged();

private:
    void OnEnable() override;
};

/// A text variable that holds the active scene's name: a new name loads that scene in place of the loaded ones.
class SceneNameBinding : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<SceneNameBinding>& type);
    Engine::Asset<DataType::StringVariable> sceneVariable;
    bool forceToCurrentOnEnable = true;

    void SceneName_onChanged();

private:
    void OnEnable() override;
};

/// One value of an enumeration as the text of a localisation parameter.
struct LocalizeParameterEnumBindingItem {
    static void Describe(Engine::TypeBuilder<LocalizeParameterEnumBindingItem>& type);
    std::string enumKey;
    Loc::LocalizedString text;
    DataType::BooleanReference active{true};
};

/// Fills a parameter of the terms on its object with the text of the chosen value of an enumeration.
class LocalizeParameterEnumBinding : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<LocalizeParameterEnumBinding>& type);

    Engine::Asset<DataType::EnumVariable> data;
    Engine::Asset<DataType::StringVariable> bindedValue;
    std::string paramKey;
    bool ignoreMissing = true;
    bool useLocalization = true;
    Loc::LocalizedString defaultText{"No Text"};
    std::vector<LocalizeParameterEnumBindingItem> items;

    void Init();
    void Refresh();
    std::string GetParamValue(std::string_view enumKey) const;
    void RegisterActive();
    void UnregisterActive() { activeList.clear(); }
    void OnLanguageChanged() { Refresh(); }

private:
    void OnEnable() override;
    void OnDisable() override { UnregisterActive(); }

    bool isInit = false;
    Engine::Handle<Engine::LabelParameters> paramsManager;
    std::vector<Engine::Subscription> activeList;
};

}  // namespace Morvane::Bindings
