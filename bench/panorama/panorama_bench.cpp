// A 360° view of six 2048 x 2048 JPEG faces, from the call that loads it until every face is a texture in video
// memory, against decoding and uploading the same six files one after another with libjpeg-turbo and OpenGL alone.
// Frames run as fast as they can and draw nothing; the fade-in that follows is left out. The faces must be decoded
// away from the main thread: the longest frame of the load, uploads aside, stays under the time of one decode.

#include <GLES3/gl3.h>
#include <jpeglib.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "app/assets/packaged_data_map.h"
#include "engine/author/author.h"
#include "engine/core/assets/content.h"
#include "engine/core/files.h"
#include "engine/core/json.h"
#include "engine/core/runtime.h"
#include "engine/core/scene/template.h"
#include "engine/core/types/value_io.h"
#include "engine/io/folders.h"
#include "engine/io/picture_codecs.h"
#include "engine/platform/window.h"
#include "media/panorama/panorama_viewer.h"
#include "support/comparison.h"
#include "support/paths.h"

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

/// A face with detail all over, so that the coder has work to do.
Engine::Picture Face(int seed) {
    Engine::Picture picture(2048, 2048, Engine::Channels::Rgb);
    for (int y = 0; y < 2048; ++y) {
        for (int x = 0; x < 2048; ++x) {
            const auto value = static_cast<std::uint8_t>((x * 7 + y * 3 + seed * 40 + (x ^ y)) & 0xFF);
            picture.At(x, y) = {value, static_cast<std::uint8_t>(255 - value), static_cast<std::uint8_t>((x + seed * 9) & 0xFF)};
        }
    }
    return picture;
}

/// libjpeg-turbo straight into RGBA rows, as the plainest program would.
std::vector<unsigned char> Decode(const std::string& bytes, int& width, int& height) {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    width = static_cast<int>(info.output_width);
    height = static_cast<int>(info.output_height);
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
    while (info.output_scanline < info.output_height) {
        unsigned char* row = pixels.data() + static_cast<std::size_t>(info.output_scanline) * width * 4;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return pixels;
}

}  // namespace

int main() {
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 64 << 20);

    const Testing::TempFolder folder;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < Cube360Behaviour::kFaceFiles.size(); ++i) {
        const auto path = folder / "packaged/360/Hall" / (std::string(Cube360Behaviour::kFaceFiles[i]) + ".jpg");
        Engine::WriteFileAtomically(path, Engine::EncodeJpeg(Face(static_cast<int>(i)), 90));
        files.push_back(path.string());
    }
    Engine::WriteFileAtomically(folder / "content/shaders/panorama_face.glsl",
                                Engine::ReadFile(Testing::SourceDir() / "content/sample-packs/residence/shaders/panorama_face.glsl"));
    Engine::WriteFileAtomically(folder / "content/PackagedDataMapData.json",
                                Engine::Json{{"type", "MorvanePackagedDataMap"},
                                             {"jsonFolder", Engine::Author::FolderIndex(folder / "packaged")}}
                                    .dump());

    Engine::Runtime runtime;
    Engine::Service<Engine::Folders>().packaged = folder / "packaged";
    Engine::Service<Engine::Content>().MountFolder(folder / "content");
    const auto window = Engine::OpenWindow({.title = "bench", .size = {64, 64}, .headless = true});

    // The plain way: each file read, decoded and uploaded in turn on one thread.
    const auto plain = [&] {
        std::vector<GLuint> names(files.size());
        glGenTextures(static_cast<GLsizei>(names.size()), names.data());
        for (std::size_t i = 0; i < files.size(); ++i) {
            int width = 0, height = 0;
            const std::vector<unsigned char> pixels = Decode(Engine::ReadFile(files[i]), width, height);
            glBindTexture(GL_TEXTURE_2D, names[i]);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        }
        glFinish();
        glDeleteTextures(static_cast<GLsizei>(names.size()), names.data());
    };
    double oneDecode = 1e9;
    {
        const std::string bytes = Engine::ReadFile(files[0]);
        oneDecode = Bench::Fastest([&] {
            int width = 0, height = 0;
            Decode(bytes, width, height);
        });
    }

    Engine::SceneObject& viewer = Engine::Instantiate(Engine::ValueReader::Parse(
        R"({"name": "Viewer", "components": [{"type": "App360Loader", "source": "PackagedData", "useCache": false}]})",
        "the viewer"));
    auto& loader = viewer.Require<App360Loader>();
    double longestFrame = 0;
    const auto viewed = [&] {
        loader.SetCurrent360("");
        loader.Load("360/Hall");
        Cube360Behaviour& cube = *loader.cubeFront;
        std::array<bool, 6> uploaded{};
        while (std::ranges::find(uploaded, false) != uploaded.end()) {
            const auto frameStart = Clock::now();
            Engine::Runtime::Current().RunFrame();
            longestFrame = std::max(longestFrame, Since(frameStart));  // the frame itself, without the uploads
            for (std::size_t i = 0; i < 6; ++i) {
                const auto texture = cube.Face(i)->SharedMaterial()->GetTexture("_MainTex");
                if (!uploaded[i] && texture) {
                    texture->Gpu();
                    uploaded[i] = true;
                }
            }
            glFinish();
        }
    };

    double ours = 1e9, baseline = 1e9;
    for (int run = 0; run < 5; ++run) {
        longestFrame = 0;
        ours = std::min(ours, Bench::Fastest(viewed, 1, [&] { loader.cubeFront->UnLoad360(); }));
        baseline = std::min(baseline, Bench::Fastest(plain, 1));
    }
    Bench::Compare("panorama: six 2048px faces to textures", ours, baseline, 1.5);
    Bench::Limit("panorama: longest frame over one decode", longestFrame / oneDecode, 1.0, "");
    return Bench::ExitStatus();
}
