/*
 * Keeps the table of layer names and turns layers and layer masks to and from JSON. The names sit
 * in one process-wide table behind a mutex; the functions that look up, give or forget names take
 * the lock themselves, and the reading and writing code goes through them. A name has to be given
 * before content that uses it is read, since ReadLayer fails on a name it cannot find.
 */
#include "engine/core/scene/layers.h"

#include <array>
#include <bit>
#include <mutex>

#include "engine/core/error.h"
#include "engine/core/runtime.h"

namespace Engine {

namespace {

struct LayerNames {
    std::mutex mutex;
    std::array<std::string, kLayerCount> names;

    LayerNames() { Reset(); }
    void Reset() {
        names = {};
        names[kDefaultLayer] = "Default";
        names[kIgnoreRaycastLayer] = "IgnoreRaycast";
        names[kUiLayer] = "UI";
    }
};

/// Scenes are read on workers too, so the names are shared under a lock.
LayerNames& TheNames() {
    // Made on first use and never deleted, so the table stays usable while other statics are
    // destroyed at exit.
    static LayerNames* names = new LayerNames();
    return *names;
}

/// Every run starts from the three layers that need no manifest.
[[maybe_unused]] const bool forgottenAtStart = AtStartOfRun(&ForgetLayerNames);

bool IsBuiltIn(int layer) {
    return layer == kDefaultLayer || layer == kIgnoreRaycastLayer || layer == kUiLayer;
}

void WriteLayer(const ValueWriter& out, int layer) {
    const std::string name = LayerName(layer);
    if (name.empty()) {
        out.Integer(layer);
    } else {
        out.Text(name);
    }
}

LayerMask ReadLayers(const ValueReader& in) {
    LayerMask mask;
    for (const ValueReader& item : in.Items()) mask = mask | LayerMask::Of(ReadLayer(item));
    return mask;
}

void WriteLayers(const ValueWriter& out, LayerMask mask) {
    out.BeginList();
    for (int layer = 0; layer < kLayerCount; ++layer) {
        if (mask.Contains(layer)) WriteLayer(out.Append(), layer);
    }
}

}  // namespace

std::optional<int> FindLayer(std::string_view name) {
    LayerNames& known = TheNames();
    std::lock_guard lock(known.mutex);
    for (int layer = 0; layer < kLayerCount; ++layer) {
        // Unnamed layers hold an empty string, so without the first test an empty name would match
        // one of them, such as layer 1 after a reset.
        if (!name.empty() && known.names[static_cast<std::size_t>(layer)] == name) return layer;
    }
    return std::nullopt;
}

std::string LayerName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return {};
    LayerNames& known = TheNames();
    std::lock_guard lock(known.mutex);
    return known.names[static_cast<std::size_t>(layer)];
}

void NameLayer(int layer, std::string_view name) {
    if (layer < 0 || layer >= kLayerCount) {
        throw Error("There is no layer {} to call \"{}\": layers go from 0 to {}.", layer, name, kLayerCount - 1);
    }
    if (name.empty()) throw Error("Layer {} needs a name that is not empty.", layer);
    LayerNames& known = TheNames();
    std::lock_guard lock(known.mutex);
    std::string& current = known.names[static_cast<std::size_t>(layer)];
    // Repeating a layer's present name is allowed, even for a built-in layer, because this comes
    // before the check below.
    if (current == name) return;
    if (IsBuiltIn(layer)) throw Error("Layer {} is \"{}\" and cannot be renamed \"{}\".", layer, current, name);
    // The table is searched directly: FindLayer would lock the same mutex again, and std::mutex is
    // not recursive.
    for (int other = 0; other < kLayerCount; ++other) {
        if (known.names[static_cast<std::size_t>(other)] == name) {
            throw Error("\"{}\" already names layer {}, so it cannot name layer {} as well.", name, other, layer);
        }
    }
    current = name;
}

void ForgetLayerNames() {
    LayerNames& known = TheNames();
    std::lock_guard lock(known.mutex);
    known.Reset();
}

int ReadLayer(const ValueReader& in) {
    if (in.IsNumber()) return static_cast<int>(in.Integer(0, kLayerCount - 1));
    const std::string& name = in.Text();
    if (const auto layer = FindLayer(name)) return *layer;
    std::vector<std::string> names;
    for (int layer = 0; layer < kLayerCount; ++layer) names.push_back(LayerName(layer));
    const std::vector<std::string_view> candidates(names.begin(), names.end());
    in.Fail(fmt::format("there is no layer \"{}\".{} A manifest names layers in \"layers\".", name,
                        Suggest(name, candidates)));
}

void ReadValue(const ValueReader& in, LayerMask& mask) {
    if (in.IsNumber()) {
        // A bare number is the set of bits, not a layer: 8 means layer 3 alone, while the list [8]
        // means layer 8.
        mask.bits = static_cast<std::uint32_t>(in.Integer(0, UINT32_MAX));
    } else if (in.IsText()) {
        // "all" is tested before layer names are looked up. Other text gives a mask of one layer:
        // "UI" is layer 5, so the bits are 32.
        mask = in.Text() == "all" ? LayerMask::All() : LayerMask::Of(ReadLayer(in));
    } else if (in.IsRecord()) {
        in.AllowOnly({"except"});
        mask = ~ReadLayers(in["except"]);
    } else {
        mask = ReadLayers(in);
    }
}

void WriteValue(const ValueWriter& out, const LayerMask& mask) {
    // Without this case a full mask would come out as an "except" record with an empty list.
    if (mask == LayerMask::All()) return out.Text("all");
    // Whichever of the two lists is shorter.
    if (std::popcount(mask.bits) <= kLayerCount / 2) return WriteLayers(out, mask);
    // More than 16 layers are set here. A mask of all but layer 2 becomes {"except":
    // ["IgnoreRaycast"]}, one entry instead of 31.
    out.BeginRecord();
    WriteLayers(out.Member("except"), ~mask);
}

}  // namespace Engine
