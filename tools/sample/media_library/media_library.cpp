// Makes the residence's media library from the sample building: photographs with their captions, a film with
// sound, a brochure and three 360° views (the living room by day and by night), below the packaged data folder;
// and, into the pack itself, the photographs as slides and the street view's faces for its studio tools; and into
// the application's content the photographs as the catalogue's backgrounds:
//   sample-media-library <residence pack folder> <packaged data folder> <application content folder>
// The pack folder must hold the building that the residence generator wrote.

#include <cmath>
#include <iostream>

#include <nlohmann/json.hpp>

#include "engine/core/assets/content.h"
#include "engine/core/files.h"
#include "engine/core/json.h"
#include "engine/core/loop/workers.h"
#include "engine/core/maths/rotation.h"
#include "engine/core/runtime.h"
#include "engine/core/scene/scenes.h"
#include "engine/core/scene/template.h"
#include "engine/core/types/value_io.h"
#include "engine/io/child_process.h"
#include "engine/io/picture_codecs.h"
#include "engine/platform/window.h"
#include "engine/render/components/camera.h"
#include "engine/render/components/render_system.h"
#include "export/pdf/document.h"
#include "export/pdf/page.h"

namespace fs = std::filesystem;
using Engine::Vec3;

namespace {

// A world height, not a height above the flat's floor: the street view stands at 1.65 in the same
// coordinates.
constexpr float kEye = 4.75f;  // standing in the flat of the first floor

// One still: the camera stands at `from` and looks at `towards`, both in world coordinates. `name`
// becomes the stem of each file written for the shot, so it has to be unique.
struct Shot {
    const char* name;
    Vec3 from;
    Vec3 towards;
    const char* fr;
    const char* en;
};

// Brochure takes its cover from entry 0 and its inside page from entry 1, so reordering this table
// changes the brochure too.
constexpr std::array<Shot, 4> kPhotos = {{
    {"1_Facade", {3.5f, 1.7f, -17}, {-6, 4.2f, 3}, "La façade sur la rue", "The street front"},
    {"2_Living", {-4.3f, 4.6f, 5.9f}, {-10.5f, 4.0f, 1.2f}, "Le séjour et ses baies", "The living room and its windows"},
    {"3_Kitchen", {-8.2f, 4.7f, 1.0f}, {-3.6f, 4.1f, 3.4f}, "La cuisine ouverte", "The open kitchen"},
    {"4_Bedroom", {-6.9f, 4.6f, 7.0f}, {-11.5f, 3.9f, 10.5f}, "La chambre côté jardin", "The bedroom on the garden"},
}};

// One panorama. The part of `folder` before a dot names the place and the rest a variant of it, so
// Living.Day and Living.Night share markers, layer and small picture.
struct View {
    const char* folder;
    Vec3 at;
    bool night;
    const char* fr;
    const char* en;
};

constexpr std::array<View, 4> kViews = {{
    {"Living.Day", {-8.0f, kEye, 3.4f}, false, "Le séjour", "The living room"},
    {"Living.Night", {-8.0f, kEye, 3.4f}, true, "Le séjour, le soir", "The living room at night"},
    {"Bedroom", {-8.8f, kEye, 9.3f}, false, "La chambre", "The bedroom"},
    {"Street", {-6.5f, 1.65f, -7.5f}, false, "Depuis la rue", "From the street"},
}};

/// The rotation of a camera at `from` that looks at `towards`.
Engine::Quat Looking(Vec3 from, Vec3 towards) {
    // The two points must differ: normalising a zero vector gives no direction.
    return Engine::LookRotation(glm::normalize(towards - from));
}

// Holds the loaded building, one lighting template at a time and a single camera, which the
// functions below move from picture to picture. They share its state: whichever scenario was set
// last lights the next Take. It needs a running Engine::Runtime, because settling the scene runs
// that runtime's frames.
class Studio {
public:
    // The order matters: the pack is mounted before a template is read from it, and the window
    // exists before the render system starts on it. The headless window's 64 by 64 size does not
    // limit the pictures, which are drawn into a target of their own.
    explicit Studio(const fs::path& pack) {
        Engine::Service<Engine::Content>().MountFolder(pack);
        window = Engine::OpenWindow({.title = "media", .size = {64, 64}, .headless = true});
        system = &Engine::RenderSystem::Start(*window);
        Engine::Instantiate(Engine::ValueReader::Parse(R"({"name": "Residence", "template": "templates/ResidenceModel"})",
                                                       "the residence"));
        SetScenario(false);
        camera = &Engine::Instantiate(Engine::ValueReader::Parse(
                                          R"({"name": "Lens", "components": [{"type": "Camera", "nearPlane": 0.05}]})",
                                          "the camera"))
                      .Require<Engine::Camera>();
        Settle();
    }

    // The old lighting is destroyed before the new one is made, so day and night never light the
    // scene together. Asking for the current scenario again still rebuilds it and waits for it to
    // settle.
    void SetScenario(bool night) {
        if (scenario) Engine::DestroyNow(*scenario);
        scenario = &Engine::Instantiate(Engine::ValueReader::Parse(
            fmt::format(R"({{"name": "Light", "template": "templates/Residence{}"}})", night ? "Night" : "Day"),
            "the scenario"));
        Settle();
    }

    /// A film's frames take one sample a pixel; stills four.
    Engine::Picture Take(Vec3 at, Engine::Quat rotation, float fieldOfView, Engine::IVec2 size, int samples = 4) {
        // The target is kept between calls and remade only when the size or sample count changes,
        // so the six faces of a view are drawn into the same one.
        if (!target || target->size != size || target->samples != samples) {
            target = Engine::RenderTexture::Make(size, samples);
        }
        camera->target = target;
        camera->fieldOfView = fieldOfView;
        camera->Owner().SetPosition(at);
        camera->Owner().SetRotation(rotation);
        // Draws at once without running a frame, so anything that needs frames to load must have
        // been settled beforehand.
        system->RenderCamera(*camera);
        Engine::Picture picture = target->Read();
        // Makes the picture opaque whatever alpha the rendering left, which matters for the
        // minimap, since PNG keeps alpha.
        for (Engine::Pixel& pixel : picture.Pixels()) pixel.a = 255;
        return picture;
    }

private:
    void Settle() {
        // Three frames run in any case, so work that is only queued during a frame gets a chance
        // to show up as pending. After that it runs until nothing is pending, or until 600 frames
        // have passed.
        for (int frame = 0; frame < 600 && (frame < 3 || Engine::PendingWork::Any()); ++frame) {
            Engine::Runtime::Current().RunFrame();
        }
    }

    // Declared first and therefore destroyed last, after the render target below. The raw pointers
    // own nothing.
    std::unique_ptr<Engine::Window> window;
    Engine::RenderSystem* system = nullptr;
    Engine::SceneObject* scenario = nullptr;
    Engine::Camera* camera = nullptr;
    Engine::Asset<Engine::RenderTexture> target;
};

Engine::Picture Thumbnail(const Engine::Picture& picture, int width) {
    // Keeps the proportions in whole pixels, multiplying before dividing: 1600 by 1000 at width
    // 400 gives 1000 * 400 / 1600 = 250 rows.
    return picture.RescaledByAveraging(width, picture.Height() * width / picture.Width());
}

std::span<const std::uint8_t> BytesOf(const Engine::Picture& picture) {
    // The span only borrows the pixels, so the picture must outlive it; a temporary must not be
    // passed where the bytes are kept.
    return {reinterpret_cast<const std::uint8_t*>(picture.Pixels().data()), picture.Pixels().size_bytes()};
}

void WriteJpeg(const fs::path& file, const Engine::Picture& picture) {
    Engine::WriteFileAtomically(file, Engine::EncodeJpeg(picture, 88));
}

std::string Caption(const char* fr, const char* en) {
    // The nested braces become JSON objects, since each pair starts with a string: {"title":
    // {"fr": ..., "en": ...}}.
    return Engine::Json{{"title", {{"fr", fr}, {"en", en}}}}.dump(2);
}

// Renders each shot once and derives the smaller copies from that picture, so the large
// photograph, slide, background and thumbnail show the same image. The caption lies beside the
// large one under the same stem.
void Photos(Studio& studio, const fs::path& out, const fs::path& pack, const fs::path& app) {
    for (const Shot& shot : kPhotos) {
        const Engine::Picture picture = studio.Take(shot.from, Looking(shot.from, shot.towards), 55, {1600, 1000});
        WriteJpeg(out / "Photos/HD" / (std::string(shot.name) + ".jpg"), picture);
        WriteJpeg(pack / "slides" / (std::string(shot.name) + ".jpg"), Thumbnail(picture, 1280));
        WriteJpeg(app / "backgrounds" / (std::string(shot.name) + ".jpg"), Thumbnail(picture, 1280));
        Engine::WriteFileAtomically(out / "Photos/HD" / (std::string(shot.name) + ".json"), Caption(shot.fr, shot.en));
        WriteJpeg(out / "Photos/LD" / (std::string(shot.name) + ".jpg"), Thumbnail(picture, 400));
    }
}

/// A dot where the view stands, on a plan of the flat seen from above with the floors over it taken away.
Engine::Picture Minimap(Studio& studio, Vec3 at) {
    // The camera hangs at height 30 over the middle of the flat, and the same x and z later serve
    // as the centre of the picture.
    const Vec3 centre{-7.5f, 30, 6};
    std::vector<Engine::SceneObject*> above;
    // Collects the parts that would hide the flat from above. The search stops at a match, because
    // switching off an object takes its children with it. It is a std::function so that it can
    // call itself.
    const std::function<void(Engine::SceneObject&)> find = [&](Engine::SceneObject& object) {
        const std::string& name = object.Name();
        if (name == "Roof" || name == "Level_2" || name == "Trees" || name == "Level_1_Structure") {
            above.push_back(&object);
            return;
        }
        for (Engine::SceneObject* child : object.Children()) find(*child);
    };
    if (Engine::SceneObject* residence = Engine::FindObject("/Residence")) find(*residence);
    for (Engine::SceneObject* object : above) object->SetActive(false);
    Engine::Picture plan = studio.Take(centre, Engine::FromEuler({90, 0, 0}), 24, {320, 320});
    // The parts come back before the function returns, because the cube faces taken next need the
    // whole building.
    for (Engine::SceneObject* object : above) object->SetActive(true);
    // The width seen 30 metres below a 24° camera: 2 * 30 * tan(12°) is about 12.75 metres over
    // 320 pixels, or some 25 pixels a metre. The angle, height and picture size here must change
    // together with those given to Take.
    const float metresAcross = 2 * 30 * std::tan(glm::radians(12.0f));
    // For the living room at x -8, z 3.4 this gives cx 147 and cy 94. Rows grow with z without a
    // flip, because pictures are read from the target bottom row first; Film turns them over for
    // the same reason.
    const int cx = static_cast<int>((at.x - centre.x) / metresAcross * 320 + 160);
    const int cy = static_cast<int>((at.z - centre.z) / metresAcross * 320 + 160);
    for (int y = -9; y <= 9; ++y) {
        for (int x = -9; x <= 9; ++x) {
            const int px = cx + x, py = cy + y;
            // Keeps to a disc of radius 9 and to the picture. The street view lies at z -7.5,
            // which gives cy -178, so its plan carries no dot.
            if (px < 0 || py < 0 || px >= 320 || py >= 320 || x * x + y * y > 81) continue;
            // Orange up to radius 7, with a white ring around it up to 9.
            plan.At(px, py) = x * x + y * y > 49 ? Engine::Pixel{255, 255, 255} : Engine::Pixel{214, 92, 52};
        }
    }
    return plan;
}

/// A point of interest of a view. Its template carries the caption under the pin, in both languages.
Engine::Json Marker(float pitch, float yaw, const std::string& link, int kind, const char* fr, const char* en,
                    const std::string& marker) {
    // `entries` comes out as an array with one object per language. In the calls below, `kind` is
    // 3 where the link leads to another view and 2 where it leads to the brochure.
    return {{"name", {{"entries", {{{"language", "fr"}, {"text", fr}}, {{"language", "en"}, {"text", en}}}}}},
            {"position", {{"x", pitch}, {"y", yaw}}},
            {"distance", 0.3},
            {"poiResourcePath", "templates/media/" + marker},
            {"link", link},
            {"linkType", kind}};
}

// For each view, writes the six cube faces, the plan, an info.json with its markers and, for the
// day variants, a small picture. The scenario is switched twice per view, since the plan is drawn
// by day even for a night view.
void Views(Studio& studio, const fs::path& out, const fs::path& pack) {
    for (const View& view : kViews) {
        studio.SetScenario(false);  // the plan reads best by day
        const Engine::Picture minimap = Minimap(studio, view.at);
        studio.SetScenario(view.night);
        const fs::path folder = out / "360" / view.folder;
        // Runs parallel to kFiles: turn and file name share an index, so reorder both or neither.
        // A positive x turn looks down, as in Minimap, and a positive y turn looks to the right.
        static constexpr std::array<Vec3, 6> kTurns = {Vec3{0, 180, 0}, Vec3{90, 0, 0}, Vec3{0, 0, 0},
                                                       Vec3{0, -90, 0}, Vec3{0, 90, 0}, Vec3{-90, 0, 0}};
        static constexpr std::array<const char*, 6> kFiles = {"Cube360_back", "Cube360_bottom", "Cube360_front",
                                                              "Cube360_left", "Cube360_right", "Cube360_top"};
        for (std::size_t face = 0; face < 6; ++face) {
            // A 90° field on a square picture makes the six faces meet edge to edge; another angle
            // would leave gaps or overlaps.
            const Engine::Picture picture = studio.Take(view.at, Engine::FromEuler(kTurns[face]), 90, {1024, 1024});
            WriteJpeg(folder / (std::string(kFiles[face]) + ".jpg"), picture);
            if (std::string_view(view.folder) == "Street") {
                WriteJpeg(pack / "views/Street" / (std::string(kFiles[face]) + ".jpg"), Thumbnail(picture, 512));
            }
        }
        Engine::WriteFileAtomically(folder / "Minimap.png", Engine::EncodePng(minimap));
        // "Living.Day" gives "Living". Without a dot, find returns npos and substr keeps the whole
        // name, as for "Street".
        const std::string base = std::string(view.folder).substr(0, std::string(view.folder).find('.'));
        // Markers depend on the place alone, so day and night get the same ones. Their links name
        // the place without its variant: "Residence/360/Living", not "Living.Day".
        Engine::Json markers = Engine::Json::array();
        if (base == "Living") {
            markers.push_back(
                Marker(-4, 35, "Residence/360/Bedroom", 3, "Vers la chambre", "To the bedroom", "marker_to_bedroom"));
            markers.push_back(
                Marker(8, 200, "Residence/360/Street", 3, "Vers la rue", "To the street", "marker_to_street"));
            markers.push_back(Marker(-12, 120, "Residence/Docs/HD/Brochure.pdf", 2, "La brochure", "The brochure",
                                     "PanoramaDocMarker"));
        } else if (base == "Bedroom") {
            markers.push_back(Marker(5, 190, "Residence/360/Living", 3, "Vers le séjour", "To the living room",
                                     "marker_to_living"));
        } else {
            markers.push_back(Marker(-8, 0, "Residence/360/Living", 3, "Entrer", "Go inside", "marker_go_inside"));
        }
        const Engine::Json info = {
            {"name", {{"entries", {{{"language", "fr"}, {"text", view.fr}}, {{"language", "en"}, {"text", view.en}}}}}},
            {"layer", base == "Street" ? "MEDIA_FLOOR_STREET" : "MEDIA_FLOOR_FIRST"},
            {"startOffset", {{"x", 0}, {"y", 0}, {"z", 0}}},
            {"limitYAxis", true},
            {"yAxisMin", -80},
            {"yAxisMax", 80},
            {"focalMin", 40},
            {"focalMax", 90},
            {"focalDefault", 75},
            {"pointsOfInterest", markers}};
        Engine::WriteFileAtomically(folder / "info.json", info.dump(2));
        // Both living room variants would write the same Living.jpg; without this test the night
        // picture would replace the day one.
        if (!view.night) {
            // The street's small picture is turned 8° to the right; the others look straight ahead
            // along +z.
            const Vec3 ahead = base == "Street" ? Vec3{0, 8, 0} : Vec3{0, 0, 0};
            WriteJpeg(out / "360/LD" / (base + ".jpg"),
                      Thumbnail(studio.Take(view.at, Engine::FromEuler(ahead), 70, {800, 500}), 400));
        }
    }
    // Film and Brochure set no scenario of their own, so daylight is restored here whichever view
    // came last.
    studio.SetScenario(false);
}

/// A short walk up to the front door, with a soft chord under it.
void Film(Studio& studio, const fs::path& out) {
    const fs::path film = out / "Films/HD/Tour.mp4";
    // ffmpeg does not create missing folders for its output.
    fs::create_directories(film.parent_path());
    constexpr int kFrames = 100;
    // Raw frames arrive on standard input without a header, so the size, pixel format and rate
    // given here must match what the loop writes. 100 frames at 25 a second last 4 seconds, the
    // length of both tones, so a change to kFrames needs new durations. vflip is there because the
    // pictures come bottom row first.
    Engine::ChildProcess ffmpeg({"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-f", "rawvideo",
                                 "-pix_fmt", "rgba", "-s", "640x360", "-r", "25", "-i", "-", "-f", "lavfi", "-i",
                                 "sine=frequency=220:duration=4", "-f", "lavfi", "-i", "sine=frequency=330:duration=4",
                                 "-filter_complex", "[0:v]vflip[v];[1:a][2:a]amix=inputs=2,volume=0.6[a]", "-map",
                                 "[v]", "-map", "[a]", "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p",
                                 "-c:a", "aac", "-shortest", film.string()},
                                {.input = true});
    Engine::Picture first;
    for (int frame = 0; frame < kFrames; ++frame) {
        // Dividing by kFrames - 1 lets t reach exactly 1 on the last frame, so the walk ends at
        // its end point.
        const float t = static_cast<float>(frame) / (kFrames - 1);
        const Vec3 from = glm::mix(Vec3{6, 1.7f, -20}, Vec3{-2, 2.2f, -9}, t);
        const Engine::Picture picture = studio.Take(from, Looking(from, {-6, 3.5f + t, 3}), 60, {640, 360}, 1);
        // Frame 33, a third of the way along, becomes the film's still picture.
        if (frame == kFrames / 3) first = picture;
        const auto bytes = BytesOf(picture);
        ffmpeg.Write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    // Waits until the encoder has finished. A non-zero exit code ends the whole run through main,
    // before the still is written.
    if (ffmpeg.Wait() != 0) throw Engine::Error("ffmpeg could not make {}.", film.string());
    WriteJpeg(out / "Films/LD/Tour.jpg", Thumbnail(first, 320));
}

// Takes the first two photographs again at 1200 by 800 and lays them out on two pages, picture
// above text.
void Brochure(Studio& studio, const fs::path& out) {
    const Engine::Picture cover = studio.Take(kPhotos[0].from, Looking(kPhotos[0].from, kPhotos[0].towards), 55, {1200, 800});
    const Engine::Picture inside = studio.Take(kPhotos[1].from, Looking(kPhotos[1].from, kPhotos[1].towards), 55, {1200, 800});
    Vellumix::pdfDocument document("The Residence", "Morvane");
    // The document gets a view of the pixels rather than a picture of its own; `cover` and
    // `inside` live until after createPDF, so that view stays valid. Rgbx8 leaves the fourth byte
    // unused.
    const auto add = [&](const Engine::Picture& picture, const std::string& name) {
        document.addImageReference({.width = picture.Width(), .height = picture.Height(),
                                    .format = Vellumix::PixelFormat::Rgbx8, .bytes = BytesOf(picture)},
                                   {}, name);
    };
    add(cover, "cover");
    add(inside, "inside");
    const auto title = document.getFontReference(Vellumix::predefinedFont::csHelveticaBold);
    const auto body = document.getFontReference(Vellumix::predefinedFont::csHelvetica);
    // Height comes before width, for the page as for the images: an upright A4 in points. 515 wide
    // leaves margins of 40 on both sides of 595, and 343 high keeps the picture's 3 to 2 shape. y
    // counts from the bottom edge, so the title at 260 lies below the picture at 330.
    auto first = document.addPage(842, 595);
    first->addImage(document.getImageReference("cover"), 40, 330, 343, 515);
    first->addText("The Residence", 40, 260, title, 30);
    first->addParagraph("Twelve flats on three floors, a garden behind and a quiet street in front. Flat 1A has three "
                        "rooms, 92 square metres, a kitchen open to the living room and a bedroom on the garden.",
                        40, 230, body, 13, 18, 515, 120);
    auto second = document.addPage(842, 595);
    second->addImage(document.getImageReference("inside"), 40, 460, 343, 515);
    second->addText("Flat 1A", 40, 420, title, 22);
    second->addParagraph("Oak floors, tall windows to the street and finishes to choose: see them all in the "
                         "presentation, by day and by night.",
                         40, 390, body, 13, 18, 515, 120);
    fs::create_directories(out / "Docs/HD");
    document.createPDF(out / "Docs/HD/Brochure.pdf");
    WriteJpeg(out / "Docs/LD/Brochure.jpg", Thumbnail(cover, 400));
}

}  // namespace

// Returns 2 for a wrong number of arguments, 1 when a step throws and 0 on success. Files written
// before a failure stay where they are.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: morvane-sample-media-library <residence pack folder> <packaged data folder>"
                     " <application content folder>\n";
        return 2;
    }
    try {
        // Made before the studio, whose constructor already runs frames, and destroyed after it.
        Engine::Runtime runtime;
        Studio studio(argv[1]);
        const fs::path out = fs::path(argv[2]) / "Residence";
        Photos(studio, out, argv[1], argv[3]);
        Views(studio, out, argv[1]);
        Film(studio, out);
        Brochure(studio, out);
    } catch (const std::exception& failure) {
        std::cerr << failure.what() << "\n";
        return 1;
    }
    return 0;
}
