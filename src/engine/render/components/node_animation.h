#pragma once

#include <string>
#include <vector>

#include "engine/core/data_asset.h"
#include "engine/render/model_data.h"

namespace Engine {

/// Key frames that move the nodes of a model, by their paths below the model's root: a part of a model file
/// ("models/door.glb#Open"). Sample puts the nodes of an instance where the clip has them at a time.
class NodeAnimation : public DataAsset {
public:
    static void Describe(TypeBuilder<NodeAnimation>& type);

    struct Track {
        std::string path;  ///< From the model's root, "Frame/Leaf"; empty for the root itself.
        ModelAnimation::Channel keys;
    };

    std::vector<Track> tracks;
    float duration = 0;  ///< Seconds.

    /// Poses the objects below `root` for `time` seconds, held at the ends. Tracks whose object is missing are
    /// skipped.
    void Sample(SceneObject& root, float time) const;
};

/// The value of a channel at a time: xyz, or a rotation as x, y, z, w.
Vec4 SampleChannel(const ModelAnimation::Channel& channel, float time);

}  // namespace Engine
