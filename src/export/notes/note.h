#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/data/morvane_data.h"

/// The visitor's notes: pages of screenshots with numbered pins, each pin with a remark. Held in memory by the note
/// controller; the JSON form is for whoever keeps or sends notes elsewhere.
namespace Morvane::Note {

/// What every part of a note has: a title, which is also its key, and a free text.
class NoteBase : public Serialization::ISerializableData {
public:
    std::optional<std::string> title;        ///< Written as null when unset.
    std::optional<std::string> description;  ///< For a pin, its remark.

    std::string DataKey() const override { return title.value_or(""); }
    Engine::Json Serialize() const override;
    /// Reads "title" and "description" when they are there and not null; the rest keeps its value.
    bool Deserialize(const Engine::Json& node) override;
};

/// A pin over a page's screenshot. Its number is its place in the page's list, from 1.
class PageItem : public NoteBase {
public:
    float coordX = 0.5f;  ///< 0 at the left of the screenshot, 1 at its right.
    float coordY = 0.5f;  ///< 0 at the bottom, 1 at the top.

    Engine::Json Serialize() const override;
    bool Deserialize(const Engine::Json& node) override;
};

/// One screenshot of the scene as a JPEG, the pins placed on it and further pictures shown beside it.
class Page : public NoteBase {
public:
    std::vector<std::uint8_t> jpgImage;
    std::vector<std::shared_ptr<PageItem>> items;  ///< Shared with the views that edit them; never null.
    std::vector<std::vector<std::uint8_t>> extraJpgImage;

    /// Throws Engine::Error for a page without a JPEG.
    Engine::Json Serialize() const override;
    /// Throws Engine::Error for a picture that is not Base64; what was read before it stays read.
    bool Deserialize(const Engine::Json& node) override;
};

/// The pages in the order they were captured.
class Note : public NoteBase {
public:
    std::vector<std::shared_ptr<Page>> pages;  ///< Shared with the views that show them; never null.

    Engine::Json Serialize() const override;
    /// A "pages" member replaces the pages, even when it is empty; without one they stay.
    bool Deserialize(const Engine::Json& node) override;
};

}  // namespace Morvane::Note
