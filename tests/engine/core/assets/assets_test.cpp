/*
 * Exercises the asset store through small asset types registered here, whose fields and hooks show
 * which instance a test got and when it was enabled or disabled. The tests write files into the
 * content folder, load them by path and compare handles, so which object comes back matters as
 * much as what it holds. Read sends JSON through the value reader, so references in fields are
 * checked by the same rules as direct loads. The loader for .gauge files and the built-in
 * gauges/Zero belong to the whole process, so they are present in each test and count in searches
 * that cover their folder.
 */
#include <nlohmann/json.hpp>

#include "engine/core/assets/asset_store.h"
#include "support/engine_test.h"

namespace {

using Engine::Asset;
using Engine::DataAsset;
using Engine::Error;
using Engine::TypeBuilder;
using testing::ElementsAre;
using testing::HasSubstr;

/// A data asset that remembers what it saw when it was enabled, and tells when it goes.
class Gauge : public DataAsset {
public:
    // The names given here are the keys that the JSON files use. levelWhenEnabled is left out, so
    // a file cannot set it and it shows only what OnEnable saw.
    static void Describe(TypeBuilder<Gauge>& type) {
        type.Field("level", &Gauge::level).Field("next", &Gauge::next).Operation("Raise", &Gauge::Raise);
    }

    void Raise() { ++level; }

    int level = 0;
    Asset<Gauge> next;
    // Starts at -1, a level that no file here gives, so an OnEnable that never ran can be told
    // from one that ran at level 0.
    int levelWhenEnabled = -1;
    // Shared by all gauges of the process, Dials included, and not set back between tests. A test
    // notes the value first and checks the difference.
    static inline int disabled = 0;

protected:
    void OnEnable() override { levelWhenEnabled = level; }
    void OnDisable() override { ++disabled; }
};

// Adds nothing to Gauge, so it shows where a derived type is accepted in place of its base and
// where the exact type is asked for.
class Dial : public Gauge {};

/// A colour that comes from an asset.
class Swatch : public DataAsset, public Engine::ColorSource {
public:
    static void Describe(TypeBuilder<Swatch>& type) { type.Field("color", &Swatch::color); }
    // Lets a plain colour field be given as the path of a Swatch: Holder::tint receives this value
    // when its JSON says "theme/colors#Accent".
    Engine::Color CurrentColor() const override { return color; }
    Engine::Color color;
};

/// What a photo stands in for where a field wants a frame, as a sprite does for its texture.
class Frame : public DataAsset {};

class Photo : public DataAsset {
public:
    // Makes the frame at the first request and keeps it in the member, so later requests get the
    // same instance; without the member each conversion would give a new Frame. Any other type
    // gets an empty reference, and a load that asked for it then fails with "is a Photo, not a
    // Gauge".
    Asset<DataAsset> Convert(const std::type_info& wanted) override {
        if (wanted == typeid(Frame)) {
            if (!frame) frame = Engine::MakeAsset<Frame>("Frame of " + Name());
            return frame;
        }
        return {};
    }
    Asset<Frame> frame;
};

/// Holds references, as a component or another asset would.
struct Holder {
    static void Describe(TypeBuilder<Holder>& type) {
        type.Field("gauge", &Holder::gauge).Field("tint", &Holder::tint).Field("frame", &Holder::frame);
    }
    Asset<Gauge> gauge;
    Engine::Color tint;
    Asset<Frame> frame;
};

// Makes the types known under the names that the "type" key of a file uses; "Guage" in a test
// below fails because no such name is registered.
ENGINE_REGISTER(Gauge, Dial, Swatch, Frame, Photo, Holder);

/// "level: N" files, decoded on any thread. A line "with: PATH" adds the level of a file beside it.
Engine::FinishAsset DecodeGaugeFile(Engine::AssetFile file) {
    // Parses what follows the first colon. In "level: 3\nwith: ..." std::stoi skips the blank and
    // stops at the line break, which gives 3. Without a colon, npos + 1 wraps round to 0 and the
    // whole text is parsed; std::stoi throws if it finds no number.
    int level = std::stoi(file.bytes.substr(file.bytes.find(':') + 1));
    if (const auto with = file.bytes.find("with: "); with != std::string::npos) {
        // Skips the six characters of "with: " and takes everything up to the end of the file as
        // the path, a final line break included, so this line has to be the last one.
        const std::string sibling = file.readSibling(file.bytes.substr(with + 6));
        level += std::stoi(sibling.substr(sibling.find(':') + 1));
    }
    // Only the number is captured, by value, because file and the strings are gone once this
    // function has returned. The asset is made when the returned function is called, not while the
    // file is decoded.
    return
        [level] { return Asset<DataAsset>(Engine::MakeAsset<Gauge>({}, [&](Gauge& gauge) { gauge.level = level; })); };
}
// The initialiser runs during static initialisation, so the loader is in place before the first
// test starts.
const bool kGaugeFiles = Engine::AddAssetLoader({".gauge"}, &DecodeGaugeFile);
// PathsFindFilesByTheirLoaders writes a file for this same path with level 99, so a level of 0
// tells that the built-in asset was the one found.
const bool kBuiltIn = Engine::AddBuiltInAsset("gauges/Zero", [] {
    return Asset<DataAsset>(Engine::MakeAsset<Gauge>("Zero", [](Gauge& gauge) { gauge.level = 0; }));
});

// Gives a handle that does not keep the asset in use, so a test can see it turn false once the
// asset is destroyed. The argument may be a temporary; its reference then ends with the calling
// statement and only the handle is left.
template <class T = DataAsset>
Engine::Handle<T> Weak(const Asset<T>& asset) {
    return asset.Get();
}

class AssetsTest : public Testing::EngineTest {
protected:
    // The name test.json is the one that error messages give as the source of the text. The holder
    // owns its references, so a result that is not stored drops them at the end of the statement.
    Holder Read(std::string_view json) {
        Holder holder;
        Engine::ValueReader::Parse(json, "test.json").Into(holder);
        return holder;
    }
};

TEST_F(AssetsTest, ALoadedAssetIsTheOneInstanceOfItsPath) {
    WriteContent("data/Pressure.json", R"({"type": "Gauge", "level": 4})");

    const auto gauge = Engine::LoadAsset<Gauge>("data/Pressure");
    EXPECT_EQ(gauge->level, 4);
    EXPECT_EQ(gauge->levelWhenEnabled, 4) << "OnEnable runs once the fields are read.";
    EXPECT_EQ(gauge->Name(), "Pressure");
    EXPECT_EQ(gauge->Path(), "data/Pressure");
    // From here on the checks compare which object it is, not its fields: a second load, a lookup
    // by the base type and a reference in a field must give the object that was made first.
    EXPECT_EQ(Engine::LoadAsset<Gauge>("data/Pressure"), gauge.Get());
    EXPECT_EQ(Engine::FindAsset<DataAsset>("data/Pressure"), gauge.Get());
    EXPECT_EQ(Read(R"({"gauge": "data/Pressure"})").gauge, gauge.Get());
}

TEST_F(AssetsTest, UnusedAssetsAreReleasedUnlessKept) {
    // A refers to B, so B is in use only as long as A is. Kept stays because of its keepLoaded
    // key, and Held because of the local reference.
    WriteContent("data/A.json", R"({"type": "Gauge", "next": "data/B"})");
    WriteContent("data/B.json", R"({"type": "Gauge", "level": 2})");
    WriteContent("data/Kept.json", R"({"type": "Gauge", "keepLoaded": true})");
    WriteContent("data/Held.json", R"({"type": "Gauge"})");

    auto a = Engine::LoadAsset<Gauge>("data/A");
    const auto b = Weak(a->next);
    const auto kept = Weak(Engine::LoadAsset<Gauge>("data/Kept"));
    const auto held = Engine::LoadAsset<Gauge>("data/Held");
    // The 7 exists only in memory, while the file still says 2. A later 7 therefore means that the
    // instance survived, and a later 2 that the file was read anew.
    b->level = 7;
    const int disabledBefore = Gauge::disabled;

    Engine::ReleaseUnusedAssets();
    EXPECT_TRUE(b && kept && held && a) << "Everything is referred to or kept.";
    EXPECT_EQ(Engine::LoadAsset<Gauge>("data/B")->level, 7) << "A loaded asset keeps its state.";

    a = nullptr;
    // One call has to take the whole chain: A has lost its last reference, and the only one to B
    // was A's next. The counter rises by 2 for these, with nothing added for Kept or Held.
    Engine::ReleaseUnusedAssets();
    EXPECT_FALSE(b) << "Releasing A leaves B unused too.";
    EXPECT_TRUE(kept);
    EXPECT_TRUE(held);
    EXPECT_EQ(Gauge::disabled - disabledBefore, 2);
    EXPECT_EQ(Engine::LoadAsset<Gauge>("data/B")->level, 2) << "Loading it again reads the file again.";
}

TEST_F(AssetsTest, AMadeAssetEndsWithItsLastReference) {
    // The counts are compared with this starting value, so assets that exist before the test do
    // not matter.
    const int before = runtime->Counts().assets;
    auto made = Engine::MakeAsset<Gauge>("Made", [](Gauge& gauge) { gauge.level = 5; });
    EXPECT_EQ(made->levelWhenEnabled, 5);
    // The copy is an asset with a life of its own: it takes over level 5, adds one more to the
    // count and stays when the original ends.
    auto copy = Engine::CopyAsset(*made);
    EXPECT_EQ(copy->level, 5);
    EXPECT_EQ(runtime->Counts().assets, before + 2);
    EXPECT_THAT(Engine::LiveAssets<Gauge>(), testing::IsSupersetOf({made, copy}));

    const auto weak = Weak(made);
    // A second reference keeps the asset alive when the first is cleared. Once the second is
    // cleared too it ends at once, with no call to ReleaseUnusedAssets, unlike an asset loaded
    // from a file.
    auto other = made;
    made = nullptr;
    EXPECT_TRUE(weak);
    other = nullptr;
    EXPECT_FALSE(weak);
    copy = nullptr;
    EXPECT_EQ(runtime->Counts().assets, before);
}

TEST_F(AssetsTest, AssetsThatReferToEachOtherShareTheirInstances) {
    WriteContent("data/Ping.json", R"({"type": "Gauge", "level": 1, "next": "data/Pong"})");
    WriteContent("data/Pong.json", R"({"type": "Gauge", "level": 2, "next": "data/Ping"})");

    // Loading Pong asks for Ping again while Ping is itself being loaded. The instance already
    // begun must be found then, or the load would go round without end or make a second Ping.
    const auto ping = Engine::LoadAsset<Gauge>("data/Ping");
    ASSERT_TRUE(ping->next);
    EXPECT_EQ(ping->next->level, 2);
    EXPECT_EQ(ping->next->next, ping.Get());
}

TEST_F(AssetsTest, FaultsNameTheFileAndThePlace) {
    WriteContent("data/Typo.json", R"({"type": "Gauge", "levle": 1})");
    WriteContent("data/Unknown.json", R"({"type": "Guage"})");
    WriteContent("data/Broken.json", R"({"type": "Gauge", "level": )");
    WriteContent("data/Chain.json", R"({"type": "Gauge", "next": "data/Typo"})");
    WriteContent("data/Swatch.json", R"({"type": "Swatch"})");

    struct Case {
        std::string path;
        std::vector<std::string> parts;
    };
    // Each row holds a path and the pieces its message must contain. For data/Chain the fault lies
    // one file further on, so the message has to give the whole way: Chain.json, its field next,
    // then Typo.json and the key levle. data/Swatch is a sound file of the wrong type, and
    // data/Presure has no file at all.
    const Case cases[] = {
        {"data/Typo", {"data/Typo.json", "levle", "level"}},
        {"data/Unknown", {"data/Unknown.json", "Guage"}},
        {"data/Broken", {"data/Broken.json"}},
        {"data/Chain", {"data/Chain.json", "next", "data/Typo.json", "levle"}},
        {"data/Swatch", {"data/Swatch", "Swatch", "Gauge"}},
        {"data/Presure", {"no asset", "data/Presure"}},
        {"../outside", {"leads out"}},
    };
    for (const Case& fault : cases) {
        try {
            Engine::LoadAsset<Gauge>(fault.path);
            // Reached only if nothing was thrown. ADD_FAILURE notes the failure and lets the loop
            // go on with the other rows.
            ADD_FAILURE() << fault.path << " loaded.";
        } catch (const Error& error) {
            for (const std::string& part : fault.parts) EXPECT_THAT(error.what(), HasSubstr(part)) << fault.path;
        }
    }
    EXPECT_TRUE(TakeErrors().empty());

    EXPECT_FALSE(Engine::FindAsset<Gauge>("data/Missing"));
    EXPECT_FALSE(Engine::FindAsset<Gauge>("data/Swatch"));
    EXPECT_TRUE(TakeErrors().empty()) << "What is missing or of another type is no fault.";
    // This file exists but cannot be read, which is not the same as missing: the result is empty,
    // and the fault goes to the error list instead of being thrown as LoadAsset does.
    EXPECT_FALSE(Engine::FindAsset<Gauge>("data/Typo"));
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("levle")));
}

TEST_F(AssetsTest, AFileCanHoldSeveralAssets) {
    // Low names no type and takes Gauge from the file's own "type", while High replaces it with
    // Dial. What follows the # in a path is the key under "assets".
    WriteContent("theme/gauges.json", R"({"type": "Gauge", "assets": {
        "Low": {"level": 1, "next": "theme/gauges#High"},
        "High": {"type": "Dial", "level": 9}}})");

    const auto low = Engine::LoadAsset<Gauge>("theme/gauges#Low");
    EXPECT_EQ(low->Name(), "Low");
    EXPECT_EQ(low->Path(), "theme/gauges#Low");
    const auto high = Engine::LoadAsset<Dial>("theme/gauges#High");
    EXPECT_EQ(low->next, high.Get());
    EXPECT_EQ(high->level, 9);
    // The order is that of the paths, so "#High" comes before "#Low". The list has the two parts
    // alone; the file that holds them does not appear as a gauge itself.
    EXPECT_THAT(Engine::LoadAssetsIn<Gauge>("theme"), ElementsAre(high, low));

    // The parts stay the one instance of their paths while the file is read again for another.
    low->level = 3;
    const auto weakHigh = Weak(high);
    Engine::ReleaseUnusedAssets();
    EXPECT_TRUE(weakHigh) << "The file's asset holds its parts.";
    EXPECT_EQ(Engine::LoadAsset<Gauge>("theme/gauges#Low")->level, 3);
    EXPECT_THROW(Engine::LoadAsset("theme/gauges#Middle"), Error);

    // Neither the file nor the part names a type, so there is nothing to tell what Lost should be
    // made as.
    WriteContent("theme/untyped.json", R"({"assets": {"Lost": {"level": 1}}})");
    EXPECT_THAT([&] { Engine::LoadAsset("theme/untyped#Lost"); },
                testing::ThrowsMessage<Error>(HasSubstr("theme/untyped.json")));
}

TEST_F(AssetsTest, PathsFindFilesByTheirLoaders) {
    // The path after "with:" starts from the folder of the file: from gauges/ it leads to
    // extra/more.gauge, still inside the content. The levels add up to 3 + 4 = 7.
    WriteContent("gauges/Tank.gauge", "level: 3\nwith: ../extra/more.gauge");
    WriteContent("extra/more.gauge", "level: 4");
    // From gauges/ the first ".." reaches the root of the content and the second would leave it,
    // so the read is refused.
    WriteContent("gauges/Escape.gauge", "level: 1\nwith: ../../secret.gauge");
    WriteContent("gauges/Zero.json", R"({"type": "Gauge", "level": 99})");
    WriteContent("texts/help.txt", "Tap to start.");
    WriteContent("texts/raw.json", R"({"type": "Gauge"})");

    EXPECT_EQ(Engine::LoadAsset<Gauge>("gauges/Tank")->level, 7) << "The extension may be left out.";
    EXPECT_EQ(Engine::LoadAsset<Gauge>("gauges/Tank.gauge"), Engine::LoadAsset<Gauge>("gauges/Tank.gauge"));
    EXPECT_THAT([&] { Engine::LoadAsset("gauges/Escape.gauge"); },
                testing::ThrowsMessage<Error>(HasSubstr("leads out")));
    EXPECT_EQ(Engine::LoadAsset<Gauge>("gauges/Zero")->level, 0) << "A built-in asset hides a file.";
    EXPECT_EQ(Engine::LoadAsset<Engine::TextAsset>("texts/help.txt")->text, "Tap to start.");
    // The type asked for decides how a file is read: the same kind of JSON that loads as a Gauge
    // elsewhere stays plain text here.
    EXPECT_EQ(Engine::LoadAsset<Engine::TextAsset>("texts/raw.json")->text, R"({"type": "Gauge"})");
}

TEST_F(AssetsTest, AFieldMayHoldAnAssetOfItsOwn) {
    WriteContent("data/Shared.json", R"({"type": "Gauge", "level": 1})");
    WriteContent("theme/colors.json", R"({"type": "Swatch", "assets": {"Accent": {"color": "#336699"}}})");

    // An object in place of a path makes an asset that belongs to the field alone. It names no
    // type here, so the field's own type is used, and it has no path by which others could load
    // it.
    const Holder own = Read(R"({"gauge": {"level": 3, "next": "data/Shared"}, "tint": "theme/colors#Accent"})");
    ASSERT_TRUE(own.gauge);
    EXPECT_EQ(own.gauge->level, 3);
    EXPECT_TRUE(own.gauge->Path().empty());
    EXPECT_EQ(own.tint, Engine::LoadAsset<Swatch>("theme/colors#Accent")->color);
    EXPECT_EQ(Read(R"({"gauge": {"type": "Dial"}})").gauge.As<Dial>().Get() != nullptr, true);

    Engine::Json written;
    Engine::ValueWriter(written).Put(own);
    // An asset without a path is written out in full, with its type added, while next has a path
    // and is written as just that.
    EXPECT_EQ(written["gauge"], Engine::Json::parse(R"({"type": "Gauge", "level": 3, "next": "data/Shared"})"));
    Engine::Json shared;
    Engine::ValueWriter(shared).Put(Read(R"({"gauge": "data/Shared"})"));
    // Written as its path only; written in full, the shared asset would be read back as a separate
    // one owned by the field.
    EXPECT_EQ(shared["gauge"], "data/Shared");

    EXPECT_THAT([&] { Read(R"({"gauge": {"type": "Swatch"}})"); },
                testing::ThrowsMessage<Error>(AllOf(HasSubstr("test.json"), HasSubstr("gauge"))));
    EXPECT_THAT([&] { Read(R"({"gauge": "data/Nothing"})"); },
                testing::ThrowsMessage<Error>(AllOf(HasSubstr("test.json"), HasSubstr("data/Nothing"))));
}

TEST_F(AssetsTest, AnAssetCanStandInForAnotherType) {
    WriteContent("pictures/Facade.json", R"({"type": "Photo"})");

    const auto photo = Engine::LoadAsset<Photo>("pictures/Facade");
    // Reading the field asks the photo for a Frame, and this first request is what fills
    // photo->frame. The load as Frame below must then get the same one.
    const Holder holder = Read(R"({"frame": "pictures/Facade"})");
    ASSERT_TRUE(holder.frame);
    EXPECT_EQ(holder.frame, photo->frame.Get());
    EXPECT_EQ(Engine::LoadAsset<Frame>("pictures/Facade"), photo->frame.Get());
    EXPECT_TRUE(Engine::LoadAssetsIn<Frame>("pictures").empty()) << "A stand-in is no frame of the folder.";
    EXPECT_THAT([&] { Engine::LoadAsset<Gauge>("pictures/Facade"); },
                testing::ThrowsMessage<Error>(HasSubstr("is a Photo, not a Gauge")));
}

TEST_F(AssetsTest, LoadsAsynchronouslyWithProgress) {
    WriteContent("data/Slow.json", R"({"type": "Gauge", "level": 6})");
    WriteContent("data/Faulty.json", R"({"type": "Gauge", "levle": 6})");

    // The loads of one path are started before the test lets any frame run, so they overlap.
    // Cancelling one of them must not disturb the others.
    auto first = Engine::LoadAssetAsync<Gauge>("data/Slow");
    auto second = Engine::LoadAssetAsync<Gauge>("data/Slow");
    auto dropped = Engine::LoadAssetAsync<Gauge>("data/Slow");
    dropped.Cancel();
    EXPECT_TRUE(first.IsRunning());
    EXPECT_LT(first.Progress(), 1.0f);

    std::vector<float> progress;
    ASSERT_TRUE(RunUntil([&] {
        // Sampled each time the condition is asked, so the sorted check below shows that the
        // progress never goes back.
        progress.push_back(first.Progress());
        return first.IsDone() && second.IsDone();
    }));
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(first.Result()->level, 6);
    EXPECT_EQ(second.Result(), first.Result()) << "Loads of one path share one instance.";
    EXPECT_EQ(Engine::LoadAssetAsync<Gauge>("data/Slow").Result(), first.Result()) << "A loaded one is there at once.";
    EXPECT_EQ(Engine::LoadAsset<Gauge>("data/Slow"), first.Result().Get());

    EXPECT_FALSE(Await(Engine::LoadAssetAsync<Gauge>("data/Nothing"))) << "What is missing gives nothing.";
    // Only a missing file ends quietly. An unknown key, or an asset of another type than the one
    // asked for, is thrown to whoever waits for the load.
    EXPECT_THROW(Await(Engine::LoadAssetAsync<Gauge>("data/Faulty")), Error);
    EXPECT_THROW(Await(Engine::LoadAssetAsync<Swatch>("data/Slow")), Error);
}

TEST_F(AssetsTest, LoadsAllOfATypeInAFolderInPathOrder) {
    WriteContent("data/b.json", R"({"type": "Gauge", "level": 2})");
    WriteContent("data/a/z.json", R"({"type": "Dial", "level": 1})");
    WriteContent("data/c.json", R"({"type": "Swatch"})");
    WriteContent("data/d.gauge", "level: 4");
    WriteContent("data/notes.txt", "not a gauge");
    WriteContent("database/x.json", R"({"type": "Gauge"})");
    WriteContent("scenes/Main.json", R"({"objects": []})");

    std::vector<int> levels;
    for (const auto& gauge : Engine::LoadAssetsIn<Gauge>("data")) levels.push_back(gauge->level);
    // In path order these are data/a/z, data/b and data/d.gauge. The Swatch and the text file are
    // passed over, and database/x.json is left out because "data" stands for a folder, not for the
    // first letters of a path.
    EXPECT_THAT(levels, ElementsAre(1, 2, 4));
    EXPECT_THAT(Engine::LoadAssetsIn<Dial>("data/"), ElementsAre(Engine::LoadAsset<Dial>("data/a/z")));
    EXPECT_EQ(Engine::LoadAssetsIn<Gauge>("gauges").size(), 1u) << "The built-in one.";
    // Five are the three under data, the one in database and the built-in gauges/Zero. The scene
    // file is no gauge and adds nothing.
    EXPECT_EQ(Engine::LoadAssetsIn<Gauge>("").size(), 5u);
    EXPECT_TRUE(TakeErrors().empty());

    // A group of other kinds is not read, so a fault inside it costs a search for gauges nothing.
    WriteContent("data/group.json", R"({"assets": {"Red": {"type": "Swatch", "color": "#FF0000"},
                                                    "Odd": {"type": "Swatch", "color": "data/missing#Nothing"}}})");
    EXPECT_EQ(Engine::LoadAssetsIn<Gauge>("data").size(), 3u);
    EXPECT_TRUE(TakeErrors().empty());
    WriteContent("data/mixed.json", R"({"assets": {"High": {"type": "Gauge", "level": 9}, "Tint": {"type": "Swatch"}}})");
    EXPECT_EQ(Engine::LoadAssetsIn<Gauge>("data").size(), 4u) << "a group with a gauge in it is read";
    // A search for swatches has to read group.json, where Odd refers to a file that does not
    // exist. The search still returns what it could load and puts the fault in the error list
    // instead of throwing.
    EXPECT_FALSE(Engine::LoadAssetsIn<Swatch>("data").empty());
    EXPECT_FALSE(TakeErrors().empty()) << "and looking for its own kind reads the faulty group";
}

TEST_F(AssetsTest, AssetsEndWithTheRun) {
    WriteContent("data/Last.json", R"({"type": "Gauge"})");
    const auto loaded = Weak(Engine::LoadAsset<Gauge>("data/Last"));
    const auto held = Engine::MakeAsset<Gauge>();
    const int disabledBefore = Gauge::disabled;
    // Ends the engine while the test still holds a reference. Both assets are destroyed and
    // OnDisable runs for each, so the counter rises by 2; held then outlives the runtime and must
    // test false.
    runtime.reset();
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(held) << "Even one that is still referred to.";
    EXPECT_EQ(Gauge::disabled - disabledBefore, 2);
}

}  // namespace
