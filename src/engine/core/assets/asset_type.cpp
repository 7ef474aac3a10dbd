/*
 * Turns a field that refers to an asset into file data and back. Null is an empty reference, a
 * text is the path of an asset to load, and a record is an asset written in place, which belongs
 * to the field alone until something else refers to it. Colours that name an asset get their
 * reader here as well.
 */
#include "engine/core/assets/asset_store.h"
#include "engine/core/maths/color.h"

namespace Engine {
namespace {

Asset<DataAsset> ReadInlineAsset(const ReferenceType& field, const ValueReader& in) {
    const TypeInfo* declared = FindType(field.Target());
    const auto named = in.Find("type");
    // "type" may be left out only if the field's declared type can itself be created.
    if (!named && !(declared && declared->create)) {
        in.Fail(fmt::format("An asset written in place needs a \"type\": {{\"type\": \"...\", fields...}}."));
    }
    const TypeInfo& type = named ? ReadTypeName(*named, TypeOf<DataAsset>()) : *declared;
    if (!type.create || !type.asObject) in.Fail(fmt::format("{} cannot be made from a file.", type.name));

    Object* object = type.asObject(type.create());
    auto* asset = dynamic_cast<DataAsset*>(object);
    // Nothing refers to the object yet, so a rejected one has to be destroyed by hand.
    if (!asset || !field.Accepts(*asset)) {
        type.destroy(object);
        (named ? *named : in).Fail(fmt::format("A {} is no {}.", type.name, ShortNameOf(field.Target())));
    }
    // The field owns it: should reading fail, the last reference goes and so does the asset.
    Asset<DataAsset> owned = asset;
    ReadFields(InstanceOf(*asset), in, {"type", "note"});
    // Enabled after its fields are read, so that it never starts with half of them.
    AssetStore::Enable(*asset);
    return owned;
}

Color ColorOfSource(std::string_view path) {
    return LoadAsset<ColorSource>(path)->CurrentColor();
}

const bool kColorsFromAssets = Detail::SetColorSourceReader(&ColorOfSource);

}  // namespace

std::string AssetType::Name() const {
    return fmt::format("Asset<{}>", ShortNameOf(Target()));
}

void AssetType::Read(const ValueReader& in, void* value) const {
    if (in.IsNull()) {
        Set(value, nullptr);
    } else if (in.IsRecord()) {
        Set(value, ReadInlineAsset(*this, in).AsObject());
    } else {
        Asset<DataAsset> asset;
        try {
            asset = Detail::LoadAsset(in.Text(), *this);
        } catch (const Error& error) {
            in.Fail(error.what());
        }
        Set(value, asset.AsObject());
    }
}

void AssetType::Write(const ValueWriter& out, const void* value) const {
    auto* asset = dynamic_cast<DataAsset*>(Get(value));
    if (!asset) {
        out.Null();
    } else if (!asset->Path().empty()) {
        // A path stands for the whole asset, so its current field values are not written.
        out.Text(asset->Path());
    } else {
        out.BeginRecord();
        out.Member("type").Text(asset->Type().name);
        WriteFields(InstanceOf(*asset), out);
    }
}

void AssetType::Copy(const void* from, void* to) const {
    Set(to, Get(from));
}

}  // namespace Engine
