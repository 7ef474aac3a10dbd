#pragma once

#include <optional>

#include "engine/core/behaviour.h"
#include "engine/text/culture.h"
#include "engine/ui/controls.h"
#include "foundation/data/variables.h"

namespace Morvane::Bindings {

/// The first plain label of the list, which is a label that carries no tags.
Engine::Label* FirstPlainLabel(const std::vector<Engine::Label*>& labels);
/// The plain label of an object.
inline Engine::Label* PlainLabelOf(const Engine::SceneObject& object) {
    return FirstPlainLabel(object.GetAll<Engine::Label>());
}
/// The first plain label of an object and its children, inactive ones included.
inline Engine::Label* PlainLabelIn(Engine::SceneObject& root) {
    return FirstPlainLabel(root.FindAllInChildren<Engine::Label>(Engine::Inactive::Include));
}
/// Writes the plain label first, then the rich one, each when there is one.
void WriteLabels(const Engine::Handle<Engine::Label>& plain, const Engine::Handle<Engine::RichLabel>& rich,
                 const std::string& text);
/// A term in the current language with no parameters put in; an unknown term gives no text.
std::string TranslateTerm(std::string_view term);

/// Shows a float variable as text on the labels of its object, while enabled: prefix, the value x scale + offset
/// in a number format, suffix. An empty culture formats as the invariant culture does; the culture "language" as the
/// visitor's language does, following it, and so does an unknown one after its error. A
/// culture set later formats from then on.
class TextUiBindingFloat : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<TextUiBindingFloat>& type);

    Engine::Handle<Engine::Label> text;
    Engine::Handle<Engine::RichLabel> richText;
    std::string prefix;
    std::string suffix;
    std::string format;  ///< As "F2", "N0", "P0" or "0.00"; empty for the general form.
    Engine::Asset<DataType::FloatVariable> data;
    float scale = 1;
    float offset = 0;
    std::string culture;  ///< As "fr-FR"; empty for the invariant culture, "language" for the visitor's.

    void Refresh();

private:
    void OnCreate() override;
    void OnEnable() override;
    void OnFieldsChanged() override;
    void FindCulture();

    std::optional<Engine::Culture> cultureInfo;
};

/// Shows an integer variable as text, scaled as a float and formatted in the reader's culture, which follows the
/// language.
class TextUiBindingInt : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<TextUiBindingInt>& type);

    Engine::Handle<Engine::Label> text;
    Engine::Handle<Engine::RichLabel> richText;
    std::string prefix;
    std::string suffix;
    std::string format;
    Engine::Asset<DataType::IntVariable> data;
    float scale = 1;
    float offset = 0;

    void Refresh();

private:
    void OnCreate() override;
    void OnEnable() override;
};

/// Shows a text variable between a prefix and a suffix, each part translated as a term when asked; a language
/// change rewrites it then.
class TextUiBindingString : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<TextUiBindingString>& type);

    Engine::Handle<Engine::Label> text;
    Engine::Handle<Engine::RichLabel> richText;
    Engine::Asset<DataType::StringVariable> data;
    bool useLocalisation = false;
    std::string prefix;
    bool useLocalisationPrefix = false;
    std::string suffix;
    bool useLocalisationSuffix = false;

    void Refresh();
    void OnLanguageChanged() { Refresh(); }

private:
    void OnCreate() override;
    void OnEnable() override;
};

/// Shows a text variable in the text field of its object, and writes it when an edit ends.
class InputUiBindingString : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<InputUiBindingString>& type);

    Engine::Handle<Engine::InputField> inputField;
    Engine::Handle<Engine::InputField> richInputField;  ///< A second field that shows and edits the same text.
    Engine::Asset<DataType::StringVariable> data;

    void Refresh();
    void OnEditEnd(const std::string& entered);

private:
    void OnCreate() override;
    void OnEnable() override;
};

/// Fills the image of its object by a float variable: value x scale + offset, which the image keeps within 0..1.
class ImageFilledUiBindingFloat : public Engine::Behaviour {
public:
    static void Describe(Engine::TypeBuilder<ImageFilledUiBindingFloat>& type);

    Engine::Handle<Engine::Image> imgFilled;
    Engine::Asset<DataType::FloatVariable> data;
    float scale = 1;
    float offset = 0;

    void Refresh();

private:
    void OnCreate() override;
    void OnEnable() override;
};

}  // namespace Morvane::Bindings
