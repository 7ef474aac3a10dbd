#pragma once

#include <string>

#include "engine/core/data_asset.h"
#include "engine/core/json.h"

namespace Morvane::Serialization {

/// Anything that takes part in a JSON snapshot: it has a key to be stored under and a JSON form.
class ISerializableData {
public:
    virtual ~ISerializableData() = default;

    /// The key of the object in a snapshot.
    virtual std::string DataKey() const = 0;
    /// A JSON object.
    virtual Engine::Json Serialize() const = 0;
    /// True when the object took the node.
    virtual bool Deserialize(const Engine::Json& node) = 0;
};

}  // namespace Morvane::Serialization

namespace Morvane::DataType {

/// The root of the data assets that hold a value: variables and dictionaries. Components share a value by sharing
/// the asset, and hear of its changes through onChanged rather than through each other.
///
/// The asset store owns it; a loaded one stays for the whole run, and its value starts again from its default at
/// every run. It belongs to the main thread: workers may read values while they run, never write them.
class AMorvaneData : public Engine::DataAsset, public Serialization::ISerializableData {
public:
    static void Describe(Engine::TypeBuilder<AMorvaneData>& type);

    std::string DeveloperDescription;  ///< The designer's note. Nothing reads it.

    /// Raised on the main thread with the asset itself, in the order of subscription.
    Engine::Event<AMorvaneData&> onChanged;

    /// Raises onChanged.
    void TriggerEvent() { onChanged.Raise(*this); }

    /// The asset's name.
    std::string DataKey() const override { return Name(); }

    /// Back to the designer's default, with an onChanged.
    virtual void ResetDefault() = 0;

    /// What the authoring tools call when a designer has changed the asset.
    virtual void OnDesignerEdit() {}

    /// The short name of the asset's own class, as snapshots store it.
    std::string TypeName() const;
};

/// Whether the application is playing, as opposed to being edited. It is in the application; tests may clear it.
bool IsPlaying();
void SetPlaying(bool playing);

}  // namespace Morvane::DataType
