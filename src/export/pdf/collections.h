#pragma once

#include <algorithm>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Vellumix {

class pdfAbstractFont;
class pdfImageReference;
class paragraphLine;
class pdfElement;

/// A map from names to shared objects that enumerates in the order of insertion, so that the objects of a document
/// are numbered and written in the same order every time. Copies are shallow: they share the objects.
template <class Value>
class NamedTable {
public:
    using Entry = std::pair<std::string, std::shared_ptr<Value>>;

    NamedTable() = default;
    /// `capacity` is only a hint.
    explicit NamedTable(std::size_t capacity) {
        entries.reserve(capacity);
        positions.reserve(capacity);
    }
    /// From any range of (name, object) pairs, in its order. A repeated name fails as Add does.
    template <class Range>
    explicit NamedTable(const Range& dictionary) {
        for (const auto& [key, value] : dictionary) Add(key, value);
    }

    /// Throws std::invalid_argument for a name that is already there.
    void Add(const std::string& key, std::shared_ptr<Value> value) {
        if (positions.contains(key)) throw std::invalid_argument("An item with the same key has already been added.");
        positions.emplace(key, entries.size());
        entries.emplace_back(key, std::move(value));
    }
    /// The object of a name, or null.
    std::shared_ptr<Value> operator[](const std::string& key) const {
        const auto found = positions.find(key);
        return found == positions.end() ? nullptr : entries[found->second].second;
    }
    /// Replaces the object of a name, or adds it at the end.
    void Set(const std::string& key, std::shared_ptr<Value> value) {
        const auto found = positions.find(key);
        if (found == positions.end())
            Add(key, std::move(value));
        else
            entries[found->second].second = std::move(value);
    }

    bool Contains(const std::string& key) const { return ContainsKey(key); }
    bool ContainsKey(const std::string& key) const { return positions.contains(key); }
    bool ContainsValue(const std::shared_ptr<Value>& value) const {
        return std::ranges::any_of(entries, [&](const Entry& entry) { return entry.second == value; });
    }
    void Remove(const std::string& key) {
        const auto found = positions.find(key);
        if (found == positions.end()) return;
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(found->second));
        positions.erase(found);
        for (std::size_t i = 0; i < entries.size(); ++i) positions[entries[i].first] = i;
    }
    void Clear() {
        entries.clear();
        positions.clear();
    }

    std::vector<std::string> Keys() const {
        std::vector<std::string> keys;
        for (const auto& entry : entries) keys.push_back(entry.first);
        return keys;
    }
    std::vector<std::shared_ptr<Value>> Values() const {
        std::vector<std::shared_ptr<Value>> values;
        for (const auto& entry : entries) values.push_back(entry.second);
        return values;
    }
    int Count() const { return static_cast<int>(entries.size()); }
    /// Copies the entries, in order, to `target` from `index` on. Throws std::out_of_range when they do not fit.
    void CopyTo(std::span<Entry> target, std::size_t index) const {
        if (index > target.size() || target.size() - index < entries.size())
            throw std::out_of_range("The target is too small.");
        std::ranges::copy(entries, target.begin() + static_cast<std::ptrdiff_t>(index));
    }
    NamedTable Clone() const { return *this; }

    auto begin() const { return entries.begin(); }
    auto end() const { return entries.end(); }

private:
    std::vector<Entry> entries;
    std::unordered_map<std::string, std::size_t> positions;
};

/// A list of shared objects in the order they were added. Copies are shallow.
template <class Item>
class ItemList {
public:
    using Element = std::shared_ptr<Item>;

    ItemList() = default;
    explicit ItemList(std::span<const Element> items) : items(items.begin(), items.end()) {}

    void AddRange(const ItemList& other) { AddRange(std::span<const Element>(other.items)); }
    void AddRange(std::span<const Element> more) { items.insert(items.end(), more.begin(), more.end()); }
    /// Returns the index of the new item.
    int Add(Element item) {
        items.push_back(std::move(item));
        return Count() - 1;
    }
    const Element& operator[](int index) const { return items.at(static_cast<std::size_t>(index)); }
    Element& operator[](int index) { return items.at(static_cast<std::size_t>(index)); }
    bool Contains(const Element& item) const { return IndexOf(item) >= 0; }
    /// -1 when the item is not there.
    int IndexOf(const Element& item) const {
        const auto found = std::ranges::find(items, item);
        return found == items.end() ? -1 : static_cast<int>(found - items.begin());
    }
    void Insert(int index, Element item) {
        if (index < 0 || index > Count()) throw std::out_of_range("The index is outside the list.");
        items.insert(items.begin() + index, std::move(item));
    }
    void Remove(const Element& item) {
        const auto found = std::ranges::find(items, item);
        if (found != items.end()) items.erase(found);
    }
    void CopyTo(std::span<Element> target, std::size_t index) const {
        if (index > target.size() || target.size() - index < items.size())
            throw std::out_of_range("The target is too small.");
        std::ranges::copy(items, target.begin() + static_cast<std::ptrdiff_t>(index));
    }
    int Count() const { return static_cast<int>(items.size()); }
    bool Empty() const { return items.empty(); }

    auto begin() const { return items.begin(); }
    auto end() const { return items.end(); }
    auto begin() { return items.begin(); }
    auto end() { return items.end(); }

private:
    std::vector<Element> items;
};

using fontHashtable = NamedTable<pdfAbstractFont>;
using imageHashtable = NamedTable<pdfImageReference>;
using paragraphLineList = ItemList<paragraphLine>;
using elementList = ItemList<pdfElement>;

}  // namespace Vellumix
