// A product of 1 GiB in 20 files, downloaded from nginx by the product manager through the download cache, against
// one curl command that fetches the same files one after another to the same disk. Frames run uncapped and nothing
// is drawn. The extra memory is the peak above what the process held before the download.

#include <fmt/format.h>

#include <unistd.h>

#include <fstream>
#include <random>

#include "product_screen/product_screen.h"
#include "support/comparison.h"
#include "support/paths.h"
#include "support/servers.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 20;
constexpr std::int64_t kTotal = std::int64_t{1} << 30;

/// Kilobytes of the process's resident memory, now or at its peak, from /proc.
long Memory(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(field + ":")) return std::stol(line.substr(field.size() + 1));
    }
    return 0;
}

}  // namespace

int main() {
    const Testing::TempFolder folder;
    Testing::Nginx nginx(R"(server { listen 127.0.0.1:@PORT0@; root @ROOT@; })");

    std::string assets;
    std::vector<std::string> urls;
    std::mt19937_64 random(7);
    fs::create_directories(nginx.Root() / "ID_0001");
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = fmt::format("part-{:02d}.bin", i);
        std::ofstream file(nginx.Root() / "ID_0001" / name, std::ios::binary);
        std::vector<std::uint64_t> block(1 << 17);
        for (std::int64_t written = 0; written < kTotal / kFiles;
             written += static_cast<std::int64_t>(block.size() * 8)) {
            for (auto& word : block) word = random();
            file.write(reinterpret_cast<const char*>(block.data()),
                       std::min<std::int64_t>(static_cast<std::int64_t>(block.size() * 8), kTotal / kFiles - written));
        }
        assets += fmt::format(R"(<Assets path="{}" type="Data" />)", name);
        urls.push_back(nginx.Url("/ID_0001/" + name));
    }
    std::ofstream(nginx.Root() / "catalogue.xml") << R"(<?xml version="1.0" encoding="utf-8"?>
<Application serializedVersion="1" isValide="true">
  <Products id="1" parentId="0" name="large" visible="true" version="1">
    <Titles><entries><MorvaneTextEntry><language>en</language><text>Large</text></MorvaneTextEntry></entries></Titles>
    <SceneName>Large</SceneName>)" + assets + R"(
  </Products>
</Application>)";

    Bench::ProductScreen screen(folder / "app", nginx.Url("/"));
    long extraKb = 0;
    const double application = Bench::Fastest(
        [&] {
            const long before = Memory("VmRSS");
            auto downloader = screen.Manager().UpdateMorvanProduct(1);
            screen.RunUntil([&] { return downloader->IsDone(); });
            if (downloader->HasError()) throw std::runtime_error("The download failed: " + downloader->CompileErrors());
            extraKb = std::max(extraKb, Memory("VmHWM") - before);
        },
        3,
        [&] {
            screen.Open(true);
            screen.RunUntil([&] {
                const auto products = screen.Manager().GetAvailableProductList();
                return !products.empty() && products.front()->runtimeInfoReady;
            });
            ::sync();                                       // both start with nothing left to write back
            std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
        });

    std::string command = "curl --silent --fail";
    for (int i = 0; i < kFiles; ++i)
        command += fmt::format(" -o {}/curl/{:02d}.bin {}", folder.Path().string(), i, urls[i]);
    const double curl = Bench::Fastest(
        [&] {
            if (Testing::RunCommand(command).status != 0) throw std::runtime_error("curl failed");
        },
        3,
        [&] {
            fs::remove_all(folder / "curl");
            fs::create_directories(folder / "curl");
            ::sync();
        });

    Bench::Compare("download: 1 GiB in 20 files", application, curl, 1.2);
    Bench::Limit("download: extra memory", static_cast<double>(extraKb) / 1024, 64, "MiB");
    return Bench::ExitStatus();
}
