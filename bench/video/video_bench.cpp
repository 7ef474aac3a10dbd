// A 720p film decoded into a texture, picture after picture, against the ffmpeg command decoding the same file
// into nothing with the same number of threads. What the player adds to the decoder (converting each picture to
// RGBA, handing it to the texture and uploading it) must stay small.

#include <malloc.h>

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <thread>

#include "engine/core/runtime.h"
#include "engine/media/video_decoder.h"
#include "engine/platform/window.h"
#include "engine/render/components/texture.h"
#include "support/comparison.h"
#include "support/paths.h"

namespace {

constexpr int kThreads = 4;

std::string Output(const std::string& command) {
    std::string text;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return text;
    char buffer[4096];
    while (const std::size_t read = std::fread(buffer, 1, sizeof buffer, pipe.get())) text.append(buffer, read);
    return text;
}

/// Seconds that `ffmpeg -f null` takes to decode the film, by its own report.
double FfmpegSeconds(const std::string& film) {
    const std::string report =
        Output(fmt::format("ffmpeg -hide_banner -nostdin -benchmark -threads {} -i {} -f null - 2>&1", kThreads, film));
    static const std::regex realTime(R"(rtime=([0-9.]+)s)");
    std::smatch found;
    if (!std::regex_search(report, found, realTime)) throw std::runtime_error("ffmpeg reported no time: " + report);
    return std::stod(found[1]);
}

}  // namespace

int main() {
    // As the application does: glibc keeps the memory of a picture for the next one instead of handing it back.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 64 << 20);

    const Testing::TempFolder folder;
    const std::string film = (folder / "site-720p.mp4").string();
    const std::string make =
        "ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "
        "testsrc2=size=1280x720:rate=25:duration=12 -c:v libx264 -preset fast -pix_fmt yuv420p " +
        film;
    if (std::system(make.c_str()) != 0) {
        std::fprintf(stderr, "ffmpeg could not make the film.\n");
        return 1;
    }

    Engine::Runtime runtime;
    const auto window = Engine::OpenWindow({.title = "bench", .size = {64, 64}, .headless = true});
    const auto texture = Engine::MakeAsset<Engine::Texture>("film", [](Engine::Texture& made) {
        made.mipmaps = false;
        made.filter = Engine::TextureFilter::Bilinear;
    });

    int frames = 0;
    const auto decodeToTexture = [&] {
        frames = 0;
        // As the player does it: a thread decodes and converts a few pictures ahead; the main thread hands
        // each to the texture and uploads it.
        std::mutex mutex;
        std::condition_variable_any ready;
        std::deque<Engine::Picture> queue;
        std::vector<Engine::Picture> spare;  // Pictures that the texture gave back, to be filled again.
        bool ended = false;
        std::jthread decoding([&](std::stop_token stop) {
            Engine::VideoDecoder decoder(film, kThreads);
            while (auto frame = decoder.Next()) {
                Engine::Picture picture;
                {
                    std::scoped_lock lock(mutex);
                    if (!spare.empty()) {
                        picture = std::move(spare.back());
                        spare.pop_back();
                    }
                }
                frame->ToPicture(picture);
                std::unique_lock lock(mutex);
                ready.wait(lock, stop, [&] { return queue.size() < 6; });
                if (stop.stop_requested()) return;
                queue.push_back(std::move(picture));
                ready.notify_all();
            }
            std::scoped_lock lock(mutex);
            ended = true;
            ready.notify_all();
        });
        while (true) {
            std::unique_lock lock(mutex);
            ready.wait(lock, [&] { return !queue.empty() || ended; });
            if (queue.empty()) break;
            Engine::Picture picture = std::move(queue.front());
            queue.pop_front();
            ready.notify_all();
            lock.unlock();
            texture->SwapPixels(picture);
            texture->Gpu();
            ++frames;
            lock.lock();
            spare.push_back(std::move(picture));
        }
    };

    // Turn about, so that a busy moment of the machine weighs on both; the best of each counts. ffmpeg's time is
    // its own measure of its decoding (its -benchmark real time), which leaves out starting the process.
    double player = 1e9;
    double ffmpeg = 1e9;
    for (int run = 0; run < 5; ++run) {
        player = std::min(player, Bench::Fastest(decodeToTexture, 1));
        ffmpeg = std::min(ffmpeg, FfmpegSeconds(film));
    }

    Bench::Report("video: pictures decoded", frames, "frames");
    Bench::Compare("video: 720p film to a texture, 4 threads", player, ffmpeg, 1.5);
    return Bench::ExitStatus();
}
