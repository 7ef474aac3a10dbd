// A request to the sample routing service, of any bytes, over a small street grid: the first byte picks rings,
// a route or a matrix, and the rest is the request's body, or for a route its start and end on two lines. Each
// gets an answer, a refusal among them.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/core/files.h"
#include "sample_server/routing_service.h"

namespace {
std::unique_ptr<SampleServer::RoutingService> service;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Streets every 100 m both ways, 400 m each side of the centre.
    nlohmann::json streets = nlohmann::json::array();
    for (int i = -4; i <= 4; ++i) {
        streets.push_back({{-400, i * 100}, {400, i * 100}});
        streets.push_back({{i * 100, -400}, {i * 100, 400}});
    }
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("morvane-routing-fuzzer-" + std::to_string(getpid()));
    Engine::WriteFileAtomically(folder / "streets.json",
                                nlohmann::json{{"latitude", 48.85}, {"longitude", 2.35}, {"streets", streets}}.dump());
    Engine::WriteFileAtomically(folder / "routing.json", R"({"streets": "streets.json"})");
    service = std::make_unique<SampleServer::RoutingService>(folder / "routing.json");
    std::filesystem::remove_all(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
    case 0:
        service->Isochrones("", body);
        break;
    case 1: {
        const std::size_t line = body.find('\n');
        service->Directions("", body.substr(0, line), line == std::string::npos ? "" : body.substr(line + 1));
        break;
    }
    default:
        service->Matrix("", body);
    }
    return 0;
}
