#pragma once

#include "scene/customizer/customizer_controller.h"

namespace Morvane::Customizer {

/// Gives the customizer on the same object a random choice: at each enable, or when Process is called. Takes part in
/// snapshots under the object's name, like the customizer itself.
class RandomCustomizerController : public Engine::Behaviour, public Serialization::ISerializableData {
public:
    static void Describe(Engine::TypeBuilder<RandomCustomizerController>& type);

    bool processAtEnable = false;

    /// The customizer of this object; null when it has none.
    ABaseMorvaneCustomItemController* Controller();
    /// -1 until a customizer was found.
    int Value() const;
    void SetValue(int value);
    /// Waits for the customizer's count, then picks an index evenly.
    Engine::Task<> Process();

    std::string DataKey() const override;
    Engine::Json Serialize() const override;
    bool Deserialize(const Engine::Json& node) override;

private:
    void OnEnable() override;

    Engine::Handle<ABaseMorvaneCustomItemController> cachedController;
};

}  // namespace Morvane::Customizer
