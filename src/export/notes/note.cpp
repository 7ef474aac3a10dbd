/*
 * Turns a note into JSON and back, with the pictures as Base64 text. A call on the outermost
 * object walks the whole tree: each level handles the title and description through NoteBase
 * first, then its own members, then passes each child to the child's own method. Reading is
 * lenient, so a member that is absent or of the wrong type leaves the current value, except for a
 * picture, which throws. The bool result is true on every path, so a failure shows only as an
 * Engine::Error.
 */
#include "export/notes/note.h"

#include <nlohmann/json.hpp>

#include "engine/core/error.h"
#include "foundation/security/base64.h"

namespace Morvane::Note {

namespace {

// An unset text still gives a member, as null, while a text that is set but empty is written as ""
// and so stays distinct from it.
Engine::Json TextOrNull(const std::optional<std::string>& text) {
    return text ? Engine::Json(*text) : Engine::Json(nullptr);
}

void ReadText(const Engine::Json& node, const char* key, std::optional<std::string>& into) {
    const auto found = node.find(key);
    if (found != node.end() && found->is_string()) into = found->get<std::string>();
}

std::vector<std::uint8_t> Picture(const Engine::Json& text, std::string_view key) {
    if (!text.is_string()) throw Engine::Error(fmt::format("The note's \"{}\" is not a Base64 text.", key));
    try {
        return VornTools::FromBase64(text.get_ref<const std::string&>());
    } catch (const Engine::Error& error) {
        // The decoder knows nothing of the member it was given, so its error is thrown again with
        // the key in front.
        throw Engine::Error(fmt::format("The note's \"{}\" is not a picture: {}", key, error.what()));
    }
}

}  // namespace

Engine::Json NoteBase::Serialize() const {
    Engine::Json node = Engine::Json::object();
    node["title"] = TextOrNull(title);
    node["description"] = TextOrNull(description);
    return node;
}

bool NoteBase::Deserialize(const Engine::Json& node) {
    if (!node.is_object()) return true;
    ReadText(node, "title", title);
    ReadText(node, "description", description);
    return true;
}

Engine::Json PageItem::Serialize() const {
    Engine::Json node = NoteBase::Serialize();
    node["coordX"] = coordX;
    node["coordY"] = coordY;
    return node;
}

bool PageItem::Deserialize(const Engine::Json& node) {
    NoteBase::Deserialize(node);
    if (!node.is_object()) return true;
    // Any JSON number is accepted, so an integer 1 is read as 1.0; a coordinate given as text
    // keeps the default of 0.5.
    for (auto [key, into] : {std::pair{"coordX", &coordX}, std::pair{"coordY", &coordY}}) {
        const auto found = node.find(key);
        if (found != node.end() && found->is_number()) *into = found->get<float>();
    }
    return true;
}

Engine::Json Page::Serialize() const {
    // Checked before anything is built. The error also passes through Note::Serialize, so one page
    // without a screenshot stops the whole note from being written.
    if (jpgImage.empty()) throw Engine::Error("A note page without its screenshot cannot be written.");
    Engine::Json node = NoteBase::Serialize();
    node["jpgImage"] = VornTools::ToBase64(jpgImage);
    // An empty list is left out rather than written as []. Reading such a node into a page that
    // already has pins keeps those pins.
    if (!items.empty()) {
        auto& list = node["items"] = Engine::Json::array();
        for (const auto& item : items) list.push_back(item->Serialize());
    }
    if (!extraJpgImage.empty()) {
        auto& list = node["extraJpgImage"] = Engine::Json::array();
        for (const auto& picture : extraJpgImage) list.push_back(VornTools::ToBase64(picture));
    }
    return node;
}

bool Page::Deserialize(const Engine::Json& node) {
    NoteBase::Deserialize(node);
    if (!node.is_object()) return true;
    if (const auto found = node.find("jpgImage"); found != node.end()) jpgImage = Picture(*found, "jpgImage");
    if (const auto found = node.find("items"); found != node.end() && found->is_array()) {
        items.clear();
        for (const Engine::Json& element : *found) {
            auto item = std::make_shared<PageItem>();
            // An element that is not an object still becomes a pin, at 0.5, 0.5. The list [pin, 7,
            // pin] gives three pins, and the last keeps the number 3.
            if (item->Deserialize(element)) items.push_back(std::move(item));
        }
    }
    if (const auto found = node.find("extraJpgImage"); found != node.end() && found->is_array()) {
        extraJpgImage.clear();
        for (const Engine::Json& element : *found) extraJpgImage.push_back(Picture(element, "extraJpgImage"));
    }
    return true;
}

Engine::Json Note::Serialize() const {
    Engine::Json node = NoteBase::Serialize();
    if (!pages.empty()) {
        auto& list = node["pages"] = Engine::Json::array();
        for (const auto& page : pages) list.push_back(page->Serialize());
    }
    return node;
}

bool Note::Deserialize(const Engine::Json& node) {
    NoteBase::Deserialize(node);
    if (!node.is_object()) return true;
    if (const auto found = node.find("pages"); found != node.end() && found->is_array()) {
        pages.clear();
        for (const Engine::Json& element : *found) {
            auto page = std::make_shared<Page>();
            // A page joins the list only once it is fully read. If the second of three pages
            // throws, the note is left with the first one alone, as the old pages were cleared
            // before.
            if (page->Deserialize(element)) pages.push_back(std::move(page));
        }
    }
    return true;
}

}  // namespace Morvane::Note
