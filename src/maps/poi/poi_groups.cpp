/*
 * Builds groups of overlays from scene nodes and loads packaged pictures for previews. On first
 * enabling, the behaviour turns each item's nodes into template instances, keeps their overlays
 * with a value in mDict, and from then on only attaches and detaches the listener on the boolean
 * variable. Toggle clicks come back through the subscriptions made in Init and end in the text
 * variable. The preview classes choose a path in Init, which runs on creation, and share one
 * loading routine; the perspectives class also drives that routine from a timer.
 */
#include "maps/poi/poi_groups.h"

#include "app/assets/packaged_data_map.h"
#include "engine/io/folders.h"
#include "engine/io/http_client.h"
#include "engine/text/localisation.h"
#include "engine/text/pattern.h"
#include "engine/text/strings.h"
#include "engine/ui/layout.h"
#include "maps/poi/poi_overlay.h"

using namespace Engine;
using Item = InfoPoiHelperBehaviour::InfoPoiHelperBehaviourItem;

void InfoPoiHelperBehaviour::stringModifierReplaceItem::Describe(TypeBuilder<stringModifierReplaceItem>& type) {
    type.Field("mOld", &stringModifierReplaceItem::mOld).Field("mNew", &stringModifierReplaceItem::mNew);
}

void InfoPoiHelperBehaviour::stringModifier::Describe(TypeBuilder<stringModifier>& type) {
    type.Field("prefix", &stringModifier::prefix)
        .Field("suffix", &stringModifier::suffix)
        .Field("replaceBy", &stringModifier::replaceBy);
}

// Replacements run in list order, each on the result of the one before, and the prefix and suffix
// are added last, so no replacement touches them. With "_" replaced by " " and the prefix "poi.",
// "old_mill" becomes "poi.old mill".
std::string InfoPoiHelperBehaviour::stringModifier::Process(std::string s) const {
    for (const auto& item : replaceBy) s = ReplaceAll(s, item.mOld, item.mNew);
    return prefix + s + suffix;
}

void Item::Describe(TypeBuilder<Item>& type) {
    type.Field("target", &Item::target)
        .Field("useRecursive", &Item::useRecursive)
        .Field("templateModel", &Item::templateModel)
        .Field("mState", &Item::mState)
        .Field("mValue", &Item::mValue)
        .Field("filterByLocalization", &Item::filterByLocalization)
        .Field("regexFilter", &Item::regexFilter)
        .Field("inverseRegFilter", &Item::inverseRegFilter)
        .Field("valueModifier", &Item::valueModifier)
        .Field("nameModifier", &Item::nameModifier)
        .Field("textModifier", &Item::textModifier);
}

// Lists descendants ahead of their parent: for children A and C, where A holds B, the recursive
// result is B, A, C. Without recursion it is A, C.
std::vector<SceneObject*> Item::GetChilds(SceneObject& transform, bool recursive) {
    std::vector<SceneObject*> all;
    for (SceneObject* child : transform.Children()) {
        if (recursive) {
            const auto below = GetChilds(*child, true);
            all.insert(all.end(), below.begin(), below.end());
        }
        all.push_back(child);
    }
    return all;
}

void Item::Init() {
    if (!target || !templateModel) return;
    const Localisation& terms = Service<Localisation>();
    // The nodes are collected before the first instance is made. Instances become children of
    // these nodes, and a walk over the live tree could meet them as nodes.
    for (SceneObject* node : GetChilds(*target, useRecursive)) {
        const std::string value = valueModifier.Process(node->Name());
        // The modifier has already run here, so a node is dropped for emptiness only if the prefix
        // and suffix are empty as well.
        if (value.empty()) continue;
        if (filterByLocalization && !terms.Find(value)) continue;
        if (!regexFilter.empty()) {
            bool found = false;
            try {
                found = Pattern(regexFilter).IsFoundIn(value);
            } catch (const PatternError& error) {
                Log::Error("[InfoPoiHelper] the pattern {} is faulty: {}", regexFilter, error.what());
                // The pattern is the same for every node, so a faulty one fails at the first node
                // that gets this far, before this item has made any instance.
                return;
            }
            // Without inversion the nodes that lack the pattern are skipped; with inversion, those
            // that contain it.
            if (found == inverseRegFilter) continue;
        }
        const std::string text = textModifier.Process(node->Name());
        // The text is set during instantiation because the overlay copies poiText to its label
        // just once, in Initialise at the end of a frame.
        SceneObject& made = Instantiate(*templateModel, node, [&](SceneObject& instance) {
            if (auto* overlay = instance.Get<PointOfInterestOverlay2>()) overlay->poiText = text;
        });
        made.SetLocalPosition(Vec3(0));
        made.SetName(nameModifier.Process(node->Name()));
        auto* overlay = made.Get<PointOfInterestOverlay2>();
        if (!overlay) continue;
        // The listener holds a plain pointer to this item, an element of mItems. That vector must
        // not grow, shrink or be reordered once Init has run.
        toggleListeners.push_back(
            overlay->onPoiToggleClick.Subscribe([this](bool state) { OnPoiToogleChange(state); }));
        mDict.emplace_back(overlay, value);
    }
}

void Item::MState_OnChanged() {
    if (!mState) return;
    for (const auto& [overlay, value] : mDict) {
        if (overlay) overlay->Owner().SetActive(mState->Value());
    }
}

// The argument is ignored and all toggles are read again, so the result does not depend on whether
// the old toggle reports off before or after the new one reports on. The first one on in mDict
// order wins; with none on, the variable is set to an empty string.
void Item::OnPoiToogleChange(bool /*state*/) {
    std::string chosen;
    for (const auto& [overlay, value] : mDict) {
        if (overlay && overlay->PoiObjectState()) {
            chosen = value;
            break;
        }
    }
    if (mValue) mValue->Set(chosen);
}

void Item::Register() {
    if (!mState) return;
    stateListener = mState->onChanged.Subscribe([this](auto&) { MState_OnChanged(); });
    // Applies the current value at once, since the subscription reports only later changes.
    MState_OnChanged();
}

void Item::Unregister() {
    stateListener = {};
}

void InfoPoiHelperBehaviour::Describe(TypeBuilder<InfoPoiHelperBehaviour>& type) {
    type.Field("mItems", &InfoPoiHelperBehaviour::mItems);
}

void InfoPoiHelperBehaviour::OnEnable() {
    if (!isInit) {
        // Instances are made once in the life of the behaviour; a second Init would add a second
        // set under the same nodes.
        isInit = true;
        for (Item& item : mItems) {
            if (!item.target) {
                Log::Error("La target est nulle... ({})", Owner().Path());
                continue;
            }
            item.Init();
        }
    }
    // Overlays build their label one frame end after being enabled. Waiting for two lets the new
    // ones finish before Register may switch their objects off.
    StartRoutine([this]() -> Routine {
        co_await EndOfFrame();
        co_await EndOfFrame();
        for (Item& item : mItems) item.Register();
    });
}

void InfoPoiHelperBehaviour::OnDisable() {
    for (Item& item : mItems) item.Unregister();
}

// ------------------------------------------------------------------------------------------------------------------

void LoadPoiPreview::Describe(TypeBuilder<LoadPoiPreview>& type) {
    type.Field("preview", &LoadPoiPreview::preview)
        .Field("infoLabel", &LoadPoiPreview::infoLabel)
        .Field("infoLabelParent", &LoadPoiPreview::infoLabelParent);
}

std::string LoadPoiPreview::Packaged(std::string_view path) {
    // Slashes are trimmed from both sides of the joint, so "/data/" and "/a.png" give
    // "/data/a.png". A folder of just "/" shrinks to nothing and still yields "/a.png".
    std::string folder = Service<Folders>().packaged.generic_string();
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    return folder + "/" + std::string(path);
}

// An empty sentence hides the whole label parent, which is how the single-picture previews go
// without a label.
void LoadPoiPreview::SetLabel(const std::string& sentence) {
    if (infoLabelParent) infoLabelParent->SetActive(!sentence.empty());
    if (infoLabel) infoLabel->SetText(sentence);
}

void LoadPoiPreview::SetPreview(const std::string& filePath) {
    if (filePath.empty()) return;
    RestartRoutine(loading, PreviewRoutine(filePath));
}

// The path is taken by value because the routine outlives the caller's string. The request is
// shared with the waiting lambda and stays in the routine's frame, which keeps the picture
// reference valid across the later wait.
Routine LoadPoiPreview::PreviewRoutine(std::string filePath) {
    const std::string uri = AddressOf(filePath);
    HttpRequest request = HttpGet(uri);
    request.allowFileUrls = true;
    auto web = std::make_shared<WebRequest>(std::move(request), WebRequest::Expect::Picture);
    web->Send();
    co_await Until([web] { return web->IsDone(); });
    if (!web->Succeeded() || !web->Picture() || !preview) co_return;
    const Picture& picture = web->Picture().picture;
    Asset<Texture> texture = MakeAsset<Texture>({}, [&](Texture& made) { made.SetPixels(picture); });
    preview->sprite = MakeAsset<Sprite>({}, [&](Sprite& sprite) {
        sprite.texture = texture;
        sprite.pixelsPerUnit = 100;
    });
    preview->SetVerticesDirty();
    co_await NextFrame();
    // The image may have been destroyed during the frame of waiting, so its handle is tested
    // again.
    if (preview) {
        if (auto* fitter = preview->Owner().Get<AspectFitter>()) {
            fitter->aspectRatio = static_cast<float>(picture.Width()) / std::max(1, picture.Height());
        }
    }
}

void LoadPoiPreview360::Describe(TypeBuilder<LoadPoiPreview360>& type) {
    type.Base<LoadPoiPreview>().Field("item360", &LoadPoiPreview360::item360);
}

void LoadPoiPreview360::Init() {
    SetLabel("");
    if (!item360.empty()) SetPreview(Packaged(item360));
}

void LoadPoiPreviewVisit::Describe(TypeBuilder<LoadPoiPreviewVisit>& type) {
    type.Base<LoadPoiPreview>().Field("itemVV", &LoadPoiPreviewVisit::itemVV);
}

void LoadPoiPreviewVisit::Init() {
    SetLabel("");
    if (!itemVV.empty()) SetPreview(Packaged(itemVV));
}

void LoadPoiPreviewPerspectives::Describe(TypeBuilder<LoadPoiPreviewPerspectives>& type) {
    type.Base<LoadPoiPreview>()
        .Field("items", &LoadPoiPreviewPerspectives::items)
        .Operation("ChangePreview", &LoadPoiPreviewPerspectives::ChangePreview);
}

void LoadPoiPreviewPerspectives::Init() {
    files.clear();
    for (const std::string& file : MorvanePackagedDataMap::GetFiles(items)) {
        // The break lists a file once at most. The match ignores case, so "view.JPG" is kept
        // through ".jpg".
        for (const char* extension : {".png", ".jpeg", ".jpg", ".tiff", ".tif"}) {
            if (EndsWithIgnoringCase(file, extension)) {
                files.push_back(file);
                break;
            }
        }
    }
    index = 0;
    // The label shows the number of pictures, so an empty folder shows "0" and loads nothing.
    SetLabel(std::to_string(files.size()));
    if (!files.empty()) SetPreview(Packaged(items + "/" + files.front()));
}

void LoadPoiPreviewPerspectives::ChangePreview() {
    if (files.empty()) return;
    // Wraps at the end: with three files the index runs 0, 1, 2, 0. A single file is simply loaded
    // again.
    index = (index + 1) % static_cast<int>(files.size());
    SetPreview(Packaged(items + "/" + files[index]));
}

// The index is not reset here, so the slideshow goes on from the picture it had reached before
// being disabled.
void LoadPoiPreviewPerspectives::OnEnable() {
    slideshow = CallRepeatedly(3, 2, [this] { ChangePreview(); });
}

void LoadPoiPreviewPerspectives::OnDisable() {
    slideshow.Stop();
}

ENGINE_REGISTER(InfoPoiHelperBehaviour, LoadPoiPreview360, LoadPoiPreviewVisit, LoadPoiPreviewPerspectives);
