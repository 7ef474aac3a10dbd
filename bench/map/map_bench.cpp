// The map page's two heavy steps, each against a tenth of its own work: resolving a large data set, and making and
// decluttering the markers of a crowded layer. Work that grows faster than the data shows as a ratio well above 10.

#include <malloc.h>

#include <random>

#include "engine/core/runtime.h"
#include "engine/ui/rect.h"
#include "maps/osm/osm_data.h"
#include "maps/view/osm_layer.h"
#include "maps/view/ui_gps_map.h"
#include "support/comparison.h"
#include "ui/widgets/zoom_rect.h"

namespace {

using namespace VornTools::OSM::OverPassApi;
using Engine::Vec2;

/// `nodes` places, a tenth of them named, and `ways` lines of ten places each, a third of them named.
Osm MakeData(int nodes, int ways) {
    Osm data;
    std::minstd_rand random(11);
    std::uniform_real_distribution<float> lat(48.84f, 48.86f), lon(2.33f, 2.37f);
    for (int i = 0; i < nodes; ++i) {
        auto node = data.NewNode();
        node->id = static_cast<std::uint64_t>(i + 1);
        node->latitude = lat(random);
        node->longitude = lon(random);
        if (i % 10 == 0) node->tags.push_back({"name", "Place " + std::to_string(i)});
        data.nodes.push_back(node);
    }
    std::uniform_int_distribution<int> pick(1, nodes);
    for (int w = 0; w < ways; ++w) {
        auto way = data.NewWay();
        way->id = static_cast<std::uint64_t>(nodes + w + 1);
        for (int k = 0; k < 10; ++k) way->refIds.push_back({static_cast<std::uint64_t>(pick(random))});
        if (w % 3 == 0) way->tags.push_back({"name", "Way " + std::to_string(w)});
        data.ways.push_back(way);
    }
    return data;
}

double Resolve(int nodes, int ways) {
    Osm data;
    return Bench::Fastest([&] { data.InitRefs(); }, 3, [&] { data = MakeData(nodes, ways); });
}

/// A layer of `markers` places spread over the same map, populated and decluttered at the lowest zoom.
double PopulateAndDeclutter(int markers) {
    Engine::Runtime runtime(std::make_shared<Engine::ManualClock>());
    Engine::Asset<Engine::Template> pin = Engine::MakeAsset<Engine::Template>("pin", [](Engine::Template& t) {
        t.Root().Add<Engine::UiRect>();
        t.Root().Add<UiGpsMapOsmLayerItem>();
    });
    Engine::SceneObject& root = Engine::SceneObject::Create("Map");
    root.Add<Engine::UiRect>().SetSizeDelta({1000, 1000});
    auto& zoom = root.Add<Morvane::UiZoomRect>([](Morvane::UiZoomRect& z) {
        z.minSize = 1;
        z.maxSize = 4;
    });
    Engine::SceneObject& nw = Engine::SceneObject::Create("NW", &root);
    nw.Add<Engine::UiRect>();
    nw.SetLocalPosition({-500, 500, 0});
    Engine::SceneObject& se = Engine::SceneObject::Create("SE", &root);
    se.Add<Engine::UiRect>();
    se.SetLocalPosition({500, -500, 0});
    Engine::SceneObject& container = Engine::SceneObject::Create("Layer", &root);
    container.Add<Engine::UiRect>();
    auto& layerParent = container.Add<UiGpsMapOsmLayer>();
    auto& map = root.Add<UiGpsMap>([&](UiGpsMap& m) { m.SetEnabled(false); });
    map.origin1 = {nw.Get<Engine::UiRect>(), {48.86f, 2.33f}};
    map.origin2 = {se.Get<Engine::UiRect>(), {48.84f, 2.37f}};
    map.mapScale = 1000 / VornTools::GPS::HaversineDistance({48.86f, 2.33f}, {48.86f, 2.37f});
    UiGpsMap::UiGpsMapLayer& layer = map.layers.emplace_back();
    layer.layerParent = &layerParent;
    layer.layerItemTemplates = pin;
    layer.hidePoiWithoutName = false;
    const Osm data = MakeData(markers, 0);
    const double time = Bench::Fastest(
        [&] {
            map.Populate();
            zoom.SetZoomProperty(1);
            benchmark::DoNotOptimize(layerParent.m_Items.size());
        },
        3, [&] { layer.osmData = std::make_shared<Osm>(data); });
    layer.ClearGo();
    return time;
}

}  // namespace

int main() {
    // As the other benchmarks of large data do: keep glibc from handing freed memory back to the kernel each time.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    Engine::Log::SetPrintedLevel(Engine::Log::Level::Warning);
    Bench::Compare("resolve 100,000 places vs 10,000", Resolve(100000, 10000), Resolve(10000, 1000), 20);
    Bench::Compare("populate+declutter 5,000 vs 500", PopulateAndDeclutter(5000), PopulateAndDeclutter(500), 20);
    return Bench::ExitStatus();
}
