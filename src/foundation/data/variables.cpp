#include "foundation/data/variables.h"

#include <cmath>

#include "engine/text/numbers.h"
#include "engine/text/strings.h"
#include "engine/ui/graphic.h"
#include "foundation/data/json_members.h"

namespace Morvane::DataType {
using Detail::Member;
using Detail::TextOf;

namespace {

/// A float as the shortest JSON number that reads back to it: 1 rather than 1.0, 0.1 rather than 0.100000001.
Engine::Json Shortest(float value) {
    if (!std::isfinite(value)) return 0;
    const double shortest = Engine::ParseDouble(Engine::FormatExactly(value), Engine::Culture::Invariant()).value_or(0);
    if (shortest == std::floor(shortest) && std::abs(shortest) < 1e15) return static_cast<std::int64_t>(shortest);
    return shortest;
}

float NumberOf(const Engine::Json& node, const char* key, float fallback) {
    const Engine::Json* member = Member(node, key);
    return member && member->is_number() ? member->get<float>() : fallback;
}

Engine::Color ColorOf(const Engine::Json* member) {
    if (!member) return Engine::Colors::Clear;
    if (member->is_array()) {
        const auto channel = [&](std::size_t i, float fallback) {
            return i < member->size() && (*member)[i].is_number() ? (*member)[i].get<float>() : fallback;
        };
        return {channel(0, 0), channel(1, 0), channel(2, 0), channel(3, 1)};
    }
    if (member->is_object()) {
        return {NumberOf(*member, "r", 0), NumberOf(*member, "g", 0), NumberOf(*member, "b", 0),
                NumberOf(*member, "a", 1)};
    }
    return Engine::Colors::Clear;
}

template <class Key>
Engine::Color Blend(const std::vector<Key>& keys, float time, auto channel) {
    if (time <= keys.front().time) return channel(keys.front());
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (time <= keys[i].time) {
            const Key& a = keys[i - 1];
            const Key& b = keys[i];
            const float span = b.time - a.time;
            return Engine::LerpUnclamped(channel(a), channel(b), span > 0 ? (time - a.time) / span : 1);
        }
    }
    return channel(keys.back());
}

}  // namespace

Engine::Json BaseVariableNonGeneric::Serialize() const {
    Engine::Json node = Engine::Json::object();
    node["name"] = Name();
    node["type"] = TypeName();
    node["value"] = ConvertToString();
    return node;
}

bool BaseVariableNonGeneric::Deserialize(const Engine::Json& node) {
    if (!Detail::NamesThis(node, *this)) return false;
    const auto value = TextOf(Member(node, "value"));
    if (!value) return false;
    return ConvertFromString(*value);
}

void BooleanVariable::Describe(Engine::TypeBuilder<BooleanVariable>& type) {
    type.Base<BaseVariable<bool>>()
        .Operation("SetOn", &BooleanVariable::SetOn)
        .Operation("SetOff", &BooleanVariable::SetOff)
        .Operation("Toggle", &BooleanVariable::Toggle);
}

std::string BooleanVariable::ConvertToString() const {
    return mValue ? "True" : "False";
}

bool BooleanVariable::ConvertFromString(std::string_view s) {
    const std::string_view text = Engine::Trim(s);
    if (Engine::EqualsIgnoringCase(text, "true")) {
        Set(true);
    } else if (Engine::EqualsIgnoringCase(text, "false")) {
        Set(false);
    } else {
        return false;
    }
    return true;
}

void IntVariable::Describe(Engine::TypeBuilder<IntVariable>& type) {
    type.Base<BaseVariable<int>>().Operation("Add", &IntVariable::Add);
}

std::string IntVariable::ConvertToString() const {
    return Engine::FormatNumber(mValue);
}

bool IntVariable::ConvertFromString(std::string_view s) {
    const auto parsed = Engine::ParseInt(s);
    if (parsed) Set(*parsed);
    return parsed.has_value();
}

void IntVariable::Add(int v) {
    Set(static_cast<int>(static_cast<std::uint32_t>(mValue) + static_cast<std::uint32_t>(v)));
}

void FloatVariable::Describe(Engine::TypeBuilder<FloatVariable>& type) {
    type.Base<BaseVariable<float>>()
        .Operation("Add", &FloatVariable::Add)
        .Operation("Floor", &FloatVariable::Floor)
        .Operation("Ceil", &FloatVariable::Ceil);
}

bool FloatVariable::IsEqual(const float& x, const float& y) const {
    return x == y || (std::isnan(x) && std::isnan(y));
}

std::string FloatVariable::ConvertToString() const {
    return Engine::FormatNumber(mValue, "G");
}

bool FloatVariable::ConvertFromString(std::string_view s) {
    const auto parsed = Engine::ParseFloat(s);
    if (parsed) Set(*parsed);
    return parsed.has_value();
}

void FloatVariable::Floor() {
    Set(std::floor(mValue));
}

void FloatVariable::Ceil() {
    Set(std::ceil(mValue));
}

void StringVariable::Describe(Engine::TypeBuilder<StringVariable>& type) {
    type.Base<BaseVariable<std::string>>()
        .Property("HasText", &StringVariable::HasText)
        .Operation("SetAbsent", &StringVariable::SetAbsent);
}

bool StringVariable::ConvertFromString(std::string_view s) {
    Set(std::string(s));
    return true;
}

void StringVariable::SetAbsent() {
    if (absent) return;
    absent = true;
    mValue.clear();
    TriggerEvent();
}

void ColorVariable::Describe(Engine::TypeBuilder<ColorVariable>& type) {
    type.Base<BaseVariable<Engine::Color>>()
        .Operation("SetColor", [](ColorVariable& self, const std::string& html) { self.SetColor(html); })
        .Operation("SetColorFromGraphics", [](ColorVariable& self, Engine::Handle<Engine::Graphic> graphic) {
            if (graphic) self.SetColorFromGraphics(*graphic);
        });
}

std::string ColorVariable::ConvertToString() const {
    const auto byte = [](float channel) {
        return static_cast<int>(Engine::Clamp(Engine::RoundHalfEven(channel * 255), 0.0f, 255.0f));
    };
    return fmt::format("#{:02X}{:02X}{:02X}{:02X}", byte(mValue.r), byte(mValue.g), byte(mValue.b), byte(mValue.a));
}

bool ColorVariable::ConvertFromString(std::string_view s) {
    const auto parsed = Engine::ParseHtmlColor(s);
    if (parsed) Set(*parsed);
    return parsed.has_value();
}

void ColorVariable::SetColor(const Engine::Image& image) {
    SetColorFromGraphics(image);
}

void ColorVariable::SetColorFromGraphics(const Engine::Graphic& graphic) {
    Set(graphic.GetColor());
}

void ColorGradient::ColorKey::Describe(Engine::TypeBuilder<ColorKey>& type) {
    type.Field("color", &ColorKey::color).Field("time", &ColorKey::time);
}

void ColorGradient::AlphaKey::Describe(Engine::TypeBuilder<AlphaKey>& type) {
    type.Field("alpha", &AlphaKey::alpha).Field("time", &AlphaKey::time);
}

void ColorGradient::Describe(Engine::TypeBuilder<ColorGradient>& type) {
    type.Field("colorKeys", &ColorGradient::colorKeys).Field("alphaKeys", &ColorGradient::alphaKeys);
}

Engine::Color ColorGradient::Evaluate(float time) const {
    Engine::Color color = Engine::Colors::White;
    if (!colorKeys.empty()) color = Blend(colorKeys, time, [](const ColorKey& key) { return key.color; });
    color.a = alphaKeys.empty()
                  ? 1
                  : Blend(alphaKeys, time, [](const AlphaKey& key) { return Engine::Color{0, 0, 0, key.alpha}; }).a;
    return color;
}

bool GradientVariable::IsEqual(const std::shared_ptr<ColorGradient>& x, const std::shared_ptr<ColorGradient>& y) const {
    if (!x || !y) return !x && !y;
    if (x->colorKeys.size() != y->colorKeys.size() || x->alphaKeys.size() != y->alphaKeys.size()) return false;
    for (std::size_t i = 0; i < x->colorKeys.size(); ++i) {
        const auto& a = x->colorKeys[i];
        const auto& b = y->colorKeys[i];
        if (a.color.r != b.color.r || a.color.g != b.color.g || a.color.b != b.color.b || a.time != b.time)
            return false;
    }
    for (std::size_t i = 0; i < x->alphaKeys.size(); ++i) {
        if (x->alphaKeys[i].alpha != y->alphaKeys[i].alpha || x->alphaKeys[i].time != y->alphaKeys[i].time)
            return false;
    }
    return true;
}

std::string GradientVariable::ConvertToString() const {
    Engine::Json node = Engine::Json::object();
    if (mValue && !mValue->colorKeys.empty()) {
        Engine::Json& keys = node["colorKeys"] = Engine::Json::array();
        for (const auto& key : mValue->colorKeys) {
            keys.push_back({{"color",
                             {{"r", Shortest(key.color.r)},
                              {"g", Shortest(key.color.g)},
                              {"b", Shortest(key.color.b)},
                              {"a", Shortest(key.color.a)}}},
                            {"time", Shortest(key.time)}});
        }
    }
    if (mValue && !mValue->alphaKeys.empty()) {
        Engine::Json& keys = node["alphaKeys"] = Engine::Json::array();
        for (const auto& key : mValue->alphaKeys) {
            keys.push_back({{"alpha", Shortest(key.alpha)}, {"time", Shortest(key.time)}});
        }
    }
    return node.dump();
}

bool GradientVariable::ConvertFromString(std::string_view s) {
    const Engine::Json node = Engine::Json::parse(s, nullptr, false);
    if (!node.is_object()) return false;
    const Engine::Json* colorKeys = Member(node, "colorKeys");
    const Engine::Json* alphaKeys = Member(node, "alphaKeys");
    if (!colorKeys || !colorKeys->is_array() || !alphaKeys || !alphaKeys->is_array()) return false;

    auto gradient = std::make_shared<ColorGradient>();
    for (const Engine::Json& key : *colorKeys) {
        gradient->colorKeys.push_back({ColorOf(Member(key, "color")), NumberOf(key, "time", 0)});
    }
    for (const Engine::Json& key : *alphaKeys) {
        gradient->alphaKeys.push_back({NumberOf(key, "alpha", 0), NumberOf(key, "time", 0)});
    }
    Set(gradient);
    return true;
}

ENGINE_REGISTER(BooleanVariable, IntVariable, FloatVariable, StringVariable, ColorVariable, GradientVariable);

}  // namespace Morvane::DataType
