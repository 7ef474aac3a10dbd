#include <gmock/gmock.h>

#include <random>

#include "engine/io/picture_codecs.h"
#include "support/paths.h"

namespace Engine {
namespace {

constexpr Pixel red{255, 0, 0};
constexpr Pixel blue{0, 0, 255};

/// Red below, blue above.
Picture TwoBands() {
    Picture picture(32, 32, Channels::Rgb, red);
    picture.SetBlock(0, 16, Picture(32, 16, Channels::Rgb, blue));
    return picture;
}

/// Converts a PNG with an outside tool.
std::string Converted(const Picture& picture, const std::string& options, const std::string& name) {
    const Testing::TempFolder folder;
    const auto source = folder.Write("in.png", EncodePng(picture));
    const auto result =
        Testing::RunCommand("ffmpeg -v error -i " + source.string() + " " + options + " " + (folder / name).string());
    EXPECT_EQ(result.status, 0) << result.output;
    return folder.Read(name);
}

TEST(Pictures, RowZeroIsTheBottomRowInEveryFormat) {
    EXPECT_TRUE(Converted(TwoBands(), "-f rawvideo -pix_fmt rgb24", "top-first").starts_with({"\0\0\xFF", 3}));
    EXPECT_EQ(DecodePicture(Converted(TwoBands(), "", "out.tiff")).picture, TwoBands());
    EXPECT_EQ(DecodePicture(EncodePng(TwoBands())).picture, TwoBands());

    const Picture lossy = DecodePicture(EncodeJpeg(TwoBands(), 95)).picture;
    EXPECT_FALSE(lossy.HasAlpha());
    EXPECT_GT(lossy.At(0, 0).r, 240);
    EXPECT_GT(lossy.At(0, 31).b, 240);
}

TEST(Pictures, PngKeepsStraightAlpha) {
    const Picture glass(3, 2, Channels::Rgba, {200, 100, 50, 7});
    EXPECT_EQ(DecodePicture(EncodePng(glass)).picture, glass);
}

TEST(Pictures, DamagedAndOversizedFilesFailWithAReason) {
    std::mt19937 random(1);
    for (const std::string& whole :
         {EncodePng(TwoBands()), EncodeJpeg(TwoBands()), Converted(TwoBands(), "", "a.tiff")}) {
        EXPECT_THAT(DecodePicture(whole, 1000).error, testing::HasSubstr("32x32"));
        for (const std::size_t length : {std::size_t{0}, std::size_t{9}, whole.size() / 2, whole.size() * 3 / 4}) {
            EXPECT_FALSE(DecodePicture(whole.substr(0, length))) << length;
        }
        for (int i = 0; i < 300; ++i) {
            std::string damaged = whole;
            damaged[random() % damaged.size()] = static_cast<char>(random());
            const DecodedPicture result = DecodePicture(damaged, 1 << 16);
            EXPECT_EQ(result.picture.IsEmpty(), !result);
        }
    }
    EXPECT_THROW(EncodeJpeg({}), std::runtime_error);
}

TEST(Pictures, BlocksAreClippedAndRescalingBlends) {
    Picture picture(4, 1, Channels::Rgb, {0, 0, 0});
    picture.SetBlock(3, -1, Picture(5, 5, Channels::Rgb, {200, 0, 0}));
    EXPECT_EQ(picture.RescaledByAveraging(1, 1).At(0, 0).r, 50);
    EXPECT_THAT(picture.Block(2, 0, 2, 1).RescaledBilinear(4, 1).Row(0),
                testing::ElementsAre(Pixel{0}, Pixel{50}, Pixel{150}, Pixel{200}));
    EXPECT_THROW(picture.Block(2, 0, 3, 1), std::out_of_range);
}

}  // namespace
}  // namespace Engine
