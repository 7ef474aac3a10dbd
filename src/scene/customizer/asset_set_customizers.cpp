/*
 * Implements items stored as assets and the two controllers that apply the current one, either by
 * spawning an object or by copying material values. On a refresh a controller asks CurrentItem for
 * its item and applies it at once, without loading anything. Each controller keeps what it changed
 * in a member, and its disable handler undoes the change after the base has been disabled. The
 * items' asynchronous getters also answer directly from their fields.
 */
#include "scene/customizer/asset_set_customizers.h"

#include "engine/core/maths/rotation.h"
#include "engine/render/components/texture.h"
#include "engine/text/localisation.h"
#include "scene/customizer/edited_material.h"

namespace Morvane::Customizer {

void AMorvaneCustomItem::Describe(Engine::TypeBuilder<AMorvaneCustomItem>& type) {
    type.Field("preview", &AMorvaneCustomItem::preview)
        .Field("previewTint", &AMorvaneCustomItem::previewTint)
        .Field("objectName", &AMorvaneCustomItem::objectName)
        .Field("description", &AMorvaneCustomItem::description)
        .Field("useLocalization", &AMorvaneCustomItem::useLocalization)
        .Field("uiTemplateOverride", &AMorvaneCustomItem::uiTemplateOverride);
}

// With localisation on, the stored text is the key handed to Translate; otherwise it is shown as
// it stands. Name and description both pass through here, so one switch governs both.
std::string AMorvaneCustomItem::GetText(const std::string& text) const {
    return useLocalization ? Engine::Service<Engine::Localisation>().Translate(text) : text;
}

Engine::Task<Engine::Asset<Engine::Sprite>> AMorvaneCustomItem::GetItemPreviewAsync() {
    co_return preview;
}
Engine::Task<Engine::Color> AMorvaneCustomItem::GetItemPreviewTintAsync() {
    co_return previewTint.Value();
}
Engine::Task<std::string> AMorvaneCustomItem::GetItemNameAsync() {
    co_return GetText(objectName);
}
Engine::Task<std::string> AMorvaneCustomItem::GetItemDescriptionAsync() {
    co_return GetText(description);
}
Engine::Task<Engine::Asset<Engine::Template>> AMorvaneCustomItem::GetUiTemplateAsync() {
    co_return uiTemplateOverride;
}

void MorvaneCustomGoItem::Describe(Engine::TypeBuilder<MorvaneCustomGoItem>& type) {
    type.Base<AMorvaneCustomItem>()
        .Field("size", &MorvaneCustomGoItem::size)
        .Field("positionOffset", &MorvaneCustomGoItem::positionOffset)
        .Field("rotationOffset", &MorvaneCustomGoItem::rotationOffset)
        .Field("templateObject", &MorvaneCustomGoItem::templateObject);
}

Engine::Task<std::string> MorvaneCustomGoItem::GetObjectNameAsync() {
    co_return templateObject ? templateObject->Name() : std::string();
}

// Creates an instance under the parent, with the item's offsets added to the given local pose. A
// position of (0, 0, 0) with an offset of (0, 1, 0) places it one unit up in the parent's space.
// An item without a template gives null, which the spawner takes as "show nothing". The caller is
// responsible for destroying the instance.
Engine::SceneObject* MorvaneCustomGoItem::Instanciate(Engine::SceneObject* parent, Engine::Vec3 position,
                                                      Engine::Quat rotation) const {
    if (!templateObject) return nullptr;
    Engine::SceneObject& instance = Engine::Instantiate(*templateObject, parent);
    instance.SetLocalPosition(position + positionOffset);
    // The order matters, as quaternion products do not commute: the offset turns the object within
    // the given rotation. With the identity that the spawner passes, the offset alone remains.
    instance.SetLocalRotation(rotation * Engine::FromEuler(rotationOffset));
    return &instance;
}

void MorvaneCustomMaterialItem::Describe(Engine::TypeBuilder<MorvaneCustomMaterialItem>& type) {
    type.Base<AMorvaneCustomItem>().Field("material", &MorvaneCustomMaterialItem::material);
}

Engine::Task<std::string> MorvaneCustomMaterialItem::GetObjectNameAsync() {
    co_return material ? material->Name() : std::string();
}

// Builds the placeholder at the first request and keeps it in members, so later requests return
// the same sprite.
Engine::Task<Engine::Asset<Engine::Sprite>> EmptyMorvaneCustomItemInfo::GetItemPreviewAsync() {
    if (!sprite) {
        // A chequer of white and red that says "no picture" at any size.
        Engine::Picture chequer(2, 2);
        // The diagonal (0, 0) and (1, 1) is white and the other diagonal red, which gives a full
        // chequer from only four pixels.
        chequer.At(0, 0) = chequer.At(1, 1) = {255, 255, 255, 255};
        chequer.At(0, 1) = chequer.At(1, 0) = {255, 0, 0, 255};
        texture = Engine::MakeAsset<Engine::Texture>("EmptyItemPreview");
        texture->SetPixels(std::move(chequer));
        // The texture is filled before the sprite is made, because the initialiser links the
        // sprite to it.
        sprite = Engine::MakeAsset<Engine::Sprite>("EmptyItemPreview",
                                                   [this](Engine::Sprite& made) { made.texture = texture; });
    }
    co_return sprite;
}

void MorvaneCustomSceneObjectSpawnerController::Describe(
    Engine::TypeBuilder<MorvaneCustomSceneObjectSpawnerController>& type) {
    DescribeSet(type);
    type.Field("mParent", &MorvaneCustomSceneObjectSpawnerController::mParent)
        .Field("highLightBehaviour", &MorvaneCustomSceneObjectSpawnerController::highLightBehaviour);
}

void MorvaneCustomSceneObjectSpawnerController::SetParentTransform(Engine::SceneObject* parent) {
    if (parent == mParent.Get()) return;
    mParent = parent;
    if (Engine::SceneObject* instance = mInstanciatedSceneObject.Get()) {
        // Keeping the local pose leaves the instance's local scale alone, so its size in the world
        // follows the new parent. Position and rotation are then reset, which also drops the
        // item's offsets until the next spawn.
        instance->SetParent(parent, Engine::Keep::LocalPose);
        instance->SetLocalPosition(Engine::Vec3(0));
        instance->SetLocalRotation(Engine::Quat(1, 0, 0, 0));
    }
}

// The controller owns the instance it holds: a different one, or null, destroys the previous
// object. The early return protects an instance that is set twice. The highlight is reset last,
// when the member already names the new instance.
void MorvaneCustomSceneObjectSpawnerController::SetInstanciatedSceneObject(Engine::SceneObject* instance) {
    if (instance == mInstanciatedSceneObject.Get()) return;
    if (Engine::SceneObject* previous = mInstanciatedSceneObject.Get()) Engine::Destroy(previous);
    mInstanciatedSceneObject = instance;
    ResetHighlightTargets(highLightBehaviour.Get());
}

void MorvaneCustomSceneObjectSpawnerController::OnEnable() {
    ABaseMorvaneCustomItemController::OnEnable();
    // A disable removes the instance, so the current item has to be spawned again here.
    if (!mInstanciatedSceneObject) Refresh();
}

void MorvaneCustomSceneObjectSpawnerController::OnDisable() {
    ABaseMorvaneCustomItemController::OnDisable();
    SetInstanciatedSceneObject(nullptr);
}

void MorvaneCustomSceneObjectSpawnerController::OnDestroy() {
    // After a disable the handle is already empty and the setter returns early; otherwise this
    // removes the instance along with its controller.
    SetInstanciatedSceneObject(nullptr);
}

// Replaces the instance with a new one of the current item. Without a current item the present
// instance stays, while an item that has no template removes it, since Instanciate then returns
// null.
Engine::Task<> MorvaneCustomSceneObjectSpawnerController::RefreshAsync(Engine::Object*, std::stop_token token) {
    if (token.stop_requested()) throw Engine::Cancelled();
    if (const MorvaneCustomGoItem* item = CurrentItem())
        SetInstanciatedSceneObject(item->Instanciate(mParent.Get(), Engine::Vec3(0), Engine::Quat(1, 0, 0, 0)));
    // Nothing here waits; this statement is what makes the function a coroutine that can return a
    // Task.
    co_return;
}

void MorvaneCustomMaterialController::Describe(Engine::TypeBuilder<MorvaneCustomMaterialController>& type) {
    DescribeSet(type);
    type.Field("targetMaterial", &MorvaneCustomMaterialController::targetMaterial);
}

void MorvaneCustomMaterialController::SetTargetMaterial(Engine::Asset<Engine::Material> material) {
    // A refresh follows only when ChangeEditedMaterial reports a change, so the current item's
    // values reach the new material at once.
    if (ChangeEditedMaterial(currentMaterial, savedMaterial, std::move(material))) Refresh();
}

void MorvaneCustomMaterialController::OnEnable() {
    // Sets the material before the base enable, so that a refresh started there has something to
    // write to. A material already set by a caller is not replaced by the field.
    if (!currentMaterial) SetTargetMaterial(targetMaterial);
    ABaseMorvaneCustomItemController::OnEnable();
}

void MorvaneCustomMaterialController::OnDisable() {
    // The base is disabled first and the material let go afterwards, so that the item's values are
    // not applied again after the change is undone.
    ABaseMorvaneCustomItemController::OnDisable();
    SetTargetMaterial({});
}

Engine::Task<> MorvaneCustomMaterialController::RefreshAsync(Engine::Object*, std::stop_token token) {
    if (token.stop_requested()) throw Engine::Cancelled();
    const MorvaneCustomMaterialItem* item = CurrentItem();
    // All three have to be present: an item, its material and a material to change. If one is
    // missing, the edited material keeps the values it has. The item's own material is only read,
    // so one asset can serve several controllers.
    if (item && item->material && currentMaterial) currentMaterial->CopyPropertiesFrom(*item->material);
    co_return;
}

}  // namespace Morvane::Customizer

ENGINE_REGISTER(Morvane::Customizer::MorvaneCustomGoItem, Morvane::Customizer::MorvaneCustomMaterialItem,
                Morvane::Customizer::MorvaneCustomGoItemsSet, Morvane::Customizer::MorvaneCustomMaterialItemSet,
                Morvane::Customizer::MorvaneCustomSceneObjectSpawnerController,
                Morvane::Customizer::MorvaneCustomMaterialController);
