// The one place that takes JSON apart: parsing, layout, and the readers and writers that everything else uses.

#include "engine/core/json.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/core/ascii.h"
#include "engine/core/error.h"
#include "engine/core/types/value_io.h"

namespace Engine {

namespace {

/// Deeper than any file a person writes, and shallow enough for every recursive reader to stay on its stack.
constexpr int kMaxDepth = 256;

/// The line that a byte offset falls on, counting from 1.
std::size_t LineAt(std::string_view text, std::size_t offset) {
    // An offset past the end counts as the end. A newline at the offset itself is not counted, as
    // it belongs to the line it ends.
    offset = std::min(offset, text.size());
    return 1 +
           static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

/// The parser takes a NUL byte for the end of the text and would pass over whatever follows it. JSON has no
/// place for one, inside a text or out.
void RefuseNul(std::string_view text, std::string_view source) {
    const std::size_t at = text.find('\0');
    if (at == std::string_view::npos) return;
    const std::size_t lineStart = text.rfind('\n', at);
    // Columns count from 1. With a newline at 4 and the NUL at 7 the column is 3; on the first
    // line there is no newline to subtract, hence at + 1.
    const std::size_t column = lineStart == std::string_view::npos ? at + 1 : at - lineStart;
    throw Error("{}, line {}, column {}: this is not valid JSON: it holds a NUL byte.", source, LineAt(text, at),
                column);
}

/// Refuses absurd nesting before the parser sees it.
void CheckDepth(std::string_view text, std::string_view source) {
    // Brackets count only outside quoted texts, and a backslash shields the character after it, so
    // an escaped quote does not end a text. Brackets that do not match are left for the parser to
    // report.
    int depth = 0;
    bool inText = false;
    bool escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inText) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inText = false;
            }
        } else if (c == '"') {
            inText = true;
        } else if (c == '[' || c == '{') {
            // 256 open levels pass and the 257th throws.
            if (++depth > kMaxDepth) {
                throw Error("{}, line {}: the JSON is nested more than {} levels deep.", source, LineAt(text, i),
                            kMaxDepth);
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
}

/// The parser's own words, without its prefix and without the name of the rule it was in.
std::string ParseProblem(std::string_view what) {
    if (what.starts_with("[json.exception.")) what.remove_prefix(std::min(what.size(), what.find("] ") + 2));
    if (const auto column = what.find("column "); column != std::string_view::npos) {
        if (const auto colon = what.find(": ", column); colon != std::string_view::npos) what.remove_prefix(colon + 2);
    }
    if (what.starts_with("syntax error while parsing ")) {
        if (const auto dash = what.find(" - "); dash != std::string_view::npos) what.remove_prefix(dash + 3);
    }
    return std::string(what);
}

/// Builds the document as the parser's own builder does, and stops at a key that an object already has: the
/// parser would keep the later value and silently drop the earlier one.
class DocumentBuilder {
public:
    using Number = Json::number_float_t;
    using Text = Json::string_t;

    explicit DocumentBuilder(Json& target) : root(target) {}

    // Each callback tells the parser whether to go on. Only key and parse_error return false,
    // which ends sax_parse with false.
    bool null() { return Put(nullptr); }
    bool boolean(bool value) { return Put(value); }
    bool number_integer(Json::number_integer_t value) { return Put(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return Put(value); }
    bool number_float(Number value, const Text&) { return Put(value); }
    bool string(Text& value) { return Put(std::move(value)); }
    bool binary(Json::binary_t& value) { return Put(Json::binary(std::move(value))); }

    bool start_object(std::size_t) { return Open(Json::object()); }
    bool start_array(std::size_t) { return Open(Json::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(Text& name) {
        Json& object = *open.back();
        // emplace leaves an existing member alone and reports it. For a new key the null holds the
        // place until its value arrives.
        const auto [place, added] = object.get_ref<Json::object_t&>().emplace(std::move(name), nullptr);
        if (!added) {
            // Read from the stored member, because the name passed in was given up to emplace.
            repeatedKey = place->first;
            repeatedIn = &object;
            return false;
        }
        member = &place->second;
        return true;
    }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& error) {
        failedAt = position;
        problem = ParseProblem(error.what());
        return false;
    }

    std::string repeatedKey;
    // Set only for a repeated key. ParseJson tells that case from a syntax error by it.
    const Json* repeatedIn = nullptr;
    std::size_t failedAt = 0;
    std::string problem;

private:
    template <class V>
    Json* Place(V&& value) {
        // A value goes to one of three places: it is the root when nothing is open, the next item
        // of an open list, or the member that the last key made.
        if (open.empty()) {
            root = Json(std::forward<V>(value));
            return &root;
        }
        Json& parent = *open.back();
        if (parent.is_array()) {
            // Growing a list can move its items, but only the innermost open container ever grows.
            // Its items are closed by then, so no pointer in `open` is left dangling.
            parent.emplace_back(std::forward<V>(value));
            return &parent.back();
        }
        *member = Json(std::forward<V>(value));
        return member;
    }

    template <class V>
    bool Put(V&& value) {
        Place(std::forward<V>(value));
        return true;
    }

    bool Open(Json&& value) {
        // The empty container is placed first and its final address kept, so what follows is built
        // directly inside the document.
        open.push_back(Place(std::move(value)));
        return true;
    }

    bool Close() {
        open.pop_back();
        return true;
    }

    Json& root;
    std::vector<Json*> open;
    Json* member = nullptr;
};

bool FindPath(const Json& at, const Json* wanted, std::vector<std::string>& path);

std::string JoinedPath(const std::vector<std::string>& path) {
    std::string joined;
    for (const std::string& step : path) joined += (joined.empty() ? "" : " > ") + step;
    return joined;
}

// Layout

constexpr std::size_t kLineWidth = 100;

std::string Scalar(const Json& value) {
    // -1 keeps it on one line, and false leaves characters beyond ASCII as they are. Bytes that
    // are not valid UTF-8 are replaced, where the default would throw.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

/// Writes `value` on one line, and gives up as soon as the line grows beyond `limit`.
bool AppendCompact(const Json& value, std::string& out, std::size_t limit) {
    // `limit` is a length of the whole of `out`, not of what is added here. When this gives up,
    // the partial text stays in `out` and the caller has to cut it off.
    if (value.is_object()) {
        out += '{';
        bool first = true;
        for (auto member = value.begin(); member != value.end() && out.size() <= limit; ++member) {
            out += first ? " " : ", ";
            first = false;
            out += Scalar(member.key());
            out += ": ";
            if (!AppendCompact(member.value(), out, limit)) return false;
        }
        // An empty object gives "{}", others have a space inside each brace. Lists have none.
        out += value.empty() ? "}" : " }";
    } else if (value.is_array()) {
        out += '[';
        bool first = true;
        for (auto item = value.begin(); item != value.end() && out.size() <= limit; ++item) {
            if (!first) out += ", ";
            first = false;
            if (!AppendCompact(*item, out, limit)) return false;
        }
        out += ']';
    } else {
        out += Scalar(value);
    }
    // The loops above also stop at the limit without a word; this is where that becomes false.
    return out.size() <= limit;
}

std::size_t Column(const std::string& out) {
    // Counted in bytes since the last newline, so a character outside ASCII takes more than one.
    const auto newline = out.rfind('\n');
    return newline == std::string::npos ? out.size() : out.size() - newline - 1;
}

// Tries the value on one line, and if it does not fit, cuts `out` back and gives each member or
// item its own line, where the same choice is made again. The caller has already written the
// indent and any key, so the first line is measured with them.
void AppendLaidOut(const Json& value, std::size_t indent, std::string& out) {
    const std::size_t start = out.size();
    // With 20 columns used, 80 are left. The min keeps the unsigned subtraction from wrapping when
    // a long key has already passed column 100; the room is then 0.
    const std::size_t room = kLineWidth - std::min(kLineWidth, Column(out));
    // Plain values and empty containers cannot be broken, so they get no limit and the compact
    // form always succeeds for them.
    const bool breaks = value.is_structured() && !value.empty();
    if (AppendCompact(value, out, breaks ? start + room : std::string::npos)) return;
    out.resize(start);

    const std::string inner(indent + 4, ' ');
    out += value.is_object() ? "{\n" : "[\n";
    // A long list of plain values fills its lines, rather than taking one for each.
    const bool fills = value.is_array() && std::ranges::none_of(value, &Json::is_structured);
    std::size_t index = 0;
    for (auto item = value.begin(); item != value.end(); ++item, ++index) {
        const bool last = index + 1 == value.size();
        if (fills) {
            const std::string text = Scalar(*item) + (last ? "" : ",");
            // The 1 is the space before the text. At column 92 a text of 6 with its comma ends at
            // 99 and stays; one of 8 would end at 101 and starts a new line.
            if (index == 0 || Column(out) + 1 + text.size() > kLineWidth) {
                if (index > 0) out += '\n';
                out += inner;
            } else {
                out += ' ';
            }
            out += text;
            continue;
        }
        out += inner;
        if (value.is_object()) {
            out += Scalar(item.key());
            out += ": ";
        }
        // For a list, item.value() is the item itself. Only key() needs an object.
        AppendLaidOut(item.value(), indent + 4, out);
        if (!last) out += ',';
        out += '\n';
    }
    // Filled lines end without a newline, unlike the items of the other layout, so the closing
    // bracket needs one here.
    if (fills) out += '\n';
    out.append(indent, ' ');
    out += value.is_object() ? '}' : ']';
}

// Places

std::string ItemLabel(const Json& item, std::size_t index) {
    // A list item is called by its "name", else its "type", so a message can say "Camera" instead
    // of "[3]". Empty or non-text labels are passed over. Labels need not be unique: they are for
    // people, not for looking things up.
    if (item.is_object()) {
        for (const char* key : {"name", "type"}) {
            const auto found = item.find(key);
            if (found != item.end() && found->is_string() && !found->get_ref<const std::string&>().empty()) {
                return found->get<std::string>();
            }
        }
    }
    return fmt::format("[{}]", index);
}

/// Finds the way from `at` to `wanted` by identity. Errors are rare, so nothing is kept on the way down.
bool FindPath(const Json& at, const Json* wanted, std::vector<std::string>& path) {
    // Compares addresses, so an equal value elsewhere does not match, and `wanted` must point into
    // this very tree. Each step is popped again when its branch fails, so `path` ends as the way
    // to the value, or unchanged if it is not found.
    if (&at == wanted) return true;
    if (at.is_object()) {
        for (auto member = at.begin(); member != at.end(); ++member) {
            path.push_back(member.key());
            if (FindPath(member.value(), wanted, path)) return true;
            path.pop_back();
        }
    } else if (at.is_array()) {
        for (std::size_t i = 0; i < at.size(); ++i) {
            path.push_back(ItemLabel(at[i], i));
            if (FindPath(at[i], wanted, path)) return true;
            path.pop_back();
        }
    }
    return false;
}

/// A short account of a value for messages: the value itself when it is short.
std::string Describe(const Json& value) {
    if (value.is_object()) return "an object";
    if (value.is_array()) return "a list";
    if (value.is_null()) return "null";
    std::string text = Scalar(value);
    // 37 characters and the three dots make 40 again. The quotes around a text count as well.
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
}

std::optional<double> SpecialNumber(std::string_view text) {
    // JSON has no numbers for these, so they travel as texts. The spellings must match what
    // SpecialText writes.
    if (text == "Infinity") return std::numeric_limits<double>::infinity();
    if (text == "-Infinity") return -std::numeric_limits<double>::infinity();
    if (text == "NaN") return std::numeric_limits<double>::quiet_NaN();
    return std::nullopt;
}

/// Whole numbers are written without a fraction, as people write them; a double holds them exactly up to 2^53.
bool IsWholeNumber(double value) {
    // 3.0 counts as whole, 3.5 does not. Negative zero is left out because an integer would lose
    // its sign, and 2^53 itself is already excluded.
    return std::isfinite(value) && value == std::floor(value) && std::abs(value) < 9007199254740992.0 &&
           !(value == 0 && std::signbit(value));
}

std::string SpecialText(double value) {
    if (std::isnan(value)) return "NaN";
    return value > 0 ? "Infinity" : "-Infinity";
}

/// Edits from one word to the other, a swap of neighbours counting as one.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    // d[i][j] is the cost of turning the first i characters of `a` into the first j of `b`. Row
    // and column 0 stand for inserting or deleting everything.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            // For "tpye" and "type" this applies at i = 3, j = 3: the pair is crossed, so the cost
            // is d[1][1] + 1 = 1 where two changes would cost 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

}  // namespace

Json ParseJson(std::string_view text, std::string_view source) {
    RefuseNul(text, source);
    CheckDepth(text, source);
    Json document;
    DocumentBuilder builder(document);
    if (Json::sax_parse(text.begin(), text.end(), &builder)) return document;
    // The document is only partly built here, but the object with the repeated key is already in
    // it and can be found by address. If that object is the root, the path is empty and the
    // message names the source alone.
    if (builder.repeatedIn) {
        std::vector<std::string> path;
        FindPath(document, builder.repeatedIn, path);
        const std::string place = path.empty() ? std::string(source) : fmt::format("{}: {}", source, JoinedPath(path));
        throw Error("{}: \"{}\" is given twice.", place, builder.repeatedKey);
    }
    // The parser counts positions from 1 and LineAt takes an offset from 0. A position of 0 stays
    // 0, as subtracting would wrap.
    const std::size_t offset = builder.failedAt == 0 ? 0 : builder.failedAt - 1;
    throw Error("{}, line {}: this is not valid JSON: {}.", source, LineAt(text, offset), builder.problem);
}

std::string FormatJson(const Json& value) {
    std::string out;
    AppendLaidOut(value, 0, out);
    out += '\n';
    return out;
}

// ValueReader

struct ValueReader::Document {
    // Shared by all readers that come from one parse. They point straight into `root`, so it must
    // neither change nor move while one of them lives.
    Json root;
    std::string source;
};

ValueReader::ValueReader(std::shared_ptr<const Document> shared, const Json& value, SceneObject* from)
    : document(std::move(shared)), node(&value), origin(from) {}

ValueReader ValueReader::Parse(std::string_view text, std::string source) {
    // Values in braces are evaluated from left to right, so the parser has finished with `source`
    // before it is moved from.
    auto shared = std::make_shared<Document>(Document{ParseJson(text, source), std::move(source)});
    // Taken before `shared` is moved into the reader. The document stays where it is on the heap,
    // so the reference holds.
    const Json& root = shared->root;
    return ValueReader(std::move(shared), root, nullptr);
}

ValueReader ValueReader::Of(const Json& value, std::string source) {
    // Works on a copy, so the reader does not depend on how long the caller's value lives.
    return Of(Json(value), std::move(source));
}

ValueReader ValueReader::Of(Json&& value, std::string source) {
    auto shared = std::make_shared<Document>(Document{std::move(value), std::move(source)});
    const Json& root = shared->root;
    return ValueReader(std::move(shared), root, nullptr);
}

bool ValueReader::IsNull() const {
    return node->is_null();
}
bool ValueReader::IsBool() const {
    return node->is_boolean();
}
bool ValueReader::IsNumber() const {
    return node->is_number();
}
bool ValueReader::IsInteger() const {
    // True for signed and unsigned storage, but not for 3.0, which is stored as a float although
    // Integer() accepts it.
    return node->is_number_integer();
}
bool ValueReader::IsText() const {
    return node->is_string();
}
bool ValueReader::IsList() const {
    return node->is_array();
}
bool ValueReader::IsRecord() const {
    return node->is_object();
}

bool ValueReader::Bool() const {
    if (!node->is_boolean()) FailExpecting("true or false");
    return node->get<bool>();
}

double ValueReader::Number() const {
    if (node->is_number()) return node->get<double>();
    // "NaN", "Infinity" and "-Infinity" are numbers here, even though IsNumber() says no to them.
    if (node->is_string()) {
        if (const auto special = SpecialNumber(node->get_ref<const std::string&>())) return *special;
    }
    FailExpecting("a number");
}

std::int64_t ValueReader::Integer(std::int64_t least, std::int64_t most) const {
    std::int64_t value = 0;
    bool fits = true;
    // Asked first, because is_number_integer is true for unsigned values too, and those above
    // INT64_MAX would turn negative in the cast. `fits` remembers that until the range check.
    if (node->is_number_unsigned()) {
        const auto raw = node->get<std::uint64_t>();
        fits = raw <= static_cast<std::uint64_t>(INT64_MAX);
        value = static_cast<std::int64_t>(raw);
    } else if (node->is_number_integer()) {
        value = node->get<std::int64_t>();
    } else if (node->is_number_float()) {
        const double raw = node->get<double>();
        // 3.0 passes and 3.5 does not. Infinity equals its own floor, so it needs the second test.
        if (raw != std::floor(raw) || !std::isfinite(raw)) FailExpecting("a whole number");
        // The lower bound is exactly -2^63 and is allowed. The upper is 2^63, the first double
        // that no longer fits, so it is excluded. The cast runs only within these bounds, as
        // outside them it is undefined.
        fits = raw >= -9223372036854775808.0 && raw < 9223372036854775808.0;
        value = fits ? static_cast<std::int64_t>(raw) : 0;
    } else {
        FailExpecting("a whole number");
    }
    if (!fits || value < least || value > most) {
        Fail(fmt::format("{} is out of range: it must be from {} to {}.", Describe(*node), least, most));
    }
    return value;
}

std::uint64_t ValueReader::Unsigned() const {
    if (node->is_number_unsigned()) return node->get<std::uint64_t>();
    if (node->is_number_integer() && node->get<std::int64_t>() >= 0) {
        return static_cast<std::uint64_t>(node->get<std::int64_t>());
    }
    // Negative integers arrive here as well, so that -1 is reported as out of range and not as the
    // wrong kind of value.
    if (node->is_number_integer() || node->is_number_float()) {
        const double raw = node->get<double>();
        if (raw != std::floor(raw) || !std::isfinite(raw)) FailExpecting("a whole number");
        if (raw < 0 || raw >= 18446744073709551616.0) {
            Fail(fmt::format("{} is out of range: it must be from 0 to {}.", Describe(*node), UINT64_MAX));
        }
        return static_cast<std::uint64_t>(raw);
    }
    FailExpecting("a whole number");
}

const std::string& ValueReader::Text() const {
    if (!node->is_string()) FailExpecting("a text in quotes");
    // The reference points into the shared document and is good for as long as some reader of that
    // document lives.
    return node->get_ref<const std::string&>();
}

std::vector<ValueReader> ValueReader::Items() const {
    if (!node->is_array()) FailExpecting("a list [...]");
    std::vector<ValueReader> items;
    items.reserve(node->size());
    // Each item shares the document and keeps this reader's origin, so it stays usable after this
    // reader is gone.
    for (const Json& item : *node) items.push_back(ValueReader(document, item, origin));
    return items;
}

std::vector<std::pair<std::string_view, ValueReader>> ValueReader::Members() const {
    if (!node->is_object()) FailExpecting("an object {...}");
    std::vector<std::pair<std::string_view, ValueReader>> members;
    members.reserve(node->size());
    for (auto member = node->begin(); member != node->end(); ++member) {
        // The key is a view into the document, not a copy. It must not outlive the last reader of
        // that document.
        members.emplace_back(member.key(), ValueReader(document, member.value(), origin));
    }
    return members;
}

std::optional<ValueReader> ValueReader::Find(std::string_view key) const {
    // A missing key is an ordinary answer, but asking something that is not an object fails. A
    // member that holds null is found, not missing.
    if (!node->is_object()) FailExpecting("an object {...}");
    const auto found = node->find(key);
    if (found == node->end()) return std::nullopt;
    return ValueReader(document, *found, origin);
}

ValueReader ValueReader::operator[](std::string_view key) const {
    if (auto member = Find(key)) return *member;
    // Reported at the object, since the missing member has no place of its own.
    Fail(fmt::format("\"{}\" is missing.", key));
}

void ValueReader::AllowOnly(std::initializer_list<std::string_view> keys) const {
    for (const auto& [key, member] : Members()) {
        if (std::ranges::find(keys, key) != keys.end()) continue;
        // Failing on the member makes the reported place end with the unknown key itself. Only the
        // first unknown key is reported.
        member.Fail(fmt::format("\"{}\" is not known here.{}", key, Suggest(key, std::vector(keys))));
    }
}

std::string ValueReader::Place() const {
    std::vector<std::string> path;
    // The way is searched for only now, when a message needs it, so reading keeps no paths. It
    // reads like "level.json: objects > Camera > size"; for the root it is the source alone.
    if (node == &document->root || !FindPath(document->root, node, path)) return document->source;
    return document->source + ": " + JoinedPath(path);
}

void ValueReader::Fail(std::string_view problem) const {
    throw Error("{}: {}", Place(), problem);
}

void ValueReader::FailExpecting(std::string_view kind) const {
    Fail(fmt::format("expected {}, not {}.", kind, Describe(*node)));
}

ValueReader ValueReader::From(SceneObject* newOrigin) const {
    // Only the copy gets the new origin, and it passes it on to the items and members read from
    // it. This reader keeps its own.
    ValueReader copy = *this;
    copy.origin = newOrigin;
    return copy;
}

// ValueWriter

void ValueWriter::Null() const {
    *node = nullptr;
}
void ValueWriter::Bool(bool value) const {
    *node = value;
}
void ValueWriter::Integer(std::int64_t value) const {
    *node = value;
}
void ValueWriter::Unsigned(std::uint64_t value) const {
    *node = value;
}

void ValueWriter::Number(double value) const {
    // 3.0 is stored as the integer 3 and so written without ".0". Values that are not finite
    // become the texts that ValueReader::Number reads back.
    if (IsWholeNumber(value)) {
        *node = static_cast<std::int64_t>(value);
    } else if (!std::isfinite(value)) {
        *node = SpecialText(value);
    } else {
        *node = value;
    }
}

void ValueWriter::Number(float value) const {
    // These cases need no shortening, and widening a float to double is exact, so the other
    // overload settles them.
    if (!std::isfinite(value) || IsWholeNumber(value)) return Number(static_cast<double>(value));
    // The shortest decimal that reads back as this float, held as the double nearest to it.
    char digits[32];
    // Widened directly, 0.1f would be written as 0.10000000149011612. Its shortest digits are
    // "0.1", which are then read as the double 0.1.
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    double shortest = 0;
    // The short form is kept only if it narrows to the very same float; otherwise the exact
    // widened value is stored.
    std::from_chars(digits, end, shortest);
    *node = static_cast<float>(shortest) == value ? shortest : static_cast<double>(value);
}

void ValueWriter::Text(std::string_view value) const {
    *node = std::string(value);
}

void ValueWriter::BeginList() const {
    *node = Json::array();
}

ValueWriter ValueWriter::Append() const {
    // Anything that is not a list is replaced by one, so BeginList is needed only for a list that
    // may stay empty or has to start afresh.
    if (!node->is_array()) *node = Json::array();
    // The null is filled in through the writer returned. Finish one item before appending the
    // next, as growing the list can move the items before it.
    node->push_back(nullptr);
    return ValueWriter(node->back(), origin);
}

void ValueWriter::BeginRecord() const {
    *node = Json::object();
}

ValueWriter ValueWriter::Member(std::string_view key) const {
    if (!node->is_object()) *node = Json::object();
    // A new key starts as null, while a key already there is reused, so writing it again replaces
    // its value.
    return ValueWriter((*node)[std::string(key)], origin);
}

std::string Suggest(std::string_view word, const std::vector<std::string_view>& candidates) {
    const std::string lowered = AsciiLower(word);
    // A third of the word's length may differ, but at least one edit: "nmae" allows 1, which its
    // swap just meets, and a word of 9 letters allows 3.
    const std::size_t allowed = std::max<std::size_t>(1, word.size() / 3);
    std::string_view best;
    std::size_t bestDistance = allowed + 1;
    for (std::string_view candidate : candidates) {
        if (candidate == word) continue;
        const std::size_t distance = EditDistance(lowered, AsciiLower(candidate));
        // Strictly less, so the earlier candidate wins a tie. Starting at allowed + 1 keeps out
        // everything too far off.
        if (distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    // The leading space lets callers put the result straight after a sentence. With no near match
    // it adds nothing.
    return best.empty() ? std::string() : fmt::format(" Did you mean \"{}\"?", best);
}

}  // namespace Engine
