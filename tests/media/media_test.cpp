/*
 * Gives the media tests their own folders, an index of packaged files and small generated
 * pictures. Tests write their files first and index them afterwards.
 */
#include "media_test.h"

#include <nlohmann/json.hpp>

#include "app/assets/packaged_data_map.h"
#include "engine/author/author.h"
#include "engine/core/json.h"
#include "engine/io/picture_codecs.h"

namespace Testing {

MediaTest::MediaTest() {
    Engine::Folders& folders = Engine::Service<Engine::Folders>();
    folders.packaged = folder / "packaged";
    folders.temporary = folder / "temporary";
    folders.persistent = folder / "persistent";
    std::filesystem::create_directories(folders.packaged);
}

void MediaTest::IndexPackagedData() {
    const std::string tree = Engine::Author::FolderIndex(folder / "packaged");
    // The tree goes in as one string value, not as nested JSON.
    WriteContent("PackagedDataMapData.json",
                 Engine::Json{{"type", "MorvanePackagedDataMap"}, {"jsonFolder", tree}}.dump());
    MorvanePackagedDataMap::Refresh();
}

std::string MediaTest::WritePicture(const std::string& path, int width, int height) {
    const Engine::Picture picture(width, height, Engine::Channels::Rgb, {200, 120, 40, 255});
    const bool jpeg = path.ends_with(".jpg") || path.ends_with(".jpeg");
    return folder.Write(path, jpeg ? Engine::EncodeJpeg(picture) : Engine::EncodePng(picture)).string();
}

}  // namespace Testing
