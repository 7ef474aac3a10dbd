/*
 * Turns a layer model's state into interface elements: a floor picker, tick marks on a slider and
 * a table of facts about the current layer. The picker and the table subscribe to the model's
 * onLayerChanged while enabled and drop that subscription when disabled, so each enable reads the
 * model again to catch up. Control runs both ways in the picker, where a model change moves the
 * pages and a page change writes the layer back. The table works from its own category data: a
 * lookup by layer name decides which rows exist, and the localised text then pulls its parameters
 * from the same category.
 */
#include "scene/layers/layer_views.h"

#include "engine/core/log.h"
#include "engine/text/localisation.h"
#include "engine/ui/rect.h"

namespace Morvane::Layer {

namespace {

Engine::Localisation& Texts() {
    return Engine::Service<Engine::Localisation>();
}

// Empty text counts as blank too, since all_of holds for an empty range. The lambda takes unsigned
// char because std::isspace is undefined for negative char values, which UTF-8 bytes can be.
bool IsBlank(std::string_view text) {
    return std::ranges::all_of(text, [](unsigned char c) { return std::isspace(c) != 0; });
}

/// A layer value as a parameter of a row's text.
class CategoryParameters : public Engine::ParameterSource {
public:
    // Keeps references only, so the category and the layer name must outlive this object.
    CategoryParameters(const LayerInfo::Category& category, const std::string& layerName)
        : category(category), layerName(layerName) {}
    // The parameter name in the text is the key name in the category. An unknown key, or a key
    // with no entry for this layer, gives nullopt.
    std::optional<std::string> Parameter(std::string_view name) const override {
        return category.GetValue(std::string(name), layerName);
    }

private:
    const LayerInfo::Category& category;
    const std::string& layerName;
};

}  // namespace

// Floor entries

void LayerLevelsUi::Describe(Engine::TypeBuilder<LayerLevelsUi>& type) {
    type.Field("label", &LayerLevelsUi::label).Field("toggle", &LayerLevelsUi::toggle);
}

// An entry enabled before this call had no model yet, and OnEnable then skips both the
// subscription and the toggle. Init therefore does that work itself once the fields are set.
void LayerLevelsUi::Init(const std::string& key, int layerIndex, LayerModel* model) {
    keyLoc = key;
    index = layerIndex;
    layerModel = model;
    Listen();
    UpdateLabel();
    OnLayerChanged();
}

// Reached from both Init and OnEnable. The old subscription goes first, so an entry never listens
// twice, nor to a model it has since been moved away from.
void LayerLevelsUi::Listen() {
    modelChanged.Reset();
    if (layerModel) modelChanged = layerModel->onLayerChanged.Subscribe([this] { OnLayerChanged(); });
}

void LayerLevelsUi::UpdateLabel() {
    // A key without a translation is shown as it stands.
    if (label) label->SetText(Texts().Find(keyLoc).value_or(keyLoc));
}

// The model value -1 stands for the last layer here, as in LayerLevels::CurrentPage. With 4 layers
// and a value of -1, current becomes 3 and the entry with index 3 is switched on.
void LayerLevelsUi::OnLayerChanged() {
    if (!toggle || !layerModel) return;
    int current = layerModel->Value();
    if (current == -1) current = layerModel->Count() - 1;
    toggle->SetIsOn(index == current);
}

void LayerLevelsUi::OnEnable() {
    WhileEnabled(Texts().onLanguageChanged.Subscribe([this] { UpdateLabel(); }));
    if (layerModel) {
        // OnDisable dropped the model subscription, so it is renewed, and the toggle is set again
        // in case the layer changed in the meantime.
        Listen();
        OnLayerChanged();
    }
}

void LayerLevelsUi::OnDisable() {
    modelChanged.Reset();
}

// Floor picker

void LayerLevels::Describe(Engine::TypeBuilder<LayerLevels>& type) {
    type.Field("layerModel", &LayerLevels::layerModel)
        .Field("itemTemplate", &LayerLevels::itemTemplate)
        .Field("parent", &LayerLevels::parent)
        .Field("layoutElement", &LayerLevels::layoutElement)
        .Field("pages", &LayerLevels::pages)
        .Field("speed", &LayerLevels::speed)
        .Operation("BeginDrag", &LayerLevels::BeginDrag)
        .Operation("EndDrag", &LayerLevels::EndDrag)
        .Operation("Hide", &LayerLevels::Hide);
}

// Needs a layerModel. A value of -1 maps to the last page, so 5 layers give page 4.
int LayerLevels::CurrentPage() const {
    const int value = layerModel->Value();
    return value == -1 ? layerModel->Count() - 1 : value;
}

// Rebuilds the strip from the filtered layer names. An entry's position in that list serves as its
// index, its page and the value written to the model, so the three must keep the same order.
void LayerLevels::OnEnable() {
    if (!layerModel) return;
    for (const auto& item : items) {
        // A handle may outlive its entry, hence the test before its owner is destroyed.
        if (item) Engine::DestroyNow(item->Owner());
    }
    items.clear();
    if (itemTemplate) {
        const auto names = layerModel->FilteredLayerName();
        for (std::size_t i = 0; i < names.size(); ++i) {
            Engine::SceneObject& made = Engine::Instantiate(*itemTemplate, parent ? parent.Get() : &Owner());
            if (auto* entry = made.Get<LayerLevelsUi>()) {
                entry->Init(names[i], static_cast<int>(i), layerModel.Get());
                items.push_back(entry);
            }
        }
    }
    if (pages) pages->GoToPage(CurrentPage(), true);
    modelChanged = layerModel->onLayerChanged.Subscribe([this] {
        if (pages) pages->GoToPage(CurrentPage());
    });
    if (pages) pages->GoToPage(CurrentPage());
    // Subscribed after the page moves above, so a page change raised during those calls is not
    // written back to the model.
    if (pages) pageChanged = pages->onPageChanged.Subscribe([this](int page) { layerModel->SetValue(page); });
}

// Stopping the routines can leave the strip at any height, so the closed height is set directly.
// Clearing state lets the first drag after the next enable open it again.
void LayerLevels::OnDisable() {
    animation.Stop();
    pendingHide.Stop();
    if (layoutElement) layoutElement->SetPreferredHeight(kClosedHeight);
    state = false;
    modelChanged.Reset();
    pageChanged.Reset();
}

// Cancelling the pending hide comes before the early return: a new drag on an open strip must keep
// it open without replaying the opening.
void LayerLevels::BeginDrag() {
    pendingHide.Stop();
    if (state) return;
    state = true;
    RestartRoutine(animation, Animate(kClosedHeight, kOpenHeight));
}

// Each drag end restarts the countdown. Drags that end at 0 s and at 1 s close the strip once, at
// 3 s.
void LayerLevels::EndDrag() {
    pendingHide.Stop();
    pendingHide = CallAfter(2, [this] { Hide(); });
}

void LayerLevels::Hide() {
    RestartRoutine(animation, Animate(kOpenHeight, kClosedHeight));
    // Cleared as closing starts, not when it finishes, so a drag during the closing animation
    // opens the strip again.
    state = false;
}

// Steps the height linearly, one step a frame. Opening at speed 1 with frames of 0.25 s gives 56,
// 81, 106 and 131, then 156 from the line after the loop. The speed must be above zero, or t never
// reaches 1.
Engine::Routine LayerLevels::Animate(float from, float to) {
    for (float t = 0; t < 1; t += Engine::Time::Delta() * speed) {
        if (layoutElement) layoutElement->SetPreferredHeight(from + (to - from) * t);
        co_await Engine::NextFrame();
    }
    // The loop ends without setting the target height, so it is set exactly here.
    if (layoutElement) layoutElement->SetPreferredHeight(to);
    // The pages stand where a strip of the old height put them: the current one goes back in view.
    if (pages) {
        // The rebuild has to precede the jump, so that the pages are placed with the new height
        // already laid out.
        Engine::RebuildMarkedLayouts();
        pages->GoToPage(CurrentPage(), true);
    }
}

// Slider steps

void SliderSteps::Describe(Engine::TypeBuilder<SliderSteps>& type) {
    type.Field("stepSceneObjects", &SliderSteps::stepSceneObjects)
        .Field("stepsTemplate", &SliderSteps::stepsTemplate)
        .Field("stepsLimitTemplate", &SliderSteps::stepsLimitTemplate)
        .Field("layerModel", &SliderSteps::layerModel)
        .Operation("BuildSteps", &SliderSteps::BuildSteps);
}

// Without a step template nothing happens, and marks already built stay. PopulateSteps
// dereferences the template and appends to the list, so it relies on this check and on CleanSteps
// running first.
void SliderSteps::BuildSteps() {
    if (!stepsTemplate) return;
    slider = Owner().Get<Engine::Slider>();
    CleanSteps();
    PopulateSteps();
}

void SliderSteps::CleanSteps() {
    for (const auto& step : stepSceneObjects) {
        if (step) Engine::DestroyNow(*step);
    }
    stepSceneObjects.clear();
}

// With a model, the count of layers rules and the slider's maximum follows it: 5 layers give a
// maximum of 4.
void SliderSteps::PopulateSteps() {
    if (!slider) return;
    int n = 0;
    if (layerModel) {
        n = layerModel->Count();
        slider->SetMaxValue(static_cast<float>(n - 1));
    } else {
        // Counts both ends of the range, so 0 to 4 makes 5 marks. A fraction is cut off: 0 to 2.5
        // makes 3.
        n = static_cast<int>(slider->MaxValue() - slider->MinValue()) + 1;
    }
    const auto* rect = Owner().Get<Engine::UiRect>();
    Engine::Log::Info("[SliderSteps] {} x {}, {} steps", rect ? rect->Size().x : 0.0f, rect ? rect->Size().y : 0.0f, n);
    for (int i = 0; i < n; ++i) {
        // A lone mark is both first and last, so it takes the limit look. Without a limit template
        // the ends look like the other steps.
        const bool limit = i == 0 || i == n - 1;
        const Engine::Template& look = limit && stepsLimitTemplate ? *stepsLimitTemplate : *stepsTemplate;
        Engine::SceneObject& mark = Engine::Instantiate(look, &Owner());
        mark.SetName(fmt::format("Step_{}", i));
        // Each new mark goes ahead of the earlier ones, so the marks end up in reverse order,
        // before the slider's other children.
        mark.MoveToFirst();
        stepSceneObjects.push_back(&mark);
        // A lone mark stands in the middle.
        const float along = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.5f;
        // Both anchors share one point, which makes the mark's place a fraction of the slider's
        // width. Five marks stand at 0, 0.25, 0.5, 0.75 and 1.
        if (auto* markRect = mark.Get<Engine::UiRect>()) markRect->SetAnchors({along, 0.5f}, {along, 0.5f});
    }
}

// Layer information

void LayerInfoUiItem::Describe(Engine::TypeBuilder<LayerInfoUiItem>& type) {
    type.Field("text", &LayerInfoUiItem::text).Field("engineText", &LayerInfoUiItem::engineText);
}

void LayerInfo::Category::CategoryKeyLayerValue::Describe(Engine::TypeBuilder<CategoryKeyLayerValue>& type) {
    type.Field("layerName", &CategoryKeyLayerValue::layerName).Field("value", &CategoryKeyLayerValue::value);
}

void LayerInfo::Category::CategoryKey::Describe(Engine::TypeBuilder<CategoryKey>& type) {
    type.Field("name", &CategoryKey::name).Field("layerValues", &CategoryKey::layerValues);
}

void LayerInfo::Category::Describe(Engine::TypeBuilder<Category>& type) {
    type.Field("name", &Category::name)
        .Field("term", &Category::term)
        .Field("templateOverride", &Category::templateOverride)
        .Field("categoryKeys", &Category::categoryKeys);
}

bool LayerInfo::Category::CategoryKey::IsLayerValid(const std::string& l) const {
    return std::ranges::any_of(layerValues, [&](const auto& v) { return v.layerName == l && !IsBlank(v.value); });
}

// Replaces the layer's first entry or adds one, so repeated calls do not pile up duplicates.
void LayerInfo::Category::CategoryKey::SetValue(const std::string& layerName, const std::string& value) {
    const auto found = std::ranges::find(layerValues, layerName, &CategoryKeyLayerValue::layerName);
    if (found != layerValues.end()) {
        found->value = value;
    } else {
        layerValues.push_back({layerName, value});
    }
}

// A blank value is returned as it is; nullopt means that the layer has no entry. IsLayerValid is
// the test that rejects blanks.
std::optional<std::string> LayerInfo::Category::CategoryKey::GetValue(const std::string& layerName) const {
    const auto found = std::ranges::find(layerValues, layerName, &CategoryKeyLayerValue::layerName);
    if (found == layerValues.end()) return std::nullopt;
    return found->value;
}

// The pointers lead into categoryKeys and go stale once that vector is changed.
std::vector<const LayerInfo::Category::CategoryKey*> LayerInfo::Category::GetKeysForLayer(const std::string& l) const {
    std::vector<const CategoryKey*> keys;
    for (const CategoryKey& key : categoryKeys) {
        if (key.IsLayerValid(l)) keys.push_back(&key);
    }
    return keys;
}

// Layer entries are created on demand but keys are not: an unknown key is logged and nothing is
// stored.
void LayerInfo::Category::SetValue(const std::string& keyName, const std::string& layerName, const std::string& value) {
    const auto found = std::ranges::find(categoryKeys, keyName, &CategoryKey::name);
    if (found == categoryKeys.end()) {
        Engine::Log::Error("key name not found : {}", keyName);
        return;
    }
    found->SetValue(layerName, value);
}

// Quiet about unknown keys, unlike LayerInfo::GetValue, because text parameters are resolved
// through it.
std::optional<std::string> LayerInfo::Category::GetValue(const std::string& keyName, const std::string& layerName) const {
    const auto found = std::ranges::find(categoryKeys, keyName, &CategoryKey::name);
    if (found == categoryKeys.end()) return std::nullopt;
    return found->GetValue(layerName);
}

void LayerInfo::Describe(Engine::TypeBuilder<LayerInfo>& type) {
    type.Field("targetLayerModel", &LayerInfo::targetLayerModel)
        .Field("categories", &LayerInfo::categories)
        .Field("templateItem", &LayerInfo::templateItem)
        .Field("parent", &LayerInfo::parent)
        .Field("disableParentIfEmpty", &LayerInfo::disableParentIfEmpty)
        .Field("languageSource", &LayerInfo::languageSource)
        .Operation("Refresh", &LayerInfo::Refresh);
}

void LayerInfoUiItem::Bind(const std::string& layerName, const LayerInfo::Category& c, const std::string& languageSource) {
    // The options point to this local object, which in turn refers to the arguments, so none of
    // them may be kept beyond this call.
    const CategoryParameters values(c, layerName);
    // A term that no table has is shown as written, its parameters filled in all the same.
    const Engine::TermOptions options{.local = &values};
    // A source "Facts" and a term "Area" are looked up as "Facts/Area". The fallback below uses
    // the bare term, so the prefix never shows.
    const std::string term = languageSource.empty() ? c.term : languageSource + "/" + c.term;
    const std::string shown = Texts().Find(term, options).value_or(Texts().ApplyParameters(c.term, options));
    if (text) text->SetText(shown);
    if (engineText) engineText->SetText(shown);
}

void LayerInfo::ClearRows() {
    for (const auto& row : rows) {
        if (row) Engine::DestroyNow(row->Owner());
    }
    rows.clear();
}

// Clears the rows before checking the model, so losing the model empties the table. In that case
// the parent's active state is left alone.
void LayerInfo::Refresh() {
    ClearRows();
    if (!targetLayerModel) return;
    const std::string layer = targetLayerModel->LayerName();
    for (const Category& category : categories) {
        // A category needs at least one key with a non-blank value for this layer to get a row.
        if (category.GetKeysForLayer(layer).empty()) continue;
        const Engine::Asset<Engine::Template>& look = category.templateOverride ? category.templateOverride : templateItem;
        if (!look) continue;
        Engine::SceneObject& made = Engine::Instantiate(*look, parent ? parent.Get() : &Owner());
        if (auto* row = made.Get<LayerInfoUiItem>()) {
            rows.push_back(row);
            row->Bind(layer, category, languageSource);
        }
    }
    // Decided by the rows actually made, so categories skipped for lack of a template do not keep
    // the parent visible.
    if (disableParentIfEmpty && parent) parent->SetActive(!rows.empty());
}

// Logs the first check that fails and returns null. The layer name is checked against the model
// because CategoryKey::SetValue would otherwise add an entry for any misspelt name. The pointer
// returned is valid until categories changes.
LayerInfo::Category* LayerInfo::FindCategory(const std::string& categoryName, const std::string& layerName) {
    if (!targetLayerModel) {
        Engine::Log::Error("Target Layer Model not define");
        return nullptr;
    }
    const auto found = std::ranges::find(categories, categoryName, &Category::name);
    if (found == categories.end()) {
        Engine::Log::Error("Category not found : {}", categoryName);
        return nullptr;
    }
    if (std::ranges::find(targetLayerModel->layerNames, layerName) == targetLayerModel->layerNames.end()) {
        Engine::Log::Error("Layer name not found : {}", layerName);
        return nullptr;
    }
    return &*found;
}

// Changes the data only. Rows on show take the new value at the next Refresh.
void LayerInfo::SetValue(const std::string& categoryName, const std::string& keyName, const std::string& layerName,
                         const std::string& value) {
    if (Category* category = FindCategory(categoryName, layerName)) category->SetValue(keyName, layerName, value);
}

// Looks the key up itself so that an unknown one is logged. A known key without an entry for the
// layer gives nullopt silently.
std::optional<std::string> LayerInfo::GetValue(const std::string& categoryName, const std::string& keyName,
                                               const std::string& layerName) {
    Category* category = FindCategory(categoryName, layerName);
    if (!category) return std::nullopt;
    const auto key = std::ranges::find(category->categoryKeys, keyName, &Category::CategoryKey::name);
    if (key == category->categoryKeys.end()) {
        Engine::Log::Error("key name not found : {}", keyName);
        return std::nullopt;
    }
    return key->GetValue(layerName);
}

void LayerInfo::OnEnable() {
    if (targetLayerModel) modelChanged = targetLayerModel->onLayerChanged.Subscribe([this] { Refresh(); });
    Refresh();
}

// The subscription goes before the rows, so that no layer change can rebuild them while the table
// is disabled.
void LayerInfo::OnDisable() {
    modelChanged.Reset();
    ClearRows();
}

}  // namespace Morvane::Layer

ENGINE_REGISTER(Morvane::Layer::LayerLevelsUi, Morvane::Layer::LayerLevels, Morvane::Layer::SliderSteps,
                Morvane::Layer::LayerInfoUiItem, Morvane::Layer::LayerInfo);
