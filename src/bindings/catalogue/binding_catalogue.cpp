/*
 * Searches and indexes a catalogue of variables for the authoring tools, and ties the language,
 * the active scene and a parameter of translated text to variables. The tree and the type list are
 * snapshots of the entries: nothing here rebuilds them when an entry changes, so the refresh
 * operations have to be run again. The bindings at work in the application follow one course: on
 * enabling they bring variable and application into line where asked, listen through WhileEnabled,
 * and let the handler read the variable afresh. An unset variable leaves its binding idle and is
 * no error.
 */
#include "bindings/catalogue/binding_catalogue.h"

#include "bindings/widgets/active_items.h"
#include "bindings/widgets/text_bindings.h"
#include "engine/text/localisation.h"
#include "engine/ui/label.h"
#include "foundation/localisation/languages.h"

namespace Morvane::Bindings {
namespace {

// Null for an entry without a variable. RefreshAvailableTypes has to test for that, while
// FilterBinding compares the result only with a type it knows is not null.
const Engine::TypeInfo* ClassOf(const Binding& entry) {
    return entry.data ? &entry.data->Type() : nullptr;
}

// The cast accepts subclasses of Kind, unlike FilterBinding, which wants the very class. Entries
// without a variable fail the cast and drop out; the rest keep the catalogue's order, repeats
// included.
template <class Kind>
std::vector<Engine::Asset<DataType::AMorvaneData>> OfKind(const SerializableBindingData* source) {
    std::vector<Engine::Asset<DataType::AMorvaneData>> found;
    if (!source) return found;
    for (const Binding& entry : source->data) {
        if (dynamic_cast<Kind*>(entry.data.Get())) found.push_back(entry.data);
    }
    return found;
}

}  // namespace

void Binding::Describe(Engine::TypeBuilder<Binding>& type) {
    type.Field("path", &Binding::path).Field("data", &Binding::data);
}

void SerializableBindingData::Describe(Engine::TypeBuilder<SerializableBindingData>& type) {
    type.Field("data", &SerializableBindingData::data)
        .Operation("RefreshTreeData", &SerializableBindingData::RefreshTreeData)
        .Operation("RefreshAvailableTypes", &SerializableBindingData::RefreshAvailableTypes);
}

std::vector<Binding> SerializableBindingData::FilterBinding(const Engine::TypeInfo* type, std::string_view path,
                                                            bool exactlyTheSame) const {
    // With neither filter the whole list is copied, entries without a variable included. Filtering
    // by path alone keeps those too; only a type filter drops them.
    if (!type && path.empty()) return data;
    std::vector<Binding> found;
    for (const Binding& entry : data) {
        if (type && ClassOf(entry) != type) continue;
        // The beginning is compared by characters and not by path part: "ui/menu" finds
        // "ui/menu/title" and also "ui/menus". Ending it with a slash confines the result to what
        // lies below that node.
        if (!path.empty() && !(exactlyTheSame ? entry.path == path : entry.path.starts_with(path))) continue;
        found.push_back(entry);
    }
    return found;
}

Engine::Asset<DataType::AMorvaneData> SerializableBindingData::GetData(std::string_view name) const {
    for (const Binding& entry : data) {
        if (entry.data && entry.data->Name() == name) return entry.data;
    }
    return nullptr;
}

// Walks each path from left to right and adds the nodes not yet there. "ui/menu/title" gives "ui"
// at depth 1, "ui/menu" at depth 2 and "ui/menu/title" at depth 3; a following "ui/menu/back" adds
// one node only, since its first two are found.
void SerializableBindingData::RefreshTreeData() {
    treeDatas.clear();
    for (const Binding& entry : data) {
        if (entry.path.empty()) continue;
        std::string path;
        int depth = 0;
        std::size_t start = 0;
        while (true) {
            const std::size_t slash = entry.path.find('/', start);
            // On the last part slash is npos, which substr takes as "up to the end".
            const std::string part = entry.path.substr(start, slash == std::string::npos ? slash : slash - start);
            path += (depth == 0 ? "" : "/") + part;
            ++depth;
            if (std::ranges::find(treeDatas, path, &DataType::TreeData::path) == treeDatas.end()) {
                treeDatas.push_back({part, path, depth});
            }
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
    }
    // A path sorts before its own extensions, so a parent comes before its children. The root goes
    // in after the sort to stand first, and shares depth 1 with the first parts.
    std::ranges::sort(treeDatas, {}, &DataType::TreeData::path);
    treeDatas.insert(treeDatas.begin(), {"TOUT", "", 1});
}

void SerializableBindingData::RefreshAvailableTypes() {
    typesAvailable.clear();
    for (const Binding& entry : data) {
        const Engine::TypeInfo* type = ClassOf(entry);
        if (type && std::ranges::find(typesAvailable, type) == typesAvailable.end()) typesAvailable.push_back(type);
    }
}

// Keyed by the address of the type description, so a subclass of a listed class is not found, and
// the order of iteration means nothing.
const std::map<const Engine::TypeInfo*, std::string>& MorvaneBindingData::knowTypes() {
    static const std::map<const Engine::TypeInfo*, std::string> known{
        {&Engine::TypeOf<DataType::BooleanVariable>(), "BOOL"},
        {&Engine::TypeOf<DataType::StringVariable>(), "STRING"},
        {&Engine::TypeOf<DataType::FloatVariable>(), "FLOAT"}};
    return known;
}

std::vector<Engine::Asset<DataType::AMorvaneData>> MorvaneBindingData::GetAppDataSubAssets(
    const SerializableBindingData* source) {
    return OfKind<DataType::AMorvaneData>(source);
}

std::vector<Engine::Asset<DataType::AMorvaneData>> MorvaneBindingData::GetAppDataSubAssets(
    const SerializableBindingData* source, std::string_view kind) {
    // Kinds are matched to the letter, in lower case; the labels of knowTypes are not accepted
    // here.
    if (kind == "string") return GetAppDataSubAssets_StringVariable(source);
    if (kind == "bool") return GetAppDataSubAssets_BooleanVariable(source);
    return {};
}

std::vector<Engine::Asset<DataType::AMorvaneData>> MorvaneBindingData::GetAppDataSubAssets_StringVariable(
    const SerializableBindingData* source) {
    return OfKind<DataType::StringVariable>(source);
}

std::vector<Engine::Asset<DataType::AMorvaneData>> MorvaneBindingData::GetAppDataSubAssets_BooleanVariable(
    const SerializableBindingData* source) {
    return OfKind<DataType::BooleanVariable>(source);
}

// Language

void LangCodeBinding::Describe(Engine::TypeBuilder<LangCodeBinding>& type) {
    type.Field("codeVariable", &LangCodeBinding::codeVariable)
        .Field("forceToCurrentOnEnable", &LangCodeBinding::forceToCurrentOnEnable);
}

void LangCodeBinding::OnEnable() {
    if (!codeVariable) return;
    // The write comes before the subscription so that it does not return through the handler and
    // set the language again. Without it, a code the variable already holds is not applied on
    // enabling; only the next change is.
    if (forceToCurrentOnEnable) {
        codeVariable->Set(Loc::LocalizationHelper::GetLanguageCodeWithoutRegion(
            Engine::Service<Engine::Localisation>().CurrentLanguage()));
    }
    WhileEnabled(codeVariable->onChanged.Subscribe([this] { CodeVariable_onChanged(); }));
}

void LangCodeBinding::CodeVariable_onChanged() {
    if (codeVariable) Engine::Service<Engine::Localisation>().SetLanguage(codeVariable->Value());
}

// Scene

void SceneNameBinding::Describe(Engine::TypeBuilder<SceneNameBinding>& type) {
    type.Field("sceneVariable", &SceneNameBinding::sceneVariable)
        .Field("forceToCurrentOnEnable", &SceneNameBinding::forceToCurrentOnEnable);
}

void SceneNameBinding::OnEnable() {
    if (!sceneVariable) return;
    // Writing before subscribing matters here too: the other way round, storing the active scene's
    // name could load that scene again.
    if (forceToCurrentOnEnable) sceneVariable->Set(Engine::Service<Engine::Scenes>().Active().Name());
    WhileEnabled(sceneVariable->onChanged.Subscribe([this] { SceneName_onChanged(); }));
}

void SceneNameBinding::SceneName_onChanged() {
    if (sceneVariable) Engine::Service<Engine::Scenes>().Load(sceneVariable->Value());
}

// A parameter from an enumeration

void LocalizeParameterEnumBindingItem::Describe(Engine::TypeBuilder<LocalizeParameterEnumBindingItem>& type) {
    type.Field("enumKey", &LocalizeParameterEnumBindingItem::enumKey)
        .Field("text", &LocalizeParameterEnumBindingItem::text)
        .Field("active", &LocalizeParameterEnumBindingItem::active);
}

void LocalizeParameterEnumBinding::Describe(Engine::TypeBuilder<LocalizeParameterEnumBinding>& type) {
    type.Field("data", &LocalizeParameterEnumBinding::data)
        .Field("bindedValue", &LocalizeParameterEnumBinding::bindedValue)
        .Field("paramKey", &LocalizeParameterEnumBinding::paramKey)
        .Field("ignoreMissing", &LocalizeParameterEnumBinding::ignoreMissing)
        .Field("useLocalization", &LocalizeParameterEnumBinding::useLocalization)
        .Field("defaultText", &LocalizeParameterEnumBinding::defaultText)
        .Field("items", &LocalizeParameterEnumBinding::items)
        .Operation("Refresh", &LocalizeParameterEnumBinding::Refresh);
}

// The lookup is made once, even if it finds nothing: a component added later is not picked up, and
// Refresh then keeps returning early.
void LocalizeParameterEnumBinding::Init() {
    if (isInit) return;
    isInit = true;
    paramsManager = Get<Engine::LabelParameters>();
}

void LocalizeParameterEnumBinding::OnEnable() {
    // Has to precede Refresh, which does nothing without the component found here.
    Init();
    if (data) WhileEnabled(data->onChanged.Subscribe([this] { Refresh(); }));
    if (bindedValue) WhileEnabled(bindedValue->onChanged.Subscribe([this] { Refresh(); }));
    WhileEnabled(Engine::Service<Engine::Localisation>().onLanguageChanged.Subscribe([this] { OnLanguageChanged(); }));
    Refresh();
    RegisterActive();
}

void LocalizeParameterEnumBinding::Refresh() {
    if (!paramsManager || !data || !bindedValue) return;
    const std::string& value = bindedValue->Value();
    // A value outside the enumeration gives the default text whatever ignoreMissing says; that
    // flag counts only for valid values without an item.
    paramsManager->SetParameter(paramKey, data->IsValide(value) ? GetParamValue(value) : defaultText.ToString());
}

// The first item with the key decides, even when inactive: it then gives the default text and
// later items of the same key are not consulted. For a valid "night" without an item,
// ignoreMissing gives the default text; otherwise the result is the translation of the term
// "night", or plain "night" when useLocalization is off.
std::string LocalizeParameterEnumBinding::GetParamValue(std::string_view enumKey) const {
    for (const auto& item : items) {
        if (item.enumKey == enumKey) return item.active.Value() ? item.text.ToString() : defaultText.ToString();
    }
    if (ignoreMissing) return defaultText.ToString();
    return useLocalization ? TranslateTerm(enumKey) : std::string(enumKey);
}

void LocalizeParameterEnumBinding::RegisterActive() {
    // These subscriptions are held in activeList and not by WhileEnabled, so UnregisterActive can
    // drop them apart from the others; OnDisable calls it.
    SubscribeActive(items, activeList, [this] { Refresh(); });
}

ENGINE_REGISTER(SerializableBindingData, LangCodeBinding, SceneNameBinding, LocalizeParameterEnumBinding);

}  // namespace Morvane::Bindings
