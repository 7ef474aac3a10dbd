// The note model and its JSON form, as whoever keeps or sends notes reads it.

#include <nlohmann/json.hpp>

#include "engine/core/error.h"
#include "export/notes/note.h"

namespace Testing {
namespace {

using namespace Morvane::Note;
using Engine::Json;

// The length comes from the view, so a zero byte inside the text is copied like the others.
std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

TEST(NoteJson, ANewNoteHasNullTextsAndNoPages) {
    // An empty page list leaves out the "pages" member altogether, whereas an unset text is still
    // written, as null.
    EXPECT_EQ(Note().Serialize().dump(), R"({"title":null,"description":null})");
}

TEST(NoteJson, APageKeepsItsPinsInOrderAndItsPicturesByteForByte) {
    Note note;
    note.title = "Visite";
    auto page = std::make_shared<Page>();
    // The length 4 is needed because the third byte is zero: built from the literal alone, the
    // string would stop after two bytes.
    page->jpgImage = Bytes(std::string("\xFF\xD8\x00\x01", 4));
    for (auto [x, y, text] : {std::tuple{0.25f, 0.75f, "Séjour lumineux"}, std::tuple{1.f, 0.f, "Deux\nlignes"}}) {
        auto item = std::make_shared<PageItem>();
        item->coordX = x;
        item->coordY = y;
        item->description = text;
        page->items.push_back(item);
    }
    page->extraJpgImage.push_back(Bytes("map"));
    note.pages.push_back(page);

    const Json written = note.Serialize();
    // Base64 of FF D8 00 01: the first three bytes give "/9gA", the last one gives "AQ" and two
    // padding signs.
    EXPECT_EQ(written["pages"][0]["jpgImage"], "/9gAAQ==");
    EXPECT_TRUE(written["pages"][0]["items"][0]["coordX"].is_number());
    // The expected order is not alphabetical, so Json has to keep members in the order in which
    // Serialize adds them.
    std::vector<std::string> keys;
    for (const auto& [key, value] : written["pages"][0].items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"title", "description", "jpgImage", "items", "extraJpgImage"}));

    Note read;
    ASSERT_TRUE(read.Deserialize(Json::parse(written.dump())));
    ASSERT_EQ(read.pages.size(), 1u);
    const Page& back = *read.pages[0];
    EXPECT_EQ(back.jpgImage, page->jpgImage);
    EXPECT_EQ(back.extraJpgImage, page->extraJpgImage);
    ASSERT_EQ(back.items.size(), 2u);
    EXPECT_EQ(back.items[0]->description, "Séjour lumineux");
    EXPECT_EQ(back.items[1]->description, "Deux\nlignes");
    EXPECT_FLOAT_EQ(back.items[0]->coordX, 0.25f);
    EXPECT_FLOAT_EQ(back.items[1]->coordY, 0.f);
    EXPECT_EQ(read.title, "Visite");
}

TEST(NoteJson, PagesAreReplacedOnlyByAPagesMember) {
    Note note;
    note.pages.push_back(std::make_shared<Page>());
    note.title = "Kept";
    ASSERT_TRUE(note.Deserialize(Json::parse(R"({"title": null, "other": 3})")));
    EXPECT_EQ(note.pages.size(), 1u) << "no \"pages\": the pages stay";
    EXPECT_EQ(note.title, "Kept") << "a null title changes nothing";
    ASSERT_TRUE(note.Deserialize(Json::parse(R"({"pages": []})")));
    EXPECT_TRUE(note.pages.empty());

    PageItem item;
    // coordX is missing from the JSON, so it keeps the 0.5 that a new PageItem starts with.
    item.Deserialize(Json::parse(R"({"coordY": 0.1})"));
    EXPECT_FLOAT_EQ(item.coordX, 0.5f);
    EXPECT_FLOAT_EQ(item.coordY, 0.1f);
}

TEST(NoteJson, BadPicturesAndPagesWithoutAScreenshotAreErrors) {
    Page page;
    EXPECT_THROW(page.Serialize(), Engine::Error);
    // The title and the screenshot are valid and the fault sits in the last member. Deserialize
    // stores values as it goes and does not roll back, so a caller that catches the error holds a
    // partly filled page.
    const Json bad = Json::parse(R"({"title": "First", "jpgImage": "/9gAAQ==", "extraJpgImage": ["not base64!"]})");
    EXPECT_THROW(page.Deserialize(bad), Engine::Error);
    EXPECT_EQ(page.title, "First") << "what was read before the fault stays read";
    EXPECT_EQ(page.jpgImage.size(), 4u);
}

}  // namespace
}  // namespace Testing
