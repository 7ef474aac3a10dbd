/*
 * Keeps labels, input fields and filled images in step with data variables. On creation a binding
 * looks on its own object for handles that were left empty; on enabling, Follow draws the current
 * value once and then calls Refresh on every change. Numbers pass through Formatted and strings
 * through TranslateTerm where asked, and both end in WriteLabels. Input fields also work the other
 * way: an ended edit sets the variable. Bindings whose text depends on the language subscribe to
 * its change as well, and a binding with no data writes nothing.
 */
#include "bindings/widgets/text_bindings.h"

#include "engine/text/localisation.h"
#include "engine/text/numbers.h"

namespace Morvane::Bindings {
namespace {

// Handles that are already set are kept. The plain search skips rich labels, so one rich label
// does not land in both handles and get written twice.
template <class Binding>
void FindLabels(Binding& binding) {
    if (!binding.text) binding.text = PlainLabelOf(binding.Owner());
    if (!binding.richText) binding.richText = binding.Owner().template Get<Engine::RichLabel>();
}

// Refreshes before subscribing, so the widget shows the present value without waiting for a
// change. The callback holds the binding by reference and so must not outlive it; WhileEnabled
// ties it to the time the binding is enabled.
template <class Binding>
void Follow(Binding& binding) {
    if (!binding.data) return;
    binding.Refresh();
    binding.WhileEnabled(binding.data->onChanged.Subscribe([&binding] { binding.Refresh(); }));
}

/// Numbers in the reader's culture are written again when the language changes.
template <class Binding>
void FollowLanguage(Binding& binding) {
    binding.WhileEnabled(
        Engine::Service<Engine::Localisation>().onLanguageChanged.Subscribe([&binding] { binding.Refresh(); }));
}

// An exception from the formatter becomes a logged error and an empty string. The Refresh methods
// read an empty result for a non-empty format as this failure.
std::string Formatted(float value, const std::string& format, const Engine::Culture& culture) {
    try {
        return Engine::FormatNumber(value, format, culture);
    } catch (const std::exception& error) {
        Engine::Log::Error("The number format \"{}\" is not known: {}", format, error.what());
        return {};
    }
}

}  // namespace

// A list of labels can hold rich ones too, so the cast tests what each really is. The order of the
// list decides between several plain labels; null means there is none.
Engine::Label* FirstPlainLabel(const std::vector<Engine::Label*>& labels) {
    for (Engine::Label* label : labels) {
        if (!dynamic_cast<Engine::RichLabel*>(label)) return label;
    }
    return nullptr;
}

void WriteLabels(const Engine::Handle<Engine::Label>& plain, const Engine::Handle<Engine::RichLabel>& rich,
                 const std::string& text) {
    if (plain) plain->SetText(text);
    if (rich) rich->SetText(text);
}

std::string TranslateTerm(std::string_view term) {
    return Engine::Service<Engine::Localisation>().Translate(term, {.applyParameters = false});
}

// Leaves out cultureInfo, which FindCulture derives from the culture field.
void TextUiBindingFloat::Describe(Engine::TypeBuilder<TextUiBindingFloat>& type) {
    type.Field("text", &TextUiBindingFloat::text)
        .Field("richText", &TextUiBindingFloat::richText)
        .Field("prefix", &TextUiBindingFloat::prefix)
        .Field("suffix", &TextUiBindingFloat::suffix)
        .Field("format", &TextUiBindingFloat::format)
        .Field("data", &TextUiBindingFloat::data)
        .Field("scale", &TextUiBindingFloat::scale)
        .Field("offset", &TextUiBindingFloat::offset)
        .Field("culture", &TextUiBindingFloat::culture)
        .Operation("Refresh", &TextUiBindingFloat::Refresh);
}

// The culture is resolved here because OnEnable looks at cultureInfo to decide whether to follow
// the language.
void TextUiBindingFloat::OnCreate() {
    FindLabels(*this);
    FindCulture();
}

void TextUiBindingFloat::OnFieldsChanged() {
    // Must come before Refresh, which reads only cultureInfo and never the culture name.
    FindCulture();
    Refresh();
}

// An empty cultureInfo means the reader's culture. So "" stores the invariant culture, "language"
// stores nothing, "fr-FR" stores what Find returns, and a name that Find does not know leaves it
// empty after the assignment in the condition, which gives the fallback to the language.
void TextUiBindingFloat::FindCulture() {
    if (culture.empty()) {
        cultureInfo = Engine::Culture::Invariant();
    } else if (culture == "language") {
        cultureInfo.reset();
    } else if (!(cultureInfo = Engine::Culture::Find(culture))) {
        Engine::Log::Error("[TextUiBindingFloat] {}: no culture is called \"{}\"; numbers follow the language.",
                           Owner().Path(), culture);
    }
}

void TextUiBindingFloat::OnEnable() {
    Follow(*this);
    // A fixed culture writes the same number in every language, so only an empty cultureInfo needs
    // this subscription.
    if (data && !cultureInfo) FollowLanguage(*this);
}

void TextUiBindingFloat::Refresh() {
    if (!data) return;
    // With a value of 0.5, a scale of 100 and an offset of 10, the number shown is 60.
    const float value = data->Value() * scale + offset;
    const std::string number = Formatted(value, format, cultureInfo ? *cultureInfo : Engine::ReadersCulture());
    // The format failed, so the labels keep their last text instead of showing prefix and suffix
    // with nothing between them.
    if (number.empty() && !format.empty()) return;
    WriteLabels(text, richText, prefix + number + suffix);
}

void TextUiBindingInt::Describe(Engine::TypeBuilder<TextUiBindingInt>& type) {
    type.Field("text", &TextUiBindingInt::text)
        .Field("richText", &TextUiBindingInt::richText)
        .Field("prefix", &TextUiBindingInt::prefix)
        .Field("suffix", &TextUiBindingInt::suffix)
        .Field("format", &TextUiBindingInt::format)
        .Field("data", &TextUiBindingInt::data)
        .Field("scale", &TextUiBindingInt::scale)
        .Field("offset", &TextUiBindingInt::offset)
        .Operation("Refresh", &TextUiBindingInt::Refresh);
}

void TextUiBindingInt::OnCreate() {
    FindLabels(*this);
}

// There is no culture field here: the number is always in the reader's culture, so the language is
// followed whenever there is data.
void TextUiBindingInt::OnEnable() {
    Follow(*this);
    if (data) FollowLanguage(*this);
}

void TextUiBindingInt::Refresh() {
    if (!data) return;
    // Converted before scaling so that a fractional scale keeps its fraction: 7 with a scale of
    // 0.5 gives 3.5. A float holds every whole number exactly only up to 16,777,216.
    const float value = static_cast<float>(data->Value()) * scale + offset;
    const std::string number = Formatted(value, format, Engine::ReadersCulture());
    if (number.empty() && !format.empty()) return;
    WriteLabels(text, richText, prefix + number + suffix);
}

void TextUiBindingString::Describe(Engine::TypeBuilder<TextUiBindingString>& type) {
    type.Field("text", &TextUiBindingString::text)
        .Field("richText", &TextUiBindingString::richText)
        .Field("data", &TextUiBindingString::data)
        .Field("useLocalisation", &TextUiBindingString::useLocalisation)
        .Field("prefix", &TextUiBindingString::prefix)
        .Field("useLocalisationPrefix", &TextUiBindingString::useLocalisationPrefix)
        .Field("suffix", &TextUiBindingString::suffix)
        .Field("useLocalisationSuffix", &TextUiBindingString::useLocalisationSuffix)
        .Operation("Refresh", &TextUiBindingString::Refresh);
}

void TextUiBindingString::OnCreate() {
    FindLabels(*this);
}

void TextUiBindingString::OnEnable() {
    if (!data) return;
    Follow(*this);
    // Without a translated part the text is the same in every language, so no subscription is
    // made.
    if (useLocalisation || useLocalisationPrefix || useLocalisationSuffix) {
        WhileEnabled(
            Engine::Service<Engine::Localisation>().onLanguageChanged.Subscribe([this] { OnLanguageChanged(); }));
    }
}

void TextUiBindingString::Refresh() {
    if (!data) return;
    // Each part has its own flag, so a translated prefix can stand before a raw value.
    auto part = [](const std::string& text, bool translate) { return translate ? TranslateTerm(text) : text; };
    WriteLabels(text, richText,
                part(prefix, useLocalisationPrefix) + part(data->Value(), useLocalisation) +
                    part(suffix, useLocalisationSuffix));
}

void InputUiBindingString::Describe(Engine::TypeBuilder<InputUiBindingString>& type) {
    type.Field("inputField", &InputUiBindingString::inputField)
        .Field("richInputField", &InputUiBindingString::richInputField)
        .Field("data", &InputUiBindingString::data)
        .Operation("Refresh", &InputUiBindingString::Refresh)
        .Operation("OnEditEnd", &InputUiBindingString::OnEditEnd);
}

// Only inputField is searched for; richInputField stays empty unless it is set.
void InputUiBindingString::OnCreate() {
    if (!inputField) inputField = Get<Engine::InputField>();
}

void InputUiBindingString::OnEnable() {
    if (!data) return;
    Follow(*this);
    // Both fields report to the same handler, and either may be missing. The list holds pointers
    // to the handles, so none is copied.
    for (const auto* field : {&inputField, &richInputField}) {
        if (*field) WhileEnabled((*field)->onEndEdit.Subscribe([this](const std::string& t) { OnEditEnd(t); }));
    }
}

void InputUiBindingString::Refresh() {
    if (!data) return;
    if (inputField) inputField->SetText(data->Value());
    if (richInputField) richInputField->SetText(data->Value());
}

// Only the variable is written here. The fields get their text from Refresh, which is subscribed
// to the variable, and that carries an edit in one field to the other.
void InputUiBindingString::OnEditEnd(const std::string& entered) {
    if (data) data->Set(entered);
}

void ImageFilledUiBindingFloat::Describe(Engine::TypeBuilder<ImageFilledUiBindingFloat>& type) {
    type.Field("imgFilled", &ImageFilledUiBindingFloat::imgFilled)
        .Field("data", &ImageFilledUiBindingFloat::data)
        .Field("scale", &ImageFilledUiBindingFloat::scale)
        .Field("offset", &ImageFilledUiBindingFloat::offset)
        .Operation("Refresh", &ImageFilledUiBindingFloat::Refresh);
}

void ImageFilledUiBindingFloat::OnCreate() {
    if (!imgFilled) imgFilled = Get<Engine::Image>();
}

void ImageFilledUiBindingFloat::OnEnable() {
    Follow(*this);
}

void ImageFilledUiBindingFloat::Refresh() {
    // A value of 30 with a scale of 0.01 and no offset fills about 0.3 of the image.
    if (data && imgFilled) imgFilled->SetFillAmount(data->Value() * scale + offset);
}

ENGINE_REGISTER(TextUiBindingFloat, TextUiBindingInt, TextUiBindingString, InputUiBindingString,
                ImageFilledUiBindingFloat);

}  // namespace Morvane::Bindings
