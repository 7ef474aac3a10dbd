/*
 * Colours a model's materials by category and keeps a legend of switches beside them. The palette
 * asset maps an id to its colours and legend term; the binding clones the listed materials it
 * finds on its targets, draws the clones through material layers of its own and creates the legend
 * rows. A row's switch calls back into the binding by id or by group, which recolours the clone
 * and shows or withdraws it. Enabling builds this state and listens for layer and language
 * changes; disabling drops layers, rows and subscriptions, so the next enabling starts afresh.
 */
#include "scene/visual/palette_highlight.h"

#include "engine/text/localisation.h"
#include "ui/skins/toggle_skins.h"

namespace Morvane::Visual {
namespace {
// Stands in for a missing palette or an unknown id, so that a gap in the data shows on screen
// instead of failing.
const Engine::Color kMagenta(1, 0, 1, 1);
}

// Palette

void PaletteHighlightSO::PaletteData::Describe(Engine::TypeBuilder<PaletteData>& type) {
    type.Field("id", &PaletteData::id)
        .Field("colorUI", &PaletteData::colorUI)
        .Field("colorMaterial", &PaletteData::colorMaterial)
        .Field("keyLocation", &PaletteData::keyLocation);
}

void PaletteHighlightSO::Describe(Engine::TypeBuilder<PaletteHighlightSO>& type) {
    type.Field("palette", &PaletteHighlightSO::palette).Field("sourceLocation", &PaletteHighlightSO::sourceLocation);
}

// Linear search, so the first entry wins when two share an id. The pointer refers into the palette
// vector and must not be kept across a change to it.
const PaletteHighlightSO::PaletteData* PaletteHighlightSO::Find(const std::string& _id) const {
    const auto found = std::ranges::find(palette, _id, &PaletteData::id);
    return found == palette.end() ? nullptr : &*found;
}

Engine::Color PaletteHighlightSO::ColorUi(const std::string& _id) const {
    const PaletteData* entry = Find(_id);
    return entry ? entry->colorUI.Value() : kMagenta;
}

Engine::Color PaletteHighlightSO::ColorMaterial(const std::string& _id) const {
    const PaletteData* entry = Find(_id);
    return entry ? entry->colorMaterial.Value() : kMagenta;
}

std::string PaletteHighlightSO::Legend(const std::string& _id) const {
    const PaletteData* entry = Find(_id);
    if (!entry) return "UNKNOWN";
    // With a table the term is qualified: sourceLocation "Rooms" and keyLocation "Kitchen" ask for
    // "Rooms/Kitchen". With an empty sourceLocation just "Kitchen" is asked for.
    const std::string term = sourceLocation.empty() ? entry->keyLocation : sourceLocation + "/" + entry->keyLocation;
    return Engine::Service<Engine::Localisation>().Translate(term);
}

void PaletteHighlightSO::CopyColorUiToMaterial(int _index, float _alpha) {
    // A negative index turns into a huge unsigned one, so at() throws for it just as it does for
    // an index past the end.
    PaletteData& entry = palette.at(static_cast<std::size_t>(_index));
    Engine::Color colour = entry.colorUI.Value();
    // Zero counts as a given alpha and makes the result fully transparent; a negative value such
    // as -1 leaves the alpha of colorUI.
    if (_alpha >= 0) colour.a = _alpha;
    entry.colorMaterial.SetValue(colour);
}

void PaletteHighlightSO::CopyColorMaterialToUi(int _index, float _alpha) {
    PaletteData& entry = palette.at(static_cast<std::size_t>(_index));
    Engine::Color colour = entry.colorMaterial.Value();
    if (_alpha >= 0) colour.a = _alpha;
    entry.colorUI.SetValue(colour);
}

// A legend row

void PaletteHighlightItemUi::Describe(Engine::TypeBuilder<PaletteHighlightItemUi>& type) {
    type.Field("icon", &PaletteHighlightItemUi::icon)
        .Field("label", &PaletteHighlightItemUi::label)
        .Operation("ForceState", &PaletteHighlightItemUi::ForceState)
        .Operation("Refresh", &PaletteHighlightItemUi::Refresh);
}

// Called by the binding right after it instantiates the row. The id and the palette must be stored
// before Refresh, which reads both to fill in the label and the icon.
void PaletteHighlightItemUi::Init(PaletteHighlightBinding* _binding, int _group, std::string _id,
                                  Engine::Asset<PaletteHighlightSO> _paletteSO, bool _state) {
    binding = _binding;
    group = _group;
    id = std::move(_id);
    paletteSO = std::move(_paletteSO);
    Refresh();
    toggle = Owner().Get<Engine::Toggle>();
    if (toggle) {
        // The starting state is set before subscribing, so this assignment does not call back into
        // the binding, which is still in the middle of its own Init.
        toggle->SetIsOn(_state);
        toggleChanged = toggle->onValueChanged.Subscribe([this] { OnValueChanged(); });
    }
    // The first graphic of the toggle's skin takes the category's colour for its on state. A skin
    // with an empty graphicList is passed over, since front() on an empty list is undefined.
    if (auto* skin = Owner().Get<Morvane::Skin::ToggleSkinUiGraphics>(); skin && !skin->graphicList.empty()) {
        skin->graphicList.front().On.UseConstant = true;
        skin->graphicList.front().On.SetValue(paletteSO ? paletteSO->ColorUi(id) : kMagenta);
    }
}

// Run at Init and again on each language change, because the label holds text that is already
// translated. Without a palette the row keeps what it showed before.
void PaletteHighlightItemUi::Refresh() {
    if (!paletteSO) return;
    if (label) label->SetText(paletteSO->Legend(id));
    if (icon) icon->SetColor(paletteSO->ColorUi(id));
}

void PaletteHighlightItemUi::OnValueChanged() {
    PaletteHighlightBinding* owner = binding.Get();
    if (!owner || !toggle) return;
    const bool state = toggle->IsOn();
    // Group -1 marks a category that stands alone and is switched by its id. Another number
    // switches the whole group: a row of group 2 changes each id that groupsDict lists under 2.
    if (group == -1) {
        owner->UpdateMeshMaterialState(id, state);
    } else {
        owner->UpdateMeshMaterialStateForGroup(group, state);
    }
}

// Works through the toggle rather than on the material, so the switch and the colouring stay in
// step: the toggle's change event leads to OnValueChanged and from there to the binding.
void PaletteHighlightItemUi::ForceState(bool _state) {
    if (toggle) toggle->SetIsOn(_state);
}

// The binding

void PaletteHighlightBinding::PaletteHighlightBindingData::Describe(Engine::TypeBuilder<PaletteHighlightBindingData>& type) {
    type.Field("id", &PaletteHighlightBindingData::id)
        .Field("group", &PaletteHighlightBindingData::group)
        .Field("material", &PaletteHighlightBindingData::material)
        .Field("highlightOverrideTemplate", &PaletteHighlightBindingData::highlightOverrideTemplate);
}

void PaletteHighlightBinding::Describe(Engine::TypeBuilder<PaletteHighlightBinding>& type) {
    type.Field("paletteHighlightSO", &PaletteHighlightBinding::paletteHighlightSO)
        .Field("layerModel", &PaletteHighlightBinding::layerModel)
        .Field("highlightUiParent", &PaletteHighlightBinding::highlightUiParent)
        .Field("targets", &PaletteHighlightBinding::targets)
        .Field("highlightBaseTemplate", &PaletteHighlightBinding::highlightBaseTemplate)
        .Field("highlightDefaultState", &PaletteHighlightBinding::highlightDefaultState)
        .Field("highlightStateAfterLayerChange", &PaletteHighlightBinding::highlightStateAfterLayerChange)
        .Field("paletteHighlights", &PaletteHighlightBinding::paletteHighlights)
        .Operation("UpdateHighlights", &PaletteHighlightBinding::UpdateHighlights)
        .Operation("RefreshHighlight", &PaletteHighlightBinding::RefreshHighlight)
        .Operation("UpdateMeshMaterialStateForGroupON", &PaletteHighlightBinding::UpdateMeshMaterialStateForGroupON)
        .Operation("UpdateMeshMaterialStateForGroupOFF", &PaletteHighlightBinding::UpdateMeshMaterialStateForGroupOFF)
        .Operation("CreatePaletteID", &PaletteHighlightBinding::CreatePaletteID)
        .Operation("ApplyColorsOnMaterials", &PaletteHighlightBinding::ApplyColorsOnMaterials)
        .Operation("ApplyColorsOnPalette", &PaletteHighlightBinding::ApplyColorsOnPalette);
}

// Hiding is done with alpha 0 and leaves the hue alone. An id without a palette entry still gets a
// visible magenta while it is on.
void PaletteHighlightBinding::SetCopyColour(Engine::Material& copy, const std::string& _id, bool visible) const {
    Engine::Color colour = paletteHighlightSO ? paletteHighlightSO->ColorMaterial(_id) : kMagenta;
    if (!visible) colour.a = 0;
    copy.SetMainColor(colour);
}

// Builds the lookup tables, the material copies and the legend rows. The tables are emptied first,
// but the list of rows is not: OnDisable has to clear it before Init runs again.
void PaletteHighlightBinding::Init() {
    distributionOfMaterials.clear();
    materialsInRenderer.clear();
    materialMatching.clear();
    sources.clear();
    followed.clear();
    layers.clear();
    groupsDict.clear();
    for (const auto& target : targets) {
        const Engine::SceneObject* root = target.Get();
        if (!root) continue;
        // Inactive renderers are included, so parts hidden on the present layer already have their
        // copies when a later layer shows them.
        for (Engine::MeshRenderer* renderer : root->FindAllInChildren<Engine::MeshRenderer>(Engine::Inactive::Include)) {
            // Targets may be nested, which finds the same renderer twice. A second pass would give
            // it another layer and list its slots again in distributionOfMaterials.
            if (std::ranges::any_of(materialsInRenderer, [&](const auto& entry) { return entry.first.Get() == renderer; }))
                continue;
            // The entries name the assets a renderer was made with; the copies go in a layer of the binding's own,
            // over whatever else changed the slots.
            Engine::MaterialLayerHandle layer = renderer->AddMaterialLayer();
            const std::vector<Engine::Asset<Engine::Material>> slots = renderer->SharedMaterials();
            materialsInRenderer.emplace_back(renderer, slots);
            bool replaced = false;
            for (std::size_t i = 0; i < slots.size(); ++i) {
                const Engine::Asset<Engine::Material> m = slots[i];
                if (!m) continue;  // an empty slot matches nothing
                // Recorded for each filled slot, listed material or not. UpdateMeshMaterialState
                // later uses these pairs to reach the exact slots, so a renderer with the same
                // material in slots 0 and 2 appears twice.
                distributionOfMaterials[m.Get()].emplace_back(renderer, i);
                // When two entries name the same material, the first one in paletteHighlights
                // gives the copy its starting colour.
                const auto entry = std::ranges::find_if(paletteHighlights, [&](const auto& e) { return e.material == m; });
                if (entry == paletteHighlights.end()) continue;
                auto& copy = materialMatching[m.Get()];
                // One copy serves each place that uses the source material, so a single
                // recolouring changes them together. It is made at the first slot met and reused
                // for the rest.
                if (!copy) {
                    copy = m->Clone();
                    copy->SetName("COPY_" + m->Name());
                    SetCopyColour(*copy, entry->id, true);
                    if (!highlightDefaultState) {
                        Engine::Color colour = copy->MainColor();
                        colour.a = 0;
                        copy->SetMainColor(colour);
                    }
                    // The tables are keyed by the material's raw address. Holding the asset here
                    // keeps that address valid for as long as the tables use it.
                    sources[m.Get()] = m;
                    followed[m.Get()] = {m->Data().Version(), entry->id, highlightDefaultState};
                }
                // A copy made see-through from the start leaves the surface as it is.
                if (highlightDefaultState) layer->Slot(i).Replace(copy);
                // Set even when the highlight starts off and nothing was replaced: the layer must
                // be kept, or switching the row on later would find no layer to put the copy in.
                replaced = true;
            }
            if (replaced) layers.push_back(std::move(layer));
        }
    }
    for (const PaletteHighlightBindingData& entry : paletteHighlights) {
        // A group gets one row, made from its first entry; later entries just add their id.
        // Entries with groups 2, 2 and -1 give two rows, and groupsDict[2] holds two ids. The id
        // is added before the template check, so a group can be switched even without a row.
        if (entry.group != -1) {
            const bool known = groupsDict.contains(entry.group);
            groupsDict[entry.group].push_back(entry.id);
            if (known) continue;
        }
        const Engine::Asset<Engine::Template>& rowTemplate =
            entry.highlightOverrideTemplate ? entry.highlightOverrideTemplate : highlightBaseTemplate;
        if (!rowTemplate) continue;
        Engine::SceneObject& row = Engine::Instantiate(*rowTemplate, highlightUiParent.Get());
        auto* item = row.Get<PaletteHighlightItemUi>();
        if (item) {
            item->Init(this, entry.group, entry.id, paletteHighlightSO, highlightDefaultState);
            highlightItemInstancied.emplace_back(item);
        }
        // Rows start hidden; UpdateHighlights decides which to show once their materials have been
        // compared with the visible renderers.
        row.SetActive(false);
    }
    isInit = true;
}

void PaletteHighlightBinding::OnEnable() {
    if (!isInit) Init();
    // The subscription is renewed at each enabling because OnDisable resets it. UpdateHighlights
    // is then called once directly, since the rows were created hidden and no layer change may
    // follow.
    if (Layer::LayerModel* model = layerModel.Get())
        layerChanged = model->onLayerChanged.Subscribe([this] { UpdateHighlights(); });
    UpdateHighlights();
    languageChanged = Engine::Service<Engine::Localisation>().onLanguageChanged.Subscribe([this] {
        for (const auto& row : highlightItemInstancied)
            if (row) row->Refresh();
    });
}

void PaletteHighlightBinding::OnDisable() {
    // Each renderer draws again what lies below the binding's layer.
    layers.clear();
    // Rows are destroyed through their owner, the scene object, and the handles are checked first
    // because a row may already be gone along with its parent.
    for (const auto& row : highlightItemInstancied)
        if (row) Engine::Destroy(row->Owner());
    highlightItemInstancied.clear();
    layerChanged.Reset();
    languageChanged.Reset();
    isInit = false;
}

void PaletteHighlightBinding::OnAfterUpdate() {
    // A finish chosen on a source material while the palette is on shows in its copy, under the palette's colour.
    for (auto& [source, state] : followed) {
        const auto from = sources.find(source);
        const auto copy = materialMatching.find(source);
        if (from == sources.end() || !from->second || copy == materialMatching.end() || !copy->second) continue;
        if (from->second->Data().Version() == state.sourceVersion) continue;
        copy->second->CopyPropertiesFrom(*from->second);
        // CopyPropertiesFrom has just overwritten the palette's colour with that of the source, so
        // the colour and the on or off state are put back from what was recorded.
        SetCopyColour(*copy->second, state.id, state.visible);
        state.sourceVersion = from->second->Data().Version();
    }
}

// Shows the rows whose material is on an active renderer. It compares the original materials
// stored at Init, not the copies now drawn, because the entries name the originals.
void PaletteHighlightBinding::UpdateHighlights() {
    std::vector<Engine::Material*> gathered;
    for (const auto& [renderer, original] : materialsInRenderer) {
        if (!renderer || !renderer->Owner().IsActiveInHierarchy()) continue;
        for (const auto& m : original)
            if (m && std::ranges::find(gathered, m.Get()) == gathered.end()) gathered.push_back(m.Get());
    }
    // Nothing listed is in view: the rows are hidden and their switches keep their state, as
    // highlightStateAfterLayerChange is not applied on this path.
    if (gathered.empty()) {
        for (const auto& row : highlightItemInstancied)
            if (row) row->Owner().SetActive(false);
        return;
    }
    for (const PaletteHighlightBindingData& entry : paletteHighlights) {
        const auto row = std::ranges::find_if(highlightItemInstancied, [&](const auto& r) { return r && r->ID() == entry.id; });
        // Later entries of a group have no row under their own id and are passed over here.
        if (row == highlightItemInstancied.end()) continue;
        const bool used = entry.material && std::ranges::find(gathered, entry.material.Get()) != gathered.end();
        (*row)->Owner().SetActive(used);
        // Applied to hidden rows as well, so a category that comes back on a later layer already
        // has the forced state. IGNORE leaves the switches as the user set them.
        if (highlightStateAfterLayerChange == HighlightState::ON) (*row)->ForceState(true);
        if (highlightStateAfterLayerChange == HighlightState::OFF) (*row)->ForceState(false);
    }
}

void PaletteHighlightBinding::RefreshHighlight() {
    if (IsActiveAndEnabled()) UpdateHighlights();
}

// Leaves quietly when the id is unknown, the entry has no material, or no target used that
// material at Init, for then there is no copy to recolour.
void PaletteHighlightBinding::UpdateMeshMaterialState(const std::string& _id, bool _state) {
    const auto entry = std::ranges::find(paletteHighlights, _id, &PaletteHighlightBindingData::id);
    if (entry == paletteHighlights.end() || !entry->material) return;
    const auto copy = materialMatching.find(entry->material.Get());
    if (copy == materialMatching.end() || !copy->second) return;
    SetCopyColour(*copy->second, _id, _state);
    followed[entry->material.Get()] = {entry->material->Data().Version(), _id, _state};
    // A fully transparent colouring over an opaque surface would still paint it: the slots that use the copy draw
    // what lies below instead while it is off.
    const auto places = distributionOfMaterials.find(entry->material.Get());
    if (places == distributionOfMaterials.end()) return;
    for (const auto& [renderer, slot] : places->second) {
        const auto layer = std::ranges::find_if(layers, [&](const auto& l) { return l.Renderer() == renderer.Get(); });
        // A null replacement clears the slot in the binding's layer only, so the other slots of
        // the same renderer keep their copies.
        if (layer != layers.end() && *layer) (*layer)->Slot(slot).Replace(_state ? copy->second : nullptr);
    }
}

void PaletteHighlightBinding::UpdateMeshMaterialStateForGroup(int _group, bool _state) {
    const auto ids = groupsDict.find(_group);
    if (ids == groupsDict.end()) return;
    for (const std::string& id : ids->second) UpdateMeshMaterialState(id, _state);
}

// Brings the binding's list in line with the palette while keeping the materials and groups
// already assigned. With palette ids a, b, c and entries b, x, entry x goes, b stays as it was,
// and a and c are added at the end with no group or material.
void PaletteHighlightBinding::CreatePaletteID() {
    if (!paletteHighlightSO) return;
    std::erase_if(paletteHighlights, [&](const auto& entry) { return !paletteHighlightSO->Has(entry.id); });
    for (const auto& data : paletteHighlightSO->palette) {
        if (std::ranges::find(paletteHighlights, data.id, &PaletteHighlightBindingData::id) == paletteHighlights.end())
            paletteHighlights.push_back({data.id, -1, {}, {}});
    }
}

bool PaletteHighlightBinding::ValidID(const std::string& _id) const {
    return paletteHighlightSO && paletteHighlightSO->Has(_id);
}

// Lists materials on the targets that no entry names, once each and in the order found. It reads
// the targets directly, so it does not depend on Init.
std::vector<Engine::Asset<Engine::Material>> PaletteHighlightBinding::GetUnusedMaterials() const {
    std::vector<Engine::Asset<Engine::Material>> unused;
    for (const auto& target : targets) {
        if (!target) continue;
        for (const Engine::MeshRenderer* renderer : target->FindAllInChildren<Engine::MeshRenderer>(Engine::Inactive::Include)) {
            for (const auto& m : renderer->SharedMaterials()) {
                if (!m) continue;
                const bool named = std::ranges::any_of(paletteHighlights, [&](const auto& e) { return e.material == m; });
                if (!named && std::ranges::find(unused, m) == unused.end()) unused.push_back(m);
            }
        }
    }
    return unused;
}

// Writes to the source materials themselves, not to the copies. An entry whose id the palette
// lacks turns its material magenta.
void PaletteHighlightBinding::ApplyColorsOnMaterials() {
    for (const auto& entry : paletteHighlights)
        if (entry.material && paletteHighlightSO) entry.material->SetMainColor(paletteHighlightSO->ColorMaterial(entry.id));
}

// The opposite direction: both colours of a palette entry are overwritten by the main colour of
// its material. When several entries share an id, the last one with a material decides. The asset
// is changed for others who use it too.
void PaletteHighlightBinding::ApplyColorsOnPalette() {
    if (!paletteHighlightSO) return;
    for (const auto& entry : paletteHighlights) {
        if (!entry.material) continue;
        for (auto& data : paletteHighlightSO->palette) {
            if (data.id != entry.id) continue;
            data.colorUI.SetValue(entry.material->MainColor());
            data.colorMaterial.SetValue(entry.material->MainColor());
            break;
        }
    }
}

}  // namespace Morvane::Visual

ENGINE_REGISTER(Morvane::Visual::PaletteHighlightSO, Morvane::Visual::PaletteHighlightItemUi,
                Morvane::Visual::PaletteHighlightBinding);
